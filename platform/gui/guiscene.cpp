#include "platform/gui/guiscene.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/display/textcodepage.h"
#include "platform/gui/guidisplay.h"
#include "platform/gui/guilayout.h"
#include "platform/gui/guiwidgets.h"

namespace {

struct SceneWindow {
  std::unique_ptr<GuiTopWindow> window;
  GuiRect place;  // where the snapshot puts it
  HWND focus = 0;  // the control the display keeps the focus on (0: not yet given)
  // Declared after the window: destroyed first, while their window lives.
  std::map<HWND, std::unique_ptr<GuiControl>> controls;
};

std::map<HWND, SceneWindow> Windows;
std::vector<HWND> Stacking;  // bottom first, as last shown
HWND KeyboardWindow = 0;     // the window last given the keyboard

std::mutex XidLock;
std::map<HWND, unsigned long> Xids;

bool IsTopLevel(const PmWindowInfo& info) {
  return info.parent == HWND_DESKTOP || info.kind == PmKindFrame || info.kind == PmKindMessageBox;
}

GuiRect PlaceOf(const PmWindowInfo& info) {
  if (info.kind != PmKindMessageBox) return GuiScreenRect(info);
  int w = 0, h = 0;
  GuiMeasureMessage(info.text, info.cx > 0 ? info.cx - GuiMessageTextInset : 0, &w, &h);
  return GuiMessageBoxRect(info, w, h);
}

SceneWindow& UpdateTop(const PmWindowInfo& info, bool blocked) {
  GuiRect r = PlaceOf(info);
  SceneWindow& scene = Windows[info.hwnd];
  scene.place = r;
  if (!scene.window) {
    scene.window = std::make_unique<GuiTopWindow>(info, r.x, r.y, r.w, r.h);
    if (info.kind == PmKindMessageBox) GuiFillMessageBox(scene.window.get(), info);
  } else if (scene.window->x() != r.x || scene.window->y() != r.y || scene.window->w() != r.w ||
             scene.window->h() != r.h) {
    scene.window->Place(r.x, r.y, r.w, r.h);
  }
  scene.window->UpdateFrame(info, blocked);
  return scene;
}

void UpdateControl(SceneWindow& scene, const PmWindowInfo& info) {
  auto& control = scene.controls[info.hwnd];
  if (!control) {
    scene.window->begin();
    control = GuiMakeControl(info);
    scene.window->end();
    if (!control) return;
  }
  control->Update(info, scene.window->h());
}

template <typename Map, typename Keep>
void EraseUnless(Map& map, Keep keep) {
  for (auto it = map.begin(); it != map.end();) it = keep(it->first) ? std::next(it) : map.erase(it);
}

// Shows new windows and raises the others into the snapshot's order; a
// window that is already in its place is left alone, so nothing flickers.
void Restack(const std::vector<HWND>& order) {
  bool same = order == Stacking;
  for (HWND hwnd : order) {
    SceneWindow& scene = Windows[hwnd];
    GuiTopWindow* window = scene.window.get();
    if (window->shown() && same) continue;
    bool fresh = !window->shown();
    window->show();
    // A window manager may place a window it maps where it likes; the
    // desktop's own place stands.
    XMoveWindow(fl_display, fl_xid(window), scene.place.x, scene.place.y);
    // Drawn before the refresh counts as done.
    if (fresh) window->wait_for_expose();
  }
  Stacking = order;
}

bool TakesKeys(const PmWindowInfo& control) {
  bool kind = control.kind == PmKindButton || control.kind == PmKindList || control.kind == PmKindEntry;
  return kind && control.enabled && control.visible;
}

// The keyboard goes to the top-most window that takes input, as a window
// manager would give it to a window it maps; without one, keys would go to
// whatever lies under the pointer. Given again only when that window
// changes, so a person's own choice of window stands.
void GiveKeyboard(HWND target) {
  if (target == KeyboardWindow) return;
  auto it = Windows.find(target);
  if (it == Windows.end() || !it->second.window->shown()) {
    KeyboardWindow = 0;
    return;
  }
  // The server refuses the focus for a window that is not viewable yet; the
  // next refresh tries again.
  Window xid = fl_xid(it->second.window.get());
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, xid, &attributes) || attributes.map_state != IsViewable) return;
  XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
  KeyboardWindow = target;
}

// The control the toolkit's focus belongs on in a dialog: the one the
// display keeps (at first the window system's), else the first that takes
// keys. While the kept one takes none, the dialog's default button where it
// takes keys (Next on the first page, after "< Back" was pressed), else
// none: the focus waits on the disabled control (Next while files are
// copied), so that an Enter or Space typed ahead presses no other button
// (Cancel would stop the copy). The text display does the same. 0 for none.
HWND FocusTarget(HWND kept, const std::vector<PmWindowInfo>& controls) {
  const PmWindowInfo* held = nullptr;
  for (const PmWindowInfo& c : controls)
    if (kept ? c.hwnd == kept : c.focus) held = &c;
  if (held && TakesKeys(*held)) return held->hwnd;
  for (const PmWindowInfo& c : controls) {
    bool isDefault = c.kind == PmKindButton && (c.style & BS_DEFAULT);
    if (TakesKeys(c) && (isDefault || !held)) return c.hwnd;
  }
  return 0;
}

bool GivingFocus = false;  // the display itself moves the toolkit's focus

// Puts the keyboard window's toolkit focus on its control whenever it is
// elsewhere in that window or nowhere: at the window's first showing, when
// the focused button was disabled, and when the toolkit moved it of its own
// accord (it focuses a window's first control when the window gets the
// keyboard). Only a person's Tab or click moves it otherwise
// (GuiFocusTaken). True when it moved the focus.
bool KeepFocus(HWND top, const std::vector<PmWindowInfo>& controls) {
  auto it = Windows.find(top);
  if (it == Windows.end() || top != KeyboardWindow) return false;
  SceneWindow& scene = it->second;
  HWND target = FocusTarget(scene.focus, controls);
  Fl_Widget* now = Fl::focus();
  if (!target) {
    // Waiting on a disabled control: a focus the toolkit gave one of the
    // window's controls of its own accord is taken back.
    if (!now || now->window() != scene.window.get()) return false;
    GivingFocus = true;
    Fl::focus(nullptr);
    GivingFocus = false;
    return true;
  }
  auto control = scene.controls.find(target);
  if (control == scene.controls.end() || !control->second) return false;
  if (now && now->window() != scene.window.get() && scene.focus) return false;  // the person's choice of window
  if (now == control->second->Widget()) return false;
  if (!scene.focus) scene.focus = target;
  GivingFocus = true;
  control->second->Widget()->take_focus();
  GivingFocus = false;
  return true;
}

void RecordXids() {
  std::lock_guard<std::mutex> hold(XidLock);
  Xids.clear();
  for (auto& [hwnd, scene] : Windows)
    if (scene.window->shown()) Xids[hwnd] = static_cast<unsigned long>(fl_xid(scene.window.get()));
}

}  // namespace

void GuiRefreshScene(void) {
  std::vector<PmWindowInfo> infos;
  PmQueryWindows(&infos);
  // The toolkit draws UTF-8; the windows hold their code page's bytes.
  for (PmWindowInfo& info : infos) {
    info.text = WindowTextToUtf8(info.text);
    info.caption = WindowTextToUtf8(info.caption);
    for (std::string& item : info.items) item = WindowTextToUtf8(item);
  }
  bool modalUp = std::any_of(infos.begin(), infos.end(),
                             [](const PmWindowInfo& i) { return i.kind == PmKindMessageBox && i.systemModal; });
  std::vector<HWND> order;
  std::set<HWND> seen;
  SceneWindow* current = nullptr;
  std::map<HWND, std::vector<PmWindowInfo>> controlsOf;
  HWND keyboard = 0;
  bool blocked = false;
  for (const PmWindowInfo& info : infos) {
    seen.insert(info.hwnd);
    if (IsTopLevel(info)) {
      blocked = (modalUp && !info.systemModal) || !info.enabled;
      current = &UpdateTop(info, blocked);
      order.push_back(info.hwnd);
      if (info.kind == PmKindMessageBox && !blocked) keyboard = info.hwnd;
    } else if (current && info.parent == current->window->Hwnd()) {
      UpdateControl(*current, info);
      controlsOf[info.parent].push_back(info);
      if (TakesKeys(info) && !blocked) keyboard = info.parent;
    }
  }
  for (auto& [hwnd, scene] : Windows) {
    size_t before = scene.controls.size();
    EraseUnless(scene.controls, [&](HWND h) { return seen.count(h) != 0; });
    if (scene.controls.size() != before) scene.window->redraw();
  }
  EraseUnless(Windows, [&](HWND h) { return seen.count(h) != 0; });
  Restack(order);
  GiveKeyboard(keyboard);
  if (KeepFocus(keyboard, controlsOf[keyboard])) GuiSceneRestack();
  // Taking the focus raises a window where no window manager runs.
  if (Stacking.empty()) Restack(order);
  Fl::flush();
  if (fl_display) XSync(fl_display, False);
  RecordXids();
}

void GuiSceneRestack(void) { Stacking.clear(); }

void GuiFocusTaken(HWND control) {
  // The window is raised by the toolkit, and the stacking put back.
  GuiSceneRestack();
  GuiDisplayOps()->Changed();
  if (GivingFocus || !GuiHandlingInput) return;  // the next refresh puts it where it belongs
  for (auto& [hwnd, scene] : Windows)
    if (scene.controls.count(control)) scene.focus = control;
  std::vector<PmWindowInfo> windows;
  PmQueryWindows(&windows);
  for (const PmWindowInfo& w : windows)
    if (w.hwnd == control && !w.focus) PmInputFocus(control);
}

void GuiClearScene(void) {
  Windows.clear();
  Stacking.clear();
  KeyboardWindow = 0;
  std::lock_guard<std::mutex> hold(XidLock);
  Xids.clear();
}

unsigned long GuiSceneXid(HWND window) {
  std::lock_guard<std::mutex> hold(XidLock);
  auto it = Xids.find(window);
  return it == Xids.end() ? 0 : it->second;
}
