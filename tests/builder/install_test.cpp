// What make install puts in place: tarven finds the stub where it is
// installed, and the manual page names every command, option, variable
// and key.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "builder/installerproject.h"
#include "tests/builder/hostfiles.h"

namespace fs = std::filesystem;

namespace {

using InstallTest = ScratchTest;

// make install puts tarven in PREFIX/bin and the stub in
// PREFIX/libexec/tarven; the layout is copied here, since installing from
// the build tree writes its manifest into that tree.
TEST_F(InstallTest, InstalledTarvenFindsTheInstalledStub) {
  fs::path bin = root / "usr" / "bin", stubDir = root / "usr" / "libexec" / "tarven";
  fs::create_directories(bin);
  fs::create_directories(stubDir);
  fs::copy_file(TarvenProgram, bin / "tarven");
  fs::copy_file(fs::path(TARVEN_BIN_DIR) / "tarven-stub", stubDir / "tarven-stub");
  fs::path sample = fs::path(EXAMPLES_DIR) / "sample" / "INSTALLER.toml";
  ASSERT_EQ(Shell(Quoted(bin / "tarven") + " build " + Quoted(sample) + " -o " + Quoted(root / "s.exe") + " >/dev/null"),
            0);
  std::string installer = ReadFile(root / "s.exe");
  std::string stub = ReadFile(stubDir / "tarven-stub");
  EXPECT_EQ(installer.compare(0, stub.size(), stub), 0);
}

// The manual page is tarven's own account: every command and option its
// help shows, every variable the installers read and every key the builder
// knows stand in it.
class ManualTest : public ScratchTest {
 protected:
  std::string Capture(const std::string& arguments) {
    EXPECT_EQ(Shell(Quoted(TarvenProgram) + " " + arguments + " >" + Quoted(root / "out.txt")), 0) << arguments;
    return ReadFile(root / "out.txt");
  }

  // The lines of a help text's section ("Options:") up to the next heading.
  static std::vector<std::string> Section(const std::string& help, const std::string& heading) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != ' ') inside = line == heading;
      else if (inside && line.size() > 2 && line[2] != ' ') lines.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return lines;
  }

  static std::string Roff(std::string text) {
    for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\-");
    return text;
  }

  // Checks the command at path (" build", " ace x") and the ones below it.
  void CheckCommand(const std::string& manual, const std::string& path) {
    std::string help = Capture("help" + path);
    if (!path.empty()) {
      size_t entry = manual.find("\n.TP\n.B " + Roff("tarven" + path) + "\n");
      ASSERT_NE(entry, std::string::npos) << path;
      size_t end = manual.find("\n.TP\n.B tarven ", entry + 1);
      std::string text = manual.substr(entry, end - entry);
      for (const char* heading : {"Options:", "Positionals:"})
        for (const std::string& option : Section(help, heading)) {
          if (option == "-h,--help") continue;
          EXPECT_NE(text.find(".B " + Roff(option)), std::string::npos) << path << " " << option;
        }
    }
    for (const std::string& sub : Section(help, "Subcommands:")) CheckCommand(manual, path + " " + sub);
  }
};

TEST_F(ManualTest, NamesEveryCommandOptionVariableAndKey) {
  std::string manual = Capture("manual");
  CheckCommand(manual, "");
  std::string environment = manual.substr(manual.find("\n.SH ENVIRONMENT"));
  for (const char* variable : {"SOURCE_DATE_EPOCH", "TARVEN_SYSTEM", "TARVEN_DISPLAY", "TARVEN_TRANSCRIPT",
                               "TARVEN_SCRIPT_TIMEOUT", "TARVEN_RECORD", "TARVEN_FAULT"})
    EXPECT_NE(environment.find(".B " + std::string(variable)), std::string::npos) << variable;

  // The builder names the keys it knows in a table when it meets one it
  // does not.
  std::string keys = manual.substr(manual.find("\n.SH DESCRIPTION KEYS"));
  keys = keys.substr(0, keys.find("\n.SH ", 1));
  const std::string head = "product = \"P\"\ntitle = \"P\"\ndestination = 'C:\\P'\n";
  const std::pair<std::string, std::string> tables[] = {
      {"", "zzzzzzzz = 1\n"},
      {"splash", head + "[splash]\nzzzzzzzz = 1\n"},
      {"package", head + "[[package]]\nzzzzzzzz = 1\n"},
      {"folder", head + "[[folder]]\nzzzzzzzz = 1\n"},
      {"program", head + "[[program]]\nzzzzzzzz = 1\n"},
      {"shadow", head + "[[shadow]]\nzzzzzzzz = 1\n"},
      {"config.set", head + "[[config.set]]\nzzzzzzzz = 1\n"},
      {"config.path", head + "[[config.path]]\nzzzzzzzz = 1\n"},
  };
  for (const auto& [table, toml] : tables) {
    WriteFile(root / "k.toml", toml);
    std::string message;
    try {
      ReadInstallerProject(root / "k.toml");
    } catch (const ProjectError& e) {
      message = e.what();
    }
    const std::string list = "the keys here are ";
    ASSERT_NE(message.find(list), std::string::npos) << table << ": " << message;
    std::istringstream known(message.substr(message.find(list) + list.size()));
    for (std::string key; std::getline(known >> std::ws, key, ',');) {
      std::string name = table.empty() ? key : table + "." + key;
      EXPECT_NE(keys.find(name), std::string::npos) << name;
    }
  }
}

// The completion bash gets from tarven completion: commands, then the
// options of the command the line stands in, files where neither fits.
TEST_F(ManualTest, BashCompletesCommandsOptionsAndFiles) {
  WriteFile(root / "c.bash", Capture("completion"));
  WriteFile(root / "gadget.exe", "");
  const std::pair<std::string, std::string> cases[] = {
      {"tarven bu", "build"},
      {"tarven ", "system ace build inspect unpack help"},
      {"tarven system un", "uninstall"},
      {"tarven build x.toml --st", "--stub --store"},
      {"tarven ace x a.ace --d", "--directory"},
      {"tarven inspect ga", "gadget.exe"},
      {"tarven build --nothing", ""},
  };
  for (const auto& [line, expected] : cases) {
    WriteFile(root / "line.txt", line);
    std::string command = "cd " + Quoted(root) + " && bash -c 'source c.bash; IFS= read -r line <line.txt; "
                          "read -ra COMP_WORDS <<<\"$line\"; [[ $line == *\" \" ]] && COMP_WORDS+=(\"\"); "
                          "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tarven; echo \"${COMPREPLY[*]}\"' >out.txt";
    EXPECT_EQ(Shell(command), 0) << line;
    EXPECT_EQ(ReadFile(root / "out.txt"), expected + "\n") << line;
  }
}

}  // namespace
