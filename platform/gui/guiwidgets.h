// The toolkit widgets that stand for the window system's controls. Each one
// is refreshed from its snapshot entry (Update) and turns a person's actions
// into the window system's input calls; none of them changes its own state,
// so what is drawn is always what the window system holds.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>

#include <memory>
#include <string>

#include "platform/display/display.h"

class GuiControl {
 public:
  virtual ~GuiControl() = default;
  // parentHeight: the height of the dialog, for flipping the y axis.
  virtual void Update(const PmWindowInfo& info, int parentHeight) = 0;
  virtual Fl_Widget* Widget() = 0;
};

// A control widget for a snapshot entry, added to the current group
// (Fl_Group::current()); nullptr for kinds that are not controls.
std::unique_ptr<GuiControl> GuiMakeControl(const PmWindowInfo& info);

// Whether this event is Enter for a push button: it presses the button that
// has the focus, or else the window's default button (which gets the key as
// a shortcut).
bool GuiEnterPresses(Fl_Widget* button, int event, bool isDefault);

// A push button's event handling: Enter as above runs its callback, every
// other event is the toolkit's own.
int GuiButtonHandle(Fl_Button* button, int event, bool isDefault);

// A control took the toolkit's focus. When a person's Tab or click moved it
// (GuiHandlingInput: a top-level window is handling a click or a key) the
// window system is told, so that its focus stays the one shown; any other
// move is the toolkit's own and is undone at the next refresh.
void GuiFocusTaken(HWND control);
extern bool GuiHandlingInput;

// Draws text as it stands: no symbol or shortcut markup is read out of it.
void GuiDrawText(const std::string& text, int x, int y, int w, int h, Fl_Align align);

// A top-level window: a dialog frame, the borderless splash, or a message box.
// It draws its own border and title bar, so it looks the same under any
// window manager and is exactly as large as the snapshot says.
class GuiTopWindow : public Fl_Double_Window {
 public:
  GuiTopWindow(const PmWindowInfo& info, int x, int y, int w, int h);
  // Title, icon and border from the snapshot; blocked: another window (a
  // system-modal box) or the window system keeps input away from it.
  void UpdateFrame(const PmWindowInfo& info, bool blocked);
  HWND Hwnd() const { return hwnd_; }
  PmKind Kind() const { return kind_; }
  int handle(int event) override;
  void draw() override;
  // A move by the display itself, to the window system's place.
  void Place(int x, int y, int w, int h);
  // A move from outside (a window manager's) is told to the window system,
  // which keeps the window there (inside the desktop) instead of putting it
  // back at the next refresh.
  void resize(int x, int y, int w, int h) override;

 private:
  static void CloseRequested(Fl_Widget* widget, void*);
  bool Titled() const;
  bool placing_ = false;
  bool Drag(int event);
  HWND hwnd_;
  PmKind kind_;
  std::string title_;
  ULONG style_ = 0;
  bool blocked_ = false;
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0;  // where the title bar was taken, from the window's corner
  const POINTERRES* iconSource_ = nullptr;
  std::unique_ptr<Fl_Image> icon_;
};

// Fills a message box window with its icon, its text and the buttons of its
// style; call once, right after the window is made.
void GuiFillMessageBox(GuiTopWindow* window, const PmWindowInfo& box);

// The size a message box's text takes, wrapped at wrapWidth pixels (0: the
// display's own width for boxes it sizes itself).
void GuiMeasureMessage(const std::string& text, int wrapWidth, int* w, int* h);
