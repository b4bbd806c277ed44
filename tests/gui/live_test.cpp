// The display with the real window system: in this process with a dialog of
// the test's own, and a built installer driven by clicks alone from its
// first page to its end; and the uninstaller it leaves, answered with keys.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/exitcodes.h"
#include "platform/display/display.h"
#include "platform/gui/guidisplay.h"
#include "platform/gui/guilayout.h"
#include "platform/hooks.h"
#include "platform/pm.h"
#include "tests/gui/xserver.h"

namespace fs = std::filesystem;

namespace {

// ---- Waiting ---------------------------------------------------------------------------

bool WaitUntil(const std::function<bool()>& done, int seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads a transcript as it grows; each wait looks only past the last line found.
class Transcript {
 public:
  explicit Transcript(fs::path file) : file_(std::move(file)) {}
  bool WaitFor(const std::string& line) {
    return WaitUntil([&] {
      std::string text = ReadFile(file_);
      size_t at = text.find(line, from_);
      if (at == std::string::npos) return false;
      from_ = at + line.size();
      return true;
    });
  }
  bool Holds(const std::string& line) const { return ReadFile(file_).find(line) != std::string::npos; }

 private:
  fs::path file_;
  size_t from_ = 0;
};

fs::path ScratchDir(const char* name) {
  fs::path dir = fs::path(ARTIFACT_DIR) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// ---- A dialog of the test's own, in this process ----------------------------------------

constexpr ULONG TestDialog = 900, TestButton = 901, TestList = 902;

const DLGITEM TestItems[] = {
    {WC_BUTTON, TestButton, "Press me", 10, 10, 50, 12, WS_VISIBLE | WS_TABSTOP, "9.WarpSans"},
    {WC_LISTBOX, TestList, "", 70, 8, 80, 40, WS_VISIBLE | LS_MULTIPLESEL, "9.WarpSans"},
};
const DLGTEMPLATE TestTemplate = {TestDialog, "Click test", 100, 100, 160, 70, WS_VISIBLE | FS_DLGBORDER,
                                  FCF_TITLEBAR, "10.System Proportional", TestItems, 2};
const DLGTEMPLATE* const TestDialogs[] = {&TestTemplate};
const RESOURCES TestResources = {TestDialogs, 1, nullptr, 0, nullptr, 0};

std::atomic<ULONG> CommandSeen{0};

MRESULT TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSendDlgItemMsg(hwnd, TestList, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("First line"));
      return nullptr;
    case WM_COMMAND:
      CommandSeen = SHORT1FROMMP(mp1);
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// The first window of the snapshot that matches, once the display shows it.
bool WaitForWindow(const std::function<bool(const PmWindowInfo&)>& match, PmWindowInfo* found) {
  return WaitUntil([&] {
    std::vector<PmWindowInfo> windows;
    PmQueryWindows(&windows);
    for (const PmWindowInfo& w : windows) {
      if (!match(w)) continue;
      HWND top = w.parent == HWND_DESKTOP ? w.hwnd : w.parent;
      if (!GuiWindowXid(top)) return false;
      *found = w;
      return true;
    }
    return false;
  });
}

void ClickCentre(const PmWindowInfo& control) {
  XServerClick(control.screenX + control.cx / 2, PM_DESKTOP_CY - (control.screenY + control.cy / 2));
}

TEST(GuiLive, ClicksReachTheDialogProcedureAndAnswerMessageBoxes) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  fs::path dir = ScratchDir("in-process");
  setenv("TARVEN_DISPLAY", "gui", 1);
  setenv("TARVEN_TRANSCRIPT", (dir / "transcript.txt").c_str(), 1);
  WinSetProgramResources(&TestResources);
  HAB hab = WinInitialize(0);
  HMQ queue = WinCreateMsgQueue(hab, 0);
  ASSERT_STREQ(PmActiveDisplay()->name, "gui");

  std::thread clicker([] {
    PmWindowInfo list, button;
    if (!WaitForWindow([](const PmWindowInfo& w) { return w.id == TestList && w.items.size() == 1; }, &list)) return;
    XServerClick(list.screenX + 20, PM_DESKTOP_CY - (list.screenY + list.cy) + 8);
    WaitUntil([] {
      std::vector<PmWindowInfo> windows;
      PmQueryWindows(&windows);
      for (const PmWindowInfo& w : windows)
        if (w.id == TestList && !w.selected.empty() && w.selected[0]) return true;
      return false;
    });
    if (WaitForWindow([](const PmWindowInfo& w) { return w.id == TestButton; }, &button)) ClickCentre(button);
  });
  ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestProc, 0, TestDialog, nullptr);
  clicker.join();
  EXPECT_EQ(result, TestButton);
  EXPECT_EQ(CommandSeen.load(), TestButton);
  Transcript transcript(dir / "transcript.txt");
  EXPECT_TRUE(transcript.Holds("input select 900 902 0 1"));
  EXPECT_TRUE(transcript.Holds("input press 900 901"));

  std::thread answerer([] {
    PmWindowInfo box;
    if (!WaitForWindow([](const PmWindowInfo& w) { return w.kind == PmKindMessageBox; }, &box)) return;
    XPlace place = XServerPlace(GuiWindowXid(box.hwnd));
    GuiRect no = GuiMessageBoxButtonRect(place.w, place.h, 2, 1);
    XServerClick(place.x + no.x + no.w / 2, place.y + no.y + no.h / 2);
  });
  ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", "Click test", 0, 0x5034);
  answerer.join();
  EXPECT_EQ(answer, static_cast<ULONG>(MBID_NO));
  EXPECT_TRUE(transcript.Holds("input answer 7"));

  WinDestroyMsgQueue(queue);
  WinTerminate(hab);
  DisplayExit(0);
}

// ---- A whole installation, clicked ------------------------------------------------------

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Starts the installer in the background on system, with display; record
// names where the run's steps are recorded (empty: nowhere).
pid_t StartInstaller(const fs::path& installer, const fs::path& system, const std::string& display,
                     const fs::path& transcript, const fs::path& record = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TARVEN_SYSTEM", system.c_str(), 1);
    if (!record.empty()) setenv("TARVEN_RECORD", record.c_str(), 1);
    setenv("TARVEN_DISPLAY", display.c_str(), 1);
    setenv("TARVEN_TRANSCRIPT", transcript.c_str(), 1);
    // The toolkit and the font libraries keep some memory to the end.
    setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    execl(installer.c_str(), installer.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int WaitExit(pid_t pid, int seconds) {
  int status = 0;
  bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FreshSystem(const fs::path& dir) {
  EXPECT_EQ(Shell(std::string(TARVEN_TOOL) + " system init " + Quote(dir) + " >/dev/null"), 0);
  return dir;
}

fs::path InstallLog(const fs::path& system) { return system / "drives" / "c" / "OS2" / "INSTALL" / "TARVIX.LOG"; }

// The sample installer, made with the tools into dir; empty on failure.
fs::path BuildSample(const fs::path& dir) {
  fs::path installer = dir / "SAMPLE.EXE";
  std::string command = std::string(TARVEN_TOOL) + " build " SAMPLE_DIR "/INSTALLER.toml -o " + Quote(installer);
  return Shell(command + " >/dev/null") == 0 ? installer : fs::path();
}

// The sample with its first package required and its second selected.
fs::path BuildMarkedSample(const fs::path& dir) {
  fs::path copy = dir / "marked";
  fs::remove_all(copy);
  fs::copy(SAMPLE_DIR, copy, fs::copy_options::recursive);
  std::string toml = ReadFile(copy / "INSTALLER.toml");
  for (auto [source, key] : {std::pair{"source = \"files\"\n", "required = true\n"},
                             std::pair{"source = \"extras\"\n", "selected = true\n"}}) {
    size_t at = toml.find(source);
    if (at == std::string::npos) return {};
    toml.insert(at + std::string(source).size(), key);
  }
  std::ofstream(copy / "INSTALLER.toml", std::ios::binary) << toml;
  fs::path installer = dir / "MARKED.EXE";
  std::string command = std::string(TARVEN_TOOL) + " build " + Quote(copy / "INSTALLER.toml") + " -o " + Quote(installer);
  return Shell(command + " >/dev/null") == 0 ? installer : fs::path();
}

// A window the installer shows, found by its title and, when given, its size.
bool FindShown(const std::string& title, int w, int h, XPlace* place, int notW = 0) {
  return WaitUntil([&] {
    for (const XSeen& seen : XServerWindows()) {
      if (seen.name != title) continue;
      if (w && (seen.place.w != w || seen.place.h != h)) continue;
      if (notW && seen.place.w == notW) continue;
      *place = seen.place;
      return true;
    }
    return false;
  });
}

// Every window the server shows, for a message.
std::string Shown() {
  std::string out;
  for (const XSeen& seen : XServerWindows())
    out += "\"" + seen.name + "\" " + std::to_string(seen.place.x) + "," + std::to_string(seen.place.y) + " " +
           std::to_string(seen.place.w) + "x" + std::to_string(seen.place.h) + "\n";
  return out;
}

// A control given in dialog units, as in the templates, inside a dialog shown
// at place; dx, dy from the control's top left corner, or its centre.
void ClickUnits(const XPlace& dialog, int x, int y, int cx, int cy, int dx = -1, int dy = -1) {
  int left = dialog.x + x * PM_DLGUNIT_X, top = dialog.y + dialog.h - (y + cy) * PM_DLGUNIT_Y;
  XServerClick(left + (dx < 0 ? cx * PM_DLGUNIT_X / 2 : dx), top + (dy < 0 ? cy * PM_DLGUNIT_Y / 2 : dy));
}

// A picture of one window as the screen shows it, with what lies over it.
void Picture(const fs::path& dir, const char* name, const XPlace& window) {
  int left = std::max(window.x, 0), top = std::max(window.y, 0);
  int width = window.x + window.w - left, height = window.y + window.h - top;
  if (width <= 0 || height <= 0) return;
  std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" +
                     std::to_string(top);
  Shell("import -window root -crop " + crop + " +repage " + Quote(dir / name) + " 2>/dev/null");
}

TEST(GuiLive, IsTheDefaultDisplayWhenAnXServerAnswers) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  fs::path dir = ScratchDir("default-display");
  fs::path installer = BuildSample(dir);
  ASSERT_FALSE(installer.empty());
  std::string reachable = std::getenv("DISPLAY");
  struct Case {
    const char* display;
    const char* expected;  // the transcript's first line; nullptr: the refusal (no terminal either)
  } cases[] = {{reachable.c_str(), "display gui"}, {":987", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    fs::path transcript = dir / "transcript.txt";
    fs::remove(transcript);
    setenv("DISPLAY", c.display, 1);
    XServerLetGo();
    pid_t run = StartInstaller(installer, FreshSystem(dir / "system"), "", transcript);
    setenv("DISPLAY", reachable.c_str(), 1);
    if (c.expected) {
      EXPECT_TRUE(Transcript(transcript).WaitFor(c.expected)) << c.display;
      EXPECT_TRUE(Transcript(transcript).WaitFor("dialog-open 256")) << c.display;
      kill(run, SIGTERM);
      WaitExit(run, 10);
    } else {
      EXPECT_EQ(WaitExit(run, 20), 4) << c.display;
    }
  }
}

// Nothing but the display gives the installer's windows the keyboard on a
// server without a window manager: keys work at once, with the pointer
// outside every window.
// The keyboard alone, without a window manager, through every dialog of an
// installation (also of one whose first package is required): each key
// (xdotool's names) and the transcript line it leads to.
struct KeyStep {
  const char* what;
  const char* keys;
  const char* line;
};

struct KeyWalk {
  const char* name;
  std::vector<KeyStep> steps;
  int exitCode;  // the installer's at the end of the walk
  bool marked = false;  // of the sample whose packages are required and selected
};

const KeyWalk KeyWalks[] = {
    {"keyboard", {
    {"the wizard opens on Next", "Return", "input press 256 260"},
    {"the packages dialog opens on its list", "space", "input select 305 306 0 1"},
    {"Down and Space mark the second line", "Down space", "input select 305 306 1 1"},
    {"Tab goes over OK to Select All", "Tab Tab space", "input press 305 308"},
    {"Shift+Tab comes back to the list", "shift+Tab shift+Tab space", "input select 305 306 1 0"},
    {"Enter in the list is OK", "Return", "dialog-open 311"},
    {"Tab leaves the drive list", "Tab", "input focus 311 313"},
    {"and Shift+Tab comes back to it", "shift+Tab", "input focus 311 312"},
    {"Enter in the drive list is OK", "Return", "dialog-open 300"},
    {"Enter in the destination field is OK", "Return", "To Begin Copying Files Press Next..."},
    {"the focus is back on Next", "Return", "msgbox-open 0x5034"},
    {"Enter answers Yes", "Return", "-> 6\nmsgbox-open 0x5034"},
    {"Esc answers No", "Escape", "-> 7"},
    {"Enter presses Finish", "Return", "exit 0"},
    }, ExitInstalled},
    {"escape", {{"Esc on the first page is Cancel", "Escape", "input press 256 258"},
                {"and ends the installer before anything is copied", "", "exit 5"}}, ExitLeftBeforeCopying},
    {"required", {
    {"the wizard opens on Next", "Return", "input press 256 260"},
    {"the required and the selected line open marked", "", "select 305 306 0 1\nselect 305 306 1 1\ndialog-open 305"},
    {"Space leaves the required line marked", "space", "input select 305 306 0 0\nselect 305 306 0 1"},
    {"Down and Space unmark the selected line", "Down space", "input select 305 306 1 0"},
    {"Enter in the list is OK", "Return", "dialog-open 311"},
    {"Enter in the drive list is OK", "Return", "dialog-open 300"},
    {"Enter in the destination field is OK", "Return", "To Begin Copying Files Press Next..."},
    {"only the required package is copied", "Return", "Copying Files for Sample 1.0 1/1, Press Cancel to Abort."},
    {"the questions follow", "", "msgbox-open 0x5034"},
    {"Enter answers Yes", "Return", "-> 6\nmsgbox-open 0x5034"},
    {"Esc answers No", "Escape", "-> 7"},
    {"Enter presses Finish", "Return", "exit 0"},
    }, ExitInstalled, true},
};

// Runs the sample installer in the graphical display on a fresh system in
// dir and walks it by keys; look() is called at every step, before its keys.
// The installer's exit code, -1 when it got stuck.
int WalkByKeys(const KeyWalk& walk, const fs::path& dir, const std::function<void()>& look = [] {}) {
  fs::path installer = walk.marked ? BuildMarkedSample(dir) : BuildSample(dir);
  if (installer.empty()) return ADD_FAILURE() << "no installer", -1;
  pid_t run = StartInstaller(installer, FreshSystem(dir / "system"), "gui", dir / "transcript.txt");
  Transcript transcript(dir / "transcript.txt");
  XPlace wizard;
  if (!transcript.WaitFor("dialog-open 271") || !FindShown("Sample Installer", 618, 420, &wizard)) {
    ADD_FAILURE() << "no wizard";
    return WaitExit(run, 1);
  }
  XServerRun("xdotool mousemove 1 1");
  bool going = true;
  for (const KeyStep& step : walk.steps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the display catch up
    look();
    if (*step.keys) XServerRun(std::string("xdotool key ") + step.keys);
    going = transcript.WaitFor(step.line);
    if (!going) {
      ADD_FAILURE() << step.what << ": no \"" << step.line << "\"\n" << ReadFile(dir / "transcript.txt");
      break;
    }
  }
  return WaitExit(run, going ? 20 : 1);
}

TEST(GuiLive, TheKeyboardAloneWalksThroughEveryDialog) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  for (const KeyWalk& walk : KeyWalks) {
    SCOPED_TRACE(walk.name);
    EXPECT_EQ(WalkByKeys(walk, ScratchDir(walk.name)), walk.exitCode);
  }
}

// On screens of three sizes every window of a whole installation stands
// inside the screen, as the X server itself places them.
TEST(GuiLive, EveryWindowStandsInsideTheScreenWhateverItsSize) {
  struct Screen {
    const char* geometry;
    int w, h;
  };
  for (Screen screen : {Screen{"640x480", 640, 480}, Screen{"800x600", 800, 600}, Screen{"1024x768", 1024, 768}}) {
    SCOPED_TRACE(screen.geometry);
    XServerStop();
    setenv("TARVEN_GUI_SCREEN", screen.geometry, 1);
    bool started = XServerStart();
    unsetenv("TARVEN_GUI_SCREEN");
    if (!started) GTEST_SKIP() << "no X server (Xvfb)";
    int looked = 0;
    auto inside = [&] {
      for (const XSeen& seen : XServerWindows()) {
        ++looked;
        const XPlace& p = seen.place;
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= screen.w && p.y + p.h <= screen.h)
            << "\"" << seen.name << "\" at " << p.x << "," << p.y << " size " << p.w << "x" << p.h;
      }
    };
    EXPECT_EQ(WalkByKeys(KeyWalks[0], ScratchDir((std::string("screen-") + screen.geometry).c_str()), inside), 0);
    EXPECT_GT(looked, 0);
  }
  XServerStop();  // the next test starts it again at its usual size
}

// A drag of the wizard's title bar moves it, and so does a window manager
// (xdotool moves the X window as one would); the splash keeps its place over
// it either way.
TEST(GuiLive, TheSplashFollowsTheWizardWhenItIsDragged) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  fs::path dir = ScratchDir("drag");
  fs::path installer = BuildSample(dir);
  ASSERT_FALSE(installer.empty());
  pid_t run = StartInstaller(installer, FreshSystem(dir / "system"), "gui", dir / "transcript.txt");
  Transcript transcript(dir / "transcript.txt");
  XPlace wizard, splash;
  ASSERT_TRUE(transcript.WaitFor("dialog-open 271") && FindShown("Sample Installer", 618, 420, &wizard));
  ASSERT_TRUE(FindShown("", 525, 127, &splash));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int dx = -150, dy = 80;
  int grabX = wizard.x + 100, grabY = wizard.y + 6;
  XServerRun("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY) + " mousedown 1 mousemove " +
             std::to_string(grabX + dx / 2) + " " + std::to_string(grabY + dy / 2) + " mousemove " +
             std::to_string(grabX + dx) + " " + std::to_string(grabY + dy) + " mouseup 1");
  XPlace moved, followed;
  auto standsAt = [&](int x, int y) {
    return WaitUntil([&] {
      return FindShown("Sample Installer", 618, 420, &moved) && moved.x == x && moved.y == y &&
             FindShown("", 525, 127, &followed) && followed.x == splash.x + x - wizard.x &&
             followed.y == splash.y + y - wizard.y;
    }, 10);
  };
  EXPECT_TRUE(standsAt(wizard.x + dx, wizard.y + dy))
      << "wizard at " << moved.x << "," << moved.y << " (was " << wizard.x << "," << wizard.y << "), splash at "
      << followed.x << "," << followed.y << " (was " << splash.x << "," << splash.y << ")\n" << Shown();
  XServerRun("xdotool search --name '^Sample Installer$' windowmove %1 100 50");
  EXPECT_TRUE(standsAt(100, 50)) << "a window manager's move stands\n" << Shown();
  kill(run, SIGTERM);
  WaitExit(run, 10);
}

// Runs the installer in the graphical display and clicks through it: both
// packages (a click on the first, then Select All), the first drive, the
// default destination, All at the overwrite prompts when overwrites is set,
// Yes to both questions, Finish. Pictures of the pages go to shots, each of
// the one window it is about (docs/*.png are these). Returns the exit
// code, -1 when the installer got stuck.
int ClickThrough(const fs::path& installer, const fs::path& system, const fs::path& transcriptFile,
                 const fs::path& shots, bool overwrites, const fs::path& record = {}) {
  fs::create_directories(shots);
  pid_t gui = StartInstaller(installer, system, "gui", transcriptFile, record);
  Transcript transcript(transcriptFile);
  const std::string title = "Sample Installer";
  XPlace wizard, packages, drives, destination, prompt, question;
  auto clickYes = [&] {
    GuiRect yes = GuiMessageBoxButtonRect(question.w, question.h, 2, 0);
    XServerClick(question.x + yes.x + yes.w / 2, question.y + yes.y + yes.h / 2);
  };
  // What the installer shows (a transcript line, and the window to click
  // in), the picture to take of it, and the click.
  struct Step {
    const char* shown;
    std::string line;
    std::function<bool()> find;
    const char* picture;
    std::function<void()> click;
    const XPlace* pictured = nullptr;  // the window the picture shows; nullptr: the wizard
  };
  std::vector<Step> steps = {
      {"the wizard", "dialog-open 271", [&] { return FindShown(title, 618, 420, &wizard); }, "wizard-welcome.png",
       [&] { ClickUnits(wizard, 262, 22, 38, 12); }},  // Next
      {"the packages dialog", "dialog-open 305", [&] { return FindShown("Packages to Install", 602, 270, &packages); },
       nullptr, [&] { ClickUnits(packages, 9, 10, 224, 118, 40, 8); }},  // the first line
      {"the first package selected", "input select 305 306 0 1", nullptr, "wizard-packages.png",
       [&] { ClickUnits(packages, 239, 77, 53, 12); }, &packages},  // Select All
      {"all packages selected", "input press 305 308", nullptr, nullptr,
       [&] { ClickUnits(packages, 239, 113, 53, 12); }},  // OK
      {"the drive dialog", "dialog-open 311", [&] { return FindShown("Select Installation Drive", 400, 178, &drives); },
       nullptr, [&] { ClickUnits(drives, 9, 9, 128, 73, 40, 8); }},  // the first drive
      {"the cursor on the first drive", "input cursor 311 312 0", nullptr, "wizard-drive.png",
       [&] { ClickUnits(drives, 144, 65, 49, 12); }, &drives},  // OK
      {"the destination dialog", "dialog-open 300", [&] { return FindShown(title, 396, 114, &destination); },
       "wizard-destination.png", [&] { ClickUnits(destination, 48, 11, 38, 12); }},  // OK
      {"the page before copying", "To Begin Copying Files Press Next...", nullptr, "wizard-ready.png",
       [&] { ClickUnits(wizard, 262, 22, 38, 12); }},  // Next
      {"the overwrite prompt", "dialog-open 269", [&] { return FindShown(title, 356, 124, &prompt); },
       "wizard-overwrite.png", [&] { ClickUnits(prompt, 92, 5, 38, 12); }},  // All
      {"the first question", "msgbox-open 0x5034", [&] { return FindShown(title, 0, 0, &question, 618); },
       "wizard-question.png", clickYes, &question},
      {"the second question", "msgbox-open 0x5034", [&] { return FindShown(title, 0, 0, &question, 618); }, nullptr,
       clickYes},
      {"the last page", "text 256 260 Finish", nullptr, "wizard-complete.png",
       [&] { ClickUnits(wizard, 262, 22, 38, 12); }},  // Finish
  };
  // The prompt comes only when files of an earlier run are in the way, and
  // then once for each package: All holds for the rest of one archive.
  if (!overwrites) {
    steps.erase(steps.begin() + 8);
  } else {
    Step again = steps[8];
    again.shown = "the overwrite prompt of the second package";
    again.picture = nullptr;
    steps.insert(steps.begin() + 9, again);
  }
  bool going = true;
  for (const Step& step : steps) {
    going = transcript.WaitFor(step.line);
    // Let the display catch up with what the window system shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    going = going && (!step.find || step.find());
    if (!going) {
      ADD_FAILURE() << "the installer did not get to " << step.shown;
      break;
    }
    if (step.picture) Picture(shots, step.picture, step.pictured ? *step.pictured : wizard);
    step.click();
  }
  return WaitExit(gui, going ? 30 : 1);
}

TEST(GuiLive, AnInstallationDrivenByClicksLogsAsAScriptedOne) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  fs::path dir = ScratchDir("clicked-install");
  fs::path installer = BuildSample(dir);
  ASSERT_FALSE(installer.empty());

  // Both packages, the first drive, the default destination, Yes to both questions.
  fs::path scripted = FreshSystem(dir / "scripted");
  std::ofstream(dir / "steps.txt") << "press 256 260\npress 305 308\npress 305 313\ncursor 311 312 0\n"
                                      "press 311 313\npress 300 304\npress 256 260\nanswer yes\nanswer yes\n"
                                      "press 256 260\n";
  pid_t script = StartInstaller(installer, scripted, "script:" + (dir / "steps.txt").string(), dir / "script.txt");
  ASSERT_EQ(WaitExit(script, 60), 0);

  fs::path clicked = FreshSystem(dir / "clicked");
  EXPECT_EQ(ClickThrough(installer, clicked, dir / "gui.txt", dir / "pictures", false, dir / "recorded.txt"), 0);
  std::string log = ReadFile(InstallLog(clicked));
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log, ReadFile(InstallLog(scripted)));

  // The clicks, recorded, repeat the installation unattended.
  fs::path replayed = FreshSystem(dir / "replayed");
  pid_t replay = StartInstaller(installer, replayed, "script:" + (dir / "recorded.txt").string(), dir / "replay.txt");
  EXPECT_EQ(WaitExit(replay, 60), 0) << ReadFile(dir / "recorded.txt");
  EXPECT_EQ(ReadFile(InstallLog(replayed)), log) << ReadFile(dir / "recorded.txt");

  // Again on the same system: the overwrite prompt, shown by the worker's
  // thread, takes its answer by a click too.
  EXPECT_EQ(ClickThrough(installer, clicked, dir / "again.txt", dir / "pictures-again", true, dir / "upgrade.txt"), 0);
  Transcript again(dir / "again.txt");
  EXPECT_TRUE(again.WaitFor("dialog-close 269 1") && again.WaitFor("dialog-close 269 1"));
  std::string upgrade = ReadFile(dir / "upgrade.txt");
  EXPECT_NE(upgrade.find("\noverwrite all\n"), std::string::npos) << "All at each prompt: one step\n" << upgrade;
  EXPECT_GT(ReadFile(InstallLog(clicked)).size(), log.size());
}

}  // namespace

namespace {

// The uninstaller that an installation of the sample leaves, opened from the
// desktop in the graphical display: Yes and OK with the keyboard, and the
// sample is gone.
TEST(GuiLive, TheUninstallerIsAnsweredWithTheKeyboard) {
  if (!XServerStart()) GTEST_SKIP() << "no X server (Xvfb)";
  fs::path dir = ScratchDir("uninstaller");
  fs::path installer = BuildSample(dir);
  ASSERT_FALSE(installer.empty());
  fs::path system = FreshSystem(dir / "system");
  fs::path drive = system / "drives" / "c";
  std::string config = ReadFile(drive / "CONFIG.SYS");
  std::ofstream(dir / "install.txt") << "press 256 260\nselect 305 306 0 1\npress 305 313\npress 311 313\n"
                                        "press 300 304\npress 256 260\nanswer-all yes\npress 256 260\n";
  ASSERT_EQ(Shell("env -u TARVEN_TRANSCRIPT TARVEN_SYSTEM=" + Quote(system) + " TARVEN_DISPLAY=script:" +
                  Quote(dir / "install.txt") + " " + Quote(installer) + " </dev/null >/dev/null 2>&1"),
            0);
  ASSERT_TRUE(fs::exists(drive / "SAMPLE"));
  // The desktop's open, as a program of its own for StartInstaller.
  fs::path open = dir / "open.sh";
  std::ofstream(open) << "#!/bin/sh\nexec '" TARVEN_TOOL "' system open '<UNINSTALL_Sample>'\n";
  fs::permissions(open, fs::perms::owner_all);
  pid_t run = StartInstaller(open, system, "gui", dir / "transcript.txt");
  Transcript transcript(dir / "transcript.txt");
  ASSERT_TRUE(transcript.WaitFor("msgbox-open 0x5034 \"Uninstall Sample\" \"Do you wish to remove Sample 1.0"))
      << ReadFile(dir / "transcript.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the display catch up
  XServerRun("xdotool key Return");
  EXPECT_TRUE(transcript.WaitFor("-> 6"));
  ASSERT_TRUE(transcript.WaitFor("msgbox-open 0x5030 \"Uninstall Sample\" \"Sample 1.0 has been removed."))
      << ReadFile(dir / "transcript.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XServerRun("xdotool key Return");
  EXPECT_EQ(WaitExit(run, 20), 0) << ReadFile(dir / "transcript.txt");
  EXPECT_FALSE(fs::exists(drive / "SAMPLE"));
  EXPECT_EQ(ReadFile(drive / "CONFIG.SYS"), config);
}

}  // namespace
