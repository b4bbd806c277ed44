// The installer in terminals of three sizes, under tmux: a terminal too
// small for the wizard says so until it grows, long package names end in an
// ellipsis, a list that scrolls shows it, a disabled button has no brackets,
// Esc is Cancel, the wizard moves by a drag of its title bar, and a resize
// moves the windows inside the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform_tty/tmuxsession.h"

namespace fs = std::filesystem;

namespace {

const char* const TooSmall = "Terminal too small: needs ";
const int PackageCount = 13;  // more than the list's 12 lines

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Packages of one file each; the first has a name longer than its list line.
// Package 1 has three: an archive record holds its index and its member
// count side by side, and "1" with one member would read as package 11.
fs::path WriteProject(const fs::path& dir) {
  std::string toml = "product = \"Sizes\"\nversion = \"1.0\"\ntitle = \"Sizes Installer\"\ndestination = 'C:\\SIZES'\n";
  for (int i = 0; i < PackageCount; ++i) {
    std::string name = i == 0 ? "Sizes documentation in every language there is, with pictures"
                              : "Sizes part " + std::to_string(i);
    std::string source = "p" + std::to_string(i);
    WriteFile(dir / source / "file.txt", "text\r\n");
    if (i == 1)
      for (const char* more : {"more.txt", "most.txt"}) WriteFile(dir / source / more, "text\r\n");
    toml += "[[package]]\nname = \"" + name + "\"\nsource = \"" + source + "\"\n";
  }
  WriteFile(dir / "sizes.toml", toml);
  return dir / "sizes.toml";
}

bool GoneFromScreen(const TmuxSession& tmux, const std::string& text) {
  return TmuxSession::WaitFor([&] { return tmux.Screen().find(text) == std::string::npos; });
}

// The installer built in a scratch directory of its own and started in a
// terminal of cols x rows, on an empty system.
void StartInstaller(TmuxSession* tmux, fs::path* dir, int cols, int rows) {
  char name[] = "/tmp/tarven-tty-sizes-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  *dir = name;
  fs::path toml = WriteProject(*dir);
  std::string build = std::string(TTY_TARVEN) + " build '" + toml.string() + "' -o '" +
                      (*dir / "sizes.exe").string() + "' >/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  fs::create_directories(*dir / "system");
  ASSERT_TRUE(tmux->Start("'" + (*dir / "sizes.exe").string() + "'", {"TARVEN_SYSTEM=" + (*dir / "system").string()},
                          cols, rows));
}

TEST(TtyInstallerSizes, FitsOrSaysSoAndCutsWhatDoesNotFit) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  fs::path dir;
  ASSERT_NO_FATAL_FAILURE(StartInstaller(&tmux, &dir, 40, 12));
  EXPECT_TRUE(tmux.WaitForScreen(TooSmall)) << tmux.Screen();

  tmux.Resize(80, 25);
  EXPECT_TRUE(GoneFromScreen(tmux, TooSmall)) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("Press Next to begin the installation...")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("[ Next > ]")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("  < Back  ")) << "a disabled button has no brackets\n" << tmux.Screen();

  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitForScreen("[ ] Sizes documentation in every")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("\u2026")) << "the long name is cut with an ellipsis\n" << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("\u25BC")) << "lines below\n" << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("\u25B2"), std::string::npos) << "none above yet\n" << tmux.Screen();
  tmux.Keys({"End"});
  EXPECT_TRUE(tmux.WaitForScreen("Sizes part " + std::to_string(PackageCount - 1))) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("\u25B2")) << "lines above\n" << tmux.Screen();

  tmux.Resize(132, 43);
  EXPECT_TRUE(tmux.WaitForScreen("Packages to Install")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find(TooSmall), std::string::npos) << tmux.Screen();

  // Esc is the packages dialog's Cancel: nothing is chosen, the wizard says
  // so and goes back to its first page, where Esc ends it.
  tmux.Keys({"Escape"});
  EXPECT_TRUE(tmux.WaitForScreen("No packages selected for installation!")) << tmux.Screen();
  tmux.Keys({"Enter"});
  EXPECT_TRUE(tmux.WaitForTranscript("input press 305 314")) << tmux.Transcript();
  EXPECT_TRUE(GoneFromScreen(tmux, "No packages selected")) << tmux.Screen();
  // The wizard's title bar dragged five rows up takes it along (the
  // smallest terminal put it in the lower left corner).
  int row = -1, col = -1;
  tmux.Find("Sizes Installer", &row, &col);
  ASSERT_GE(row, 0) << tmux.Screen();
  tmux.Drag(row, col, row - 5, col);
  EXPECT_TRUE(TmuxSession::WaitFor([&] {
    int movedRow = -1, movedCol = -1;
    tmux.Find("Sizes Installer", &movedRow, &movedCol);
    return movedRow == row - 5 && movedCol == col;
  })) << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_TRUE(tmux.WaitForTranscript("input press 256 258")) << tmux.Transcript();
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "5");  // left before anything was copied
  if (!HasFailure()) fs::remove_all(dir);
}

// A terminal resized takes the windows along: the desktop becomes the
// terminal's new size and a window it leaves outside is moved inside, where
// it stays when the terminal grows again, drawn whole at every size.
TEST(TtyInstallerSizes, AResizeMovesTheWindowsInside) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  fs::path dir;
  ASSERT_NO_FATAL_FAILURE(StartInstaller(&tmux, &dir, 132, 43));
  auto wizardColumn = [&] {
    int row = -1, col = -1;
    tmux.Find("Sizes Installer", &row, &col);
    return col;
  };
  // Drawn afresh at a size: the key hints stand on its last row (the
  // terminal keeps the last picture until the program draws again).
  auto drawnAt = [&](int rows) {
    int row = -1, col = -1;
    tmux.Find("Tab: next control", &row, &col, true);
    return row == rows - 1;
  };
  auto wholeAt = [&](int rows) {
    return TmuxSession::WaitFor(
        [&] { return drawnAt(rows) && tmux.InWholeBox("Sizes Installer") && tmux.InWholeBox("[ Next > ]"); });
  };
  ASSERT_TRUE(wholeAt(43)) << tmux.Screen();
  int atItsPlace = wizardColumn();
  tmux.Resize(40, 12);
  EXPECT_TRUE(tmux.WaitForScreen(TooSmall)) << tmux.Screen();
  tmux.Resize(80, 25);
  ASSERT_TRUE(wholeAt(25)) << tmux.Screen();
  int moved = wizardColumn();
  EXPECT_LT(moved, atItsPlace) << tmux.Screen();
  tmux.Resize(132, 43);
  ASSERT_TRUE(wholeAt(43)) << tmux.Screen();
  EXPECT_TRUE(TmuxSession::WaitFor([&] { return wizardColumn() == moved; }))
      << "the wizard stays where the small terminal moved it\n" << tmux.Screen();
  tmux.Keys({"Enter"});
  EXPECT_TRUE(TmuxSession::WaitFor([&] { return tmux.InWholeBox("Packages to Install") == 1; })) << tmux.Screen();
  tmux.Resize(80, 25);
  EXPECT_TRUE(TmuxSession::WaitFor([&] { return drawnAt(25) && tmux.InWholeBox("Packages to Install") == 1; }))
      << tmux.Screen();
  tmux.Keys({"Escape"});
  EXPECT_TRUE(tmux.WaitForScreen("No packages selected for installation!")) << tmux.Screen();
  tmux.Keys({"Enter"});
  EXPECT_TRUE(GoneFromScreen(tmux, "No packages selected")) << tmux.Screen();
  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), "5");
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
