// The display's life: the probe for an X server, the toolkit thread with its
// event loop, and the wake-ups by which the window system asks for a redraw.
#include "platform/gui/guidisplay.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/gui/guilayout.h"
#include "platform/gui/guiscene.h"

namespace {

std::thread Toolkit;
// Set once the toolkit thread takes wake-ups; Changed and Beep may come from
// any thread, also while Open is still starting it.
std::atomic<bool> Running{false};
std::atomic<bool> Stopping{false};
std::atomic<bool> RefreshWanted{true};
std::atomic<bool> BeepWanted{false};
std::atomic<unsigned long> Refreshes{0};
// The probe's connection, kept for Open: a server may reset when its last
// client leaves, and would then refuse the next connection for a moment.
Display* Probed = nullptr;

// DISPLAY names a server, the X libraries are there and a connection to it
// opens; nullptr otherwise.
Display* ConnectToServer() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name || !GuiLoadXLibraries()) return nullptr;
  XInitThreads();
  return XOpenDisplay(name);
}

// Only the flags: Fl::awake may come from any thread, and one wake-up serves
// any number of changes made before the loop gets to it.
void Wake(std::atomic<bool>& wanted) {
  if (!wanted.exchange(true)) Fl::awake();
}

void RunToolkit(Display* display, std::promise<void> ready) {
  Fl::lock();
  fl_open_display(display);
  // The desktop is the primary monitor's work area (the screen without the
  // panels a window manager keeps), given before any window is made.
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h, 0);
  if (w > 0 && h > 0) GuiSetWorkArea(x, y, w, h);
  Fl::background(204, 204, 204);
  Fl::visible_focus(1);
  ready.set_value();
  // A wake-up that comes between the checks and the wait ends the wait at
  // once, so none is lost.
  while (!Stopping.load()) {
    if (BeepWanted.exchange(false)) fl_beep();
    if (RefreshWanted.exchange(false)) {
      GuiRefreshScene();
      Refreshes.fetch_add(1);
    }
    Fl::wait(0.5);
  }
  GuiClearScene();
  Fl::flush();
  Fl::unlock();
}

void GuiClose(int);

int GuiProbe(void) {
  if (Probed) XCloseDisplay(Probed);
  Probed = ConnectToServer();
  return Probed ? 1 : 0;
}

int GuiOpen(const char*) {
  if (Toolkit.joinable()) return 0;
  Display* display = Probed ? Probed : ConnectToServer();
  Probed = nullptr;
  if (!display) return 0;
  std::promise<void> ready;
  std::future<void> started = ready.get_future();
  Stopping = false;
  Toolkit = std::thread(RunToolkit, display, std::move(ready));
  started.wait();
  Running = true;
  // A process that ends without closing its display (a plain exit) must not
  // leave the thread running under the static destructors.
  static const int closeAtExit = std::atexit([] { GuiClose(0); });
  (void)closeAtExit;
  return 1;
}

void GuiChanged(void) {
  if (Running) Wake(RefreshWanted);
}

void GuiBeep(ULONG, ULONG) {
  if (Running) Wake(BeepWanted);
}

void GuiClose(int) {
  if (!Running.exchange(false)) return;
  Stopping = true;
  Fl::awake();
  if (Toolkit.get_id() == std::this_thread::get_id())
    Toolkit.detach();
  else
    Toolkit.join();
}

const DisplayOps GuiOps = {"gui", GuiProbe, GuiOpen, GuiChanged, GuiBeep, GuiClose};
const int GuiRegistered = (PmRegisterDisplay(&GuiOps), 1);

}  // namespace

const DisplayOps* GuiDisplayOps(void) { return GuiRegistered ? &GuiOps : nullptr; }

unsigned long GuiWindowXid(HWND window) { return GuiSceneXid(window); }

unsigned long GuiRefreshCount(void) { return Refreshes.load(); }
