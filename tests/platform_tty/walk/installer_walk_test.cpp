// One installation through the text display: an installer made with
// `tarven build`, run under tmux at 40 x 12, 80 x 25 and 132 x 43 and driven
// with the keyboard from the first page to Finish (a required line stays
// marked under Space), every window it shows standing whole inside the
// terminal (the smallest says it is too small, and the keys still work),
// recorded, and the recording run again unattended on the system as it was
// before; and the uninstaller that such an installation leaves, opened from
// the desktop and answered with keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "tests/platform_tty/tmuxsession.h"

namespace fs = std::filesystem;

namespace {

// The test sends keys, then waits for the screen texts, then for the transcript lines. The
// transcript waits hold back the next step's keys until the program has caught up, which matters
// most in the small terminal, where the step's texts cannot be seen.
struct Step {
  const char* what;
  std::vector<std::string> keys;        // tmux key names; "=text" is typed literally
  std::vector<std::string> screen;      // texts to appear on the screen
  std::vector<std::string> transcript;  // whole lines to appear in the transcript
};

// A null text makes sense in Walk::after only. Files in Walk::before are written out through a
// std::string, which must not be built from a null pointer.
struct FileText {
  const char* path;  // below drive C of the system
  const char* text;  // nullptr: the file is not there
};

// The last two members have defaults, so a walk that adds no package keys can end its initializer
// at recording.
struct Walk {
  const char* name;
  std::vector<FileText> before;  // files on drive C before the run
  std::vector<Step> steps;
  std::vector<FileText> after;
  bool configured;  // CONFIG.SYS gained the SET statement
  const char* recording;  // what TARVEN_RECORD wrote
  const char* baseKeys = "";  // more keys of the base package
  const char* extrasKeys = "";
};

// In a terminal too small to show them, the transcript tells when the
// question is up and when the last page's Finish is, which take keys.
#define QUESTION "msgbox-open 0x5034 \"Walk Installer\" \"Do you wish to add the required entries to your CONFIG.SYS?\""
// Button 260 serves as Next on the earlier pages and as Finish on the last, so its change of text
// marks the last page.
#define FINISH_SHOWN "text 256 260 Finish"

// Recordings are compared in full, so this first line has to match what the program writes,
// character for character.
#define RECORDED "# Recorded from a run in the tty display; replay it with TARVEN_DISPLAY=script:FILE.\n"

// No keys are sent: the step holds the walk back until both dialogs are open, so that the first
// Enter does not arrive too early.
const Step FirstPage = {"the wizard and the splash are drawn", {},
                        {"Walk Installer", "Press Next to begin the installation...", "[ Next > ]", "\u2580"},
                        {"dialog-open 256", "dialog-open 271"}};
// Expects both packages unmarked. The walk whose packages open marked therefore has a step of its
// own in place of this one.
const Step OpenPackages = {"Next, where the wizard opens, opens the packages dialog", {"Enter"},
                           {"Packages to Install", "[ ] Walk base", "[ ] Walk extras"},
                           {"input press 256 260", "dialog-open 305"}};
// The press closes the window, so there is no text to wait for and the transcript alone shows the
// end.
const Step FinishPage = {"Finish closes the installer", {"Enter"}, {}, {"dialog-close 256 0", "exit 0"}};

// A recording holds outcomes rather than keystrokes: Space, Down, Space in the first walk becomes
// "select 305 306 0 1". Four BSpace cut C:\WALK down to C:\, and the typed TTY makes C:\TTY, which
// the transcript shows with its backslash doubled and the recording with a single one. A msgbox
// line ends in 6 for Yes and 7 for No. In the second walk a file already stands in the
// destination, and answering No must keep its old text while the manual is still installed.
const Walk Walks[] = {
    {"AllPackagesToATypedDestination",
     {},
     {FirstPage, OpenPackages,
      {"both packages are chosen with the keyboard", {"Space", "Down", "Space"},
       {"[x] Walk base", "[x] Walk extras"}, {"input select 305 306 0 1", "input select 305 306 1 1"}},
      {"OK goes on to the drives", {"Tab", "Enter"}, {"Select Installation Drive", "(*) Drive C:"},
       {"dialog-close 305 0", "dialog-open 311"}},
      {"OK takes drive C", {"Tab", "Enter"}, {"Destination Directory", "C:\\WALK"},
       {"dialog-close 311 0", "dialog-open 300"}},
      {"the destination is typed", {"BSpace", "BSpace", "BSpace", "BSpace", "=TTY", "Tab", "Enter"},
       {"To Begin Copying Files Press Next..."}, {"text 300 301 C:\\\\TTY", "dialog-close 300 0"}},
      {"Next copies the files and asks about CONFIG.SYS", {"Enter"},
       {"Do you wish to add the required entries to your CONFIG.SYS?", "[ Yes ]"},
       {"text 256 263 Files finished Copying.", QUESTION}},
      {"Yes ends the installation", {"Enter"},
       {"Installation has completed, press Finish to close Install.", "[ Finish ]"},
       {"msgbox 0x5034 \"Do you wish to add the required entries to your CONFIG.SYS?\" -> 6", FINISH_SHOWN}},
      FinishPage},
     {{"TTY/readme.txt", "read me\r\n"},
      {"TTY/doc/manual.txt", "the manual\r\n"},
      {"TTY/extra.txt", "extra\r\n"}},
     true,
     RECORDED
     "press 256 260\nselect 305 306 0 1\npress 305 313\npress 311 313\ntype 300 301 C:\\TTY\npress 300 304\n"
     "press 256 260\nanswer yes Do you wish to add the required entries to your CONFIG.SYS?\npress 256 260\n"},
    {"OverwritePromptAndQuestionAnsweredNo",
     {{"WALK/readme.txt", "old\r\n"}},
     {FirstPage, OpenPackages,
      {"the first package is chosen", {"Space", "Tab", "Enter"}, {"Select Installation Drive"},
       {"input select 305 306 0 1", "dialog-close 305 0"}},
      {"Enter in the drive list is OK", {"Enter"}, {"Destination Directory", "C:\\WALK"},
       {"dialog-close 311 0", "dialog-open 300"}},
      {"Enter in the destination field is OK", {"Enter"}, {"To Begin Copying Files Press Next..."},
       {"dialog-close 300 0"}},
      {"copying stops at the existing file", {"Enter"},
       {"Overwrite file \"C:\\WALK\\readme.txt\"?", "[    Yes    ]", "[    No     ]", "[    All    ]", "[  Cancel   ]"},
       {"dialog-open 269", "enable 256 258 0"}},
      {"No keeps it", {"Tab", "Enter"}, {"Do you wish to add the required entries to your CONFIG.SYS?"},
       {"input press 269 266", "dialog-close 269 2", QUESTION}},
      {"No to the question", {"Tab", "Enter"}, {"Installation has completed, press Finish to close Install."},
       {"msgbox 0x5034 \"Do you wish to add the required entries to your CONFIG.SYS?\" -> 7", FINISH_SHOWN}},
      FinishPage},
     {{"WALK/readme.txt", "old\r\n"}, {"WALK/doc/manual.txt", "the manual\r\n"}, {"WALK/extra.txt", nullptr}},
     false,
     RECORDED
     "overwrite none\npress 256 260\nselect 305 306 0\npress 305 313\npress 311 313\npress 300 304\n"
     "press 256 260\nanswer no Do you wish to add the required entries to your CONFIG.SYS?\npress 256 260\n"},
    {"RequiredBaseAndSelectedExtras",
     {},
     {FirstPage,
      {"both lines open marked, with their sizes", {"Enter"},
       {"Packages to Install", "[x] Walk base (21 bytes)", "[x] Walk extras (7 bytes)"}, {"dialog-open 305"}},
      {"Space leaves the required line marked; the selected one unmarks", {"Space", "Down", "Space"},
       {"[ ] Walk extras", "[x] Walk base"}, {"input select 305 306 0 0", "input select 305 306 1 0"}},
      {"OK goes on to the drives", {"Tab", "Enter"}, {"Select Installation Drive"}, {"dialog-close 305 0"}},
      {"Enter in the drive list is OK", {"Enter"}, {"Destination Directory"}, {"dialog-close 311 0"}},
      {"Enter in the destination field is OK", {"Enter"}, {"To Begin Copying Files Press Next..."},
       {"dialog-close 300 0"}},
      {"Next copies the files and asks about CONFIG.SYS", {"Enter"}, {"[ Yes ]"},
       {"text 256 263 Copying Files for Walk base 1/1, Press Cancel to Abort.", QUESTION}},
      {"No to the question", {"Tab", "Enter"}, {"Installation has completed, press Finish to close Install."},
       {"msgbox 0x5034 \"Do you wish to add the required entries to your CONFIG.SYS?\" -> 7", FINISH_SHOWN}},
      FinishPage},
     {{"WALK/readme.txt", "read me\r\n"}, {"WALK/extra.txt", nullptr}},
     false,
     RECORDED
     "press 256 260\nselect 305 306 0\ncursor 305 306 1\npress 305 313\npress 311 313\npress 300 304\n"
     "press 256 260\nanswer no Do you wish to add the required entries to your CONFIG.SYS?\npress 256 260\n",
     "required = true\n",
     "selected = true\n"},
};

// Binary mode keeps the line ends exactly as given, which the byte counts and comparisons rely on.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A description of two small packages and one CONFIG.SYS entry, with more
// keys for each package.
void WriteProject(const fs::path& dir, const char* baseKeys = "", const char* extrasKeys = "") {
  // These texts set the sizes the third walk expects in the package list: 9 + 12 = 21 bytes for
  // the base and 7 for the extras. Changing one means changing the other.
  WriteFile(dir / "base" / "readme.txt", "read me\r\n");
  WriteFile(dir / "base" / "doc" / "manual.txt", "the manual\r\n");
  WriteFile(dir / "extras" / "extra.txt", "extra\r\n");
  // In TOML a key belongs to the table header above it, so each package's extra keys go straight
  // after its source line, before the next header. They must end in a line feed of their own.
  WriteFile(dir / "walk.toml",
            "product = \"Walk\"\nversion = \"1.0\"\ntitle = \"Walk Installer\"\ndestination = 'C:\\WALK'\n"
            "[[package]]\nname = \"Walk base\"\nsource = \"base\"\n" + std::string(baseKeys) +
                "[[package]]\nname = \"Walk extras\"\nsource = \"extras\"\n" + extrasKeys +
                "[[config.set]]\nname = \"WALK_HOME\"\nvalue = \"%INSTALLPATH%\"\nmode = 1\n");
}

// Each entry is a tmux command of its own, so typed text and named keys can be mixed in order:
// "=TTY" types three letters, "Tab" presses one key.
void Send(const TmuxSession& tmux, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!key.empty() && key[0] == '=') tmux.Type(key.substr(1));
    else tmux.Keys({key});
  }
}

struct Terminal {
  int cols, rows;
  bool fits;  // the wizard fits; else the terminal says it is too small
};

// fits is stated by hand, not worked out, so it has to agree with the size the wizard really
// needs.
const Terminal Terminals[] = {{40, 12, false}, {80, 25, true}, {132, 43, true}};

// For a failure's message: the walk by its name, the terminal by its size.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }
// GoogleTest finds these by argument-dependent lookup, so they have to stay in the namespace of
// their types.
void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.cols << "x" << terminal.rows; }

// The order in the tuple is the order of the generators in Combine and of the std::get indices in
// the test.
class TtyInstallerWalk : public ::testing::TestWithParam<std::tuple<Walk, Terminal>> {};

// The step's texts on the screen, each inside a window drawn whole; in a
// terminal too small for the wizard, the notice that says so while it is up.
void ExpectScreen(const TmuxSession& tmux, const Step& step, const Terminal& terminal) {
  // A step without texts, such as the last one, checks nothing here, not even the notice: the
  // program may already have ended by then.
  if (step.screen.empty()) return;
  if (!terminal.fits) {
    EXPECT_TRUE(tmux.WaitForScreen("Terminal too small: needs ")) << tmux.Screen();
    return;
  }
  for (const std::string& text : step.screen) {
    // A fatal failure leaves just this function, so the caller has to ask HasFatalFailure before
    // it goes on.
    ASSERT_TRUE(tmux.WaitForScreen(text)) << text << "\n" << tmux.Screen() << "\n" << tmux.Transcript();
    // Text can show up before its window is finished, or while another still covers a border, so
    // the box is polled for separately.
    EXPECT_TRUE(TmuxSession::WaitFor([&] { return tmux.InWholeBox(text) == 1; }))
        << text << " stands in no window drawn whole\n" << tmux.Screen();
  }
}

// Builds an installer, walks it with keys, then checks what it left behind: exit status, files,
// CONFIG.SYS and the recording. The recording is then played against a copy of the starting
// system, which must end up the same. Each stage feeds the next, so the order matters.
TEST_P(TtyInstallerWalk, WithTheKeyboard) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const Walk& walk = std::get<0>(GetParam());
  const Terminal& terminal = std::get<1>(GetParam());
  // mkdtemp writes the final name over the six X's, so this has to be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/tarven-tty-walk-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  fs::path dir = name;
  WriteProject(dir, walk.baseKeys, walk.extrasKeys);
  std::string build = std::string(TTY_TARVEN) + " build '" + (dir / "walk.toml").string() + "' -o '" +
                      (dir / "walk.exe").string() + "' >/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  fs::path drive = dir / "system" / "drives" / "c";
  for (const FileText& file : walk.before) WriteFile(drive / file.path, file.text);
  // A walk with no files beforehand has not created this directory yet, and the copy below needs
  // it.
  fs::create_directories(dir / "system");
  // Copied before the installer runs, so that the replay meets the same starting state. In the
  // second walk, for instance, the old readme.txt has to be there for the overwrite answer to
  // apply.
  fs::copy(dir / "system", dir / "replayed", fs::copy_options::recursive);

  // Its destructor shuts the tmux server down on every way out of the test, a failed assertion
  // included.
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("'" + (dir / "walk.exe").string() + "'", {"TARVEN_SYSTEM=" + (dir / "system").string(),
                                                                   "TARVEN_RECORD=" + (dir / "recording").string()},
                         terminal.cols, terminal.rows));
  for (const Step& step : walk.steps) {
    SCOPED_TRACE(step.what);
    Send(tmux, step.keys);
    ExpectScreen(tmux, step, terminal);
    // Without this the walk would go on sending keys to a program that is not where the step
    // expects it.
    if (HasFatalFailure()) return;
    // The search covers the whole transcript, so a line that an earlier step already produced is
    // found at once.
    for (const std::string& line : step.transcript)
      ASSERT_TRUE(tmux.WaitForTranscript(line)) << line << "\n" << tmux.Screen() << "\n" << tmux.Transcript();
  }
  // The files and the recording are read after the program has ended, when it can no longer change
  // them.
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), "0");
  // The format asks tmux whether the pane still shows the alternate screen; 0 means the program
  // switched back. The pane can still be asked because it outlives the program.
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "0") << "the screen was not given back";

  for (const FileText& file : walk.after) {
    if (file.text) EXPECT_EQ(ReadFile(drive / file.path), file.text) << file.path;
    else EXPECT_FALSE(fs::exists(drive / file.path)) << file.path;
  }
  std::string config = ReadFile(drive / "CONFIG.SYS");
  // %INSTALLPATH% in the project stands for the chosen destination, so the walk that types C:\TTY
  // must yield this SET line.
  EXPECT_EQ(config.find("SET WALK_HOME=C:\\TTY") != std::string::npos, walk.configured) << config;

  std::string recording = ReadFile(dir / "recording");
  EXPECT_EQ(recording, walk.recording);
  // An inherited TARVEN_TRANSCRIPT is removed so that the replay does not use the caller's. With
  // stdin at /dev/null it cannot wait for a key, and its output is kept for the failure message.
  std::string replay = "env -u TARVEN_TRANSCRIPT TARVEN_SYSTEM='" + (dir / "replayed").string() +
                       "' TARVEN_DISPLAY=script:'" + (dir / "recording").string() + "' '" +
                       (dir / "walk.exe").string() + "' </dev/null >'" + (dir / "replay.out").string() + "' 2>&1";
  EXPECT_EQ(std::system(replay.c_str()), 0) << ReadFile(dir / "replay.out");
  fs::path again = dir / "replayed" / "drives" / "c";
  // The two runs are compared with each other, not with fixed text: keys and script have to leave
  // the same log and the same configuration.
  for (const char* path : {"OS2/INSTALL/TARVIX.LOG", "CONFIG.SYS"})
    EXPECT_EQ(ReadFile(again / path), ReadFile(drive / path)) << path;
  for (const FileText& file : walk.after) {
    if (file.text) EXPECT_EQ(ReadFile(again / file.path), file.text) << file.path;
    else EXPECT_FALSE(fs::exists(again / file.path)) << file.path;
  }
  // After a failure the directory stays, with the recording and the replay's output in it.
  if (!HasFailure()) fs::remove_all(dir);
}

// Three walks times three terminals make nine tests.
INSTANTIATE_TEST_SUITE_P(Installer, TtyInstallerWalk,
                         ::testing::Combine(::testing::ValuesIn(Walks), ::testing::ValuesIn(Terminals)),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores,
                           // hence forms like AllPackagesToATypedDestinationAt40x12.
                           const Terminal& t = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "At" + std::to_string(t.cols) + "x" +
                                  std::to_string(t.rows);
                         });

}  // namespace

namespace {

// The same product with a folder and a program object, installed with a
// script, then uninstalled the way a user would: its uninstall object
// opened on the desktop, the question answered with the keyboard.
TEST(TtyUninstallerWalk, TheUninstallObjectRemovesTheProduct) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  char name[] = "/tmp/tarven-tty-uninstall-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  fs::path dir = name;
  WriteProject(dir);
  // Appending works because each header opens a new table. The program is placed by the folder's
  // id, so the two must agree. The temporary stream closes at the end of the statement, before the
  // build reads the file.
  std::ofstream(dir / "walk.toml", std::ios::app)
      << "[[folder]]\ntitle = \"Walk Folder\"\nlocation = \"<WP_DESKTOP>\"\nid = \"<WALK_FOLDER>\"\n"
         "[[program]]\ntitle = \"Walk\"\nfile = \"readme.txt\"\nlocation = \"<WALK_FOLDER>\"\n";
  std::string build = std::string(TTY_TARVEN) + " build '" + (dir / "walk.toml").string() + "' -o '" +
                      (dir / "walk.exe").string() + "' >/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  fs::path system = dir / "system";
  std::string init = std::string(TTY_TARVEN) + " system init '" + system.string() + "' >/dev/null";
  ASSERT_EQ(std::system(init.c_str()), 0);
  fs::path drive = system / "drives" / "c";
  // Taken after the system is set up but before the install, as the state the uninstaller has to
  // restore.
  std::string config = ReadFile(drive / "CONFIG.SYS");
  // Written in the form of a recording: both packages, the proposed drive and directory, and yes
  // to every question, so that there is a CONFIG.SYS entry to take out again.
  WriteFile(dir / "install.txt",
            "press 256 260\nselect 305 306 0 1\npress 305 313\npress 311 313\npress 300 304\npress 256 260\n"
            "answer-all yes\npress 256 260\n");
  std::string install = "env -u TARVEN_TRANSCRIPT TARVEN_SYSTEM='" + system.string() + "' TARVEN_DISPLAY=script:'" +
                        (dir / "install.txt").string() + "' '" + (dir / "walk.exe").string() + "' </dev/null >'" +
                        (dir / "install.out").string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(dir / "install.out");
  // Makes sure there is something to remove; otherwise the check at the end that the directory is
  // gone would prove nothing.
  ASSERT_TRUE(fs::exists(drive / "WALK" / "extra.txt"));

  TmuxSession tmux;
  // The object's id is quoted because the shell would take its angle brackets for redirections.
  ASSERT_TRUE(tmux.Start("'" + std::string(TTY_TARVEN) + "' system open '<UNINSTALL_Walk>'",
                         {"TARVEN_SYSTEM=" + system.string()}));
  // All parts of the question are awaited before Enter is sent, so the key cannot arrive ahead of
  // it.
  for (const char* text : {"Uninstall Walk", "Do you wish to remove Walk 1.0", "[ Yes ]", "[ No ]"})
    ASSERT_TRUE(tmux.WaitForScreen(text)) << text << "\n" << tmux.Screen() << "\n" << tmux.Transcript();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForScreen("Walk 1.0 has been removed.")) << tmux.Screen() << "\n" << tmux.Transcript();
  // The first Enter chose Yes; this one dismisses the closing message, and the program can end.
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), "0") << tmux.Transcript();
  EXPECT_FALSE(fs::exists(drive / "WALK"));
  // The whole file is compared, so an entry left behind or a line changed elsewhere would show.
  EXPECT_EQ(ReadFile(drive / "CONFIG.SYS"), config);
  // The folder, the program and the uninstall object all carry "Walk" in a title or id, so one
  // search covers them.
  EXPECT_EQ(ReadFile(system / "objects.txt").find("Walk"), std::string::npos) << ReadFile(system / "objects.txt");
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
