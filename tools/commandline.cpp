#include "tools/commandline.h"

#include <iostream>
#include <string>

namespace {

constexpr int UsageError = 2;

// "tarven ace x" for the subcommand x of ace.
std::string CommandPath(const CLI::App* app) {
  std::string path = app->get_name();
  for (const CLI::App* parent = app->get_parent(); parent; parent = parent->get_parent())
    path = parent->get_name() + " " + path;
  return path;
}

int UsageFault(const CLI::App* app, const std::string& what) {
  std::cerr << CommandPath(app) << ": " << what << "\nRun '" << CommandPath(app) << " --help' for usage.\n";
  return UsageError;
}

// "-d" of "-dDIR" and "-yn", "--output" of "--output=FILE".
std::string OptionName(const std::string& argument) {
  std::string name = argument.substr(0, argument.find('='));
  return name[1] == '-' ? name : name.substr(0, 2);
}

CLI::App* Subcommand(CLI::App* app, const std::string& name) {
  for (CLI::App* sub : app->get_subcommands({}))
    if (sub->check_name(name)) return sub;
  return nullptr;
}

// Options of a command also count in its subcommands that fall through to it.
const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  for (; app; app = app->get_fallthrough() ? app->get_parent() : nullptr)
    if (const CLI::Option* option = app->get_option_no_throw(name)) return option;
  return nullptr;
}

bool TakesValue(const CLI::Option* option) { return option->get_type_size() > 0; }

bool HasPositionals(const CLI::App* app) {
  for (const CLI::Option* option : app->get_options())
    if (option->get_positional()) return true;
  return false;
}

// Walks the arguments as the parser will, from subcommand to subcommand,
// so that the first one no command knows is named before any complaint
// about what is missing. Returns 0 when every argument is known.
int FindUnknownArgument(CLI::App& app, int argc, char** argv) {
  CLI::App* current = &app;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--") return 0;
    help = help || argument == "-h" || argument == "--help" || argument == "--version";
    if (argument.size() > 1 && argument[0] == '-') {
      const CLI::Option* option = FindOption(current, OptionName(argument));
      if (!option) return UsageFault(current, "unknown option '" + OptionName(argument) + "'");
      bool valueJoined = argument.find('=') != std::string::npos || argument.size() > OptionName(argument).size();
      if (TakesValue(option) && !valueJoined) ++i;
      continue;
    }
    if (CLI::App* sub = Subcommand(current, argument)) {
      current = sub;
      continue;
    }
    if (!current->get_subcommands({}).empty() && !HasPositionals(current))
      return UsageFault(current, "unknown command '" + argument + "'");
  }
  if (!help && current->get_require_subcommand_min() > 0) {
    std::string names;
    for (const CLI::App* sub : current->get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
    return UsageFault(current, "a command is required: " + names);
  }
  return 0;
}

// The deepest subcommand the parser entered, whose fault a parse error is.
CLI::App* ParsedCommand(CLI::App& app) {
  CLI::App* current = &app;
  for (std::vector<CLI::App*> parsed; !(parsed = current->get_subcommands()).empty();) current = parsed.front();
  return current;
}

// "tarven help [COMMAND...]" shows the help of the command named.
int ShowHelp(CLI::App& app, int argc, char** argv) {
  CLI::App* current = &app;
  for (int i = 2; i < argc; ++i) {
    current = Subcommand(current, argv[i]);
    if (!current) return UsageFault(&app, "unknown command '" + std::string(argv[i]) + "'");
  }
  std::cout << current->help();
  return 0;
}

}  // namespace

int RunCommandLine(CLI::App& app, int argc, char** argv) {
  if (argc < 2) {
    std::cout << app.help();
    return 0;
  }
  if (std::string(argv[1]) == "help") return ShowHelp(app, argc, argv);
  if (int fault = FindUnknownArgument(app, argc, argv)) return fault;
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ExtrasError&) {
    CLI::App* command = ParsedCommand(app);
    std::string extras;
    for (const std::string& extra : command->remaining()) extras += (extras.empty() ? "" : " ") + extra;
    return UsageFault(command, "too many arguments: " + extras);
  } catch (const CLI::ParseError& e) {
    return UsageFault(ParsedCommand(app), e.what());
  }
  return 0;
}
