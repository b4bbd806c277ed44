/*
 * Adds an option whose value is checked while the command line is parsed.
 */
#include "tools/codepage_option.h"

#include <cstdlib>
#include <string>

#include "platform/codepage.h"

void AddCodePageOption(CLI::App* command, unsigned* codePage, const char* what) {
  CLI::Validator known(
      [](std::string& value) -> std::string {
        char* end = nullptr;
        unsigned long number = std::strtoul(value.c_str(), &end, 10);
        // The bound comes before the cast, which could cut a huge number, such as 4294968146, down
        // to 850.
        if (!value.empty() && *end == 0 && number <= 99999 && IsKnownCodePage(static_cast<unsigned>(number)))
          return "";
        return value + " is no OS/2 code page; give one of " KnownCodePagesText;
      },
      "N");
  command->add_option("--codepage", *codePage, what)->check(known);
}
