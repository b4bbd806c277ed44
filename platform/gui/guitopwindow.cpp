// Top-level windows: the frame of a dialog (border, title bar with icon and
// title), the thin border of the splash, and input blocking.
#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include "platform/gui/guiimage.h"
#include "platform/gui/guilayout.h"
#include "platform/gui/guiwidgets.h"

namespace {

constexpr int IconSize = 12;

bool TakesInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_MOUSEWHEEL:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE: return true;
    default: return false;
  }
}

std::unique_ptr<Fl_Image> IconImage(const POINTERRES* pointer) {
  if (!pointer) return nullptr;
  std::vector<unsigned char> rgba = GuiPointerPixels(*pointer);
  if (rgba.empty()) return nullptr;
  Fl_RGB_Image full(rgba.data(), static_cast<int>(pointer->cx), static_cast<int>(pointer->cy), 4);
  // copy() owns its pixels, so the image outlives rgba.
  return std::unique_ptr<Fl_Image>(full.copy(IconSize, IconSize));
}

// Tab when none of the window's controls has the focus (it waits on a
// disabled one, as Next while files are copied): the first control that
// takes it, or with Shift the last.
bool FocusFirstControl(Fl_Window* window) {
  bool backwards = Fl::event_state(FL_SHIFT) != 0;
  int count = window->children();
  for (int k = 0; k < count; ++k) {
    Fl_Widget* child = window->child(backwards ? count - 1 - k : k);
    if (child->visible() && child->active_r() && child->visible_focus() && child->take_focus()) return true;
  }
  return false;
}

}  // namespace

GuiTopWindow::GuiTopWindow(const PmWindowInfo& info, int x, int y, int w, int h)
    : Fl_Double_Window(x, y, w, h), hwnd_(info.hwnd), kind_(info.kind), style_(info.style) {
  end();
  clear_border();
  // A window without a title bar (the splash) is left to no window manager:
  // none decorates it with a title bar of its own or places it elsewhere.
  if (!Titled()) set_override();
  color(FL_BACKGROUND_COLOR);
  callback(CloseRequested);
}

void GuiTopWindow::CloseRequested(Fl_Widget* widget, void*) {
  auto* window = static_cast<GuiTopWindow*>(widget);
  // Esc does what the window system says it does in every display.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    if (!window->blocked_ && !PmInputEscape(window->hwnd_)) fl_beep();
    return;
  }
  // Only a dialog with a title bar can be closed by the person; the splash
  // and message boxes cannot.
  bool closable = window->kind_ == PmKindFrame && (window->style_ & FS_DLGBORDER);
  if (closable && !window->blocked_) PmInputClose(window->hwnd_);
}

void GuiTopWindow::UpdateFrame(const PmWindowInfo& info, bool blocked) {
  const std::string& title = info.kind == PmKindMessageBox ? info.caption : info.text;
  if (title != title_ || info.style != style_) {
    title_ = title;
    style_ = info.style;
    copy_label(title_.c_str());
    redraw();
  }
  if (info.icon != iconSource_) {
    iconSource_ = info.icon;
    icon_ = IconImage(iconSource_);
    if (icon_) icon(static_cast<Fl_RGB_Image*>(icon_.get()));
    redraw();
  }
  if (blocked != blocked_) redraw();
  blocked_ = blocked;
}

bool GuiHandlingInput = false;

bool GuiTopWindow::Titled() const { return kind_ == PmKindMessageBox || (style_ & FS_DLGBORDER); }

void GuiTopWindow::Place(int x, int y, int w, int h) {
  placing_ = true;
  resize(x, y, w, h);
  placing_ = false;
}

void GuiTopWindow::resize(int x, int y, int w, int h) {
  bool moved = x != this->x() || y != this->y();
  Fl_Double_Window::resize(x, y, w, h);
  if (!moved || placing_ || dragging_ || !shown() || !Titled()) return;
  LONG desktopX = 0, desktopY = 0;
  GuiDesktopPlace(x, y, h, &desktopX, &desktopY);
  PmInputMove(hwnd_, desktopX, desktopY);
}

// A press on the title bar and the moves after it carry the window along;
// the window system is told of every step, so that what stands over the
// window (the splash over the wizard) follows it. True when the event was
// part of a drag.
bool GuiTopWindow::Drag(int event) {
  switch (event) {
    case FL_PUSH:
      if (!Titled() || Fl::event_button() != FL_LEFT_MOUSE || Fl::event_y() >= GuiTitleBarHeight) return false;
      dragging_ = true;
      grabX_ = Fl::event_x_root() - x();
      grabY_ = Fl::event_y_root() - y();
      return true;
    case FL_DRAG:
    case FL_RELEASE: {
      if (!dragging_) return false;
      // The last motion may come with the release alone.
      int left = Fl::event_x_root() - grabX_, top = Fl::event_y_root() - grabY_;
      position(left, top);
      if (event == FL_RELEASE) dragging_ = false;
      LONG desktopX = 0, desktopY = 0;
      GuiDesktopPlace(left, top, h(), &desktopX, &desktopY);
      PmInputMove(hwnd_, desktopX, desktopY);
      return true;
    }
    default:
      return false;
  }
}

int GuiTopWindow::handle(int event) {
  if (blocked_ && TakesInput(event)) {
    if (event == FL_PUSH) fl_beep();
    return 1;
  }
  if (Drag(event)) return 1;
  bool input = event == FL_PUSH || event == FL_KEYBOARD || event == FL_SHORTCUT;
  bool outer = GuiHandlingInput;
  if (input) GuiHandlingInput = true;
  // Without a focus the toolkit offers a key as a shortcut, and moves
  // nothing on Tab.
  bool noFocus = !Fl::focus() || Fl::focus()->window() != this;
  bool tab = event == FL_SHORTCUT && Fl::event_key() == FL_Tab && noFocus;
  int used = (tab && FocusFirstControl(this)) || Fl_Double_Window::handle(event);
  GuiHandlingInput = outer;
  return used;
}

void GuiTopWindow::draw() {
  Fl_Double_Window::draw();
  if (!Titled()) {
    if (style_ & FS_BORDER) {
      fl_color(FL_BLACK);
      fl_rect(0, 0, w(), h());
    }
    return;
  }
  draw_box(FL_UP_FRAME, 0, 0, w(), h(), color());
  int barX = GuiDialogBorder, barY = GuiDialogBorder, barW = w() - 2 * GuiDialogBorder;
  int barH = GuiTitleBarHeight - GuiDialogBorder;
  fl_rectf(barX, barY, barW, barH, blocked_ ? FL_DARK3 : fl_rgb_color(0, 0, 128));
  int textX = barX + 4;
  if (icon_) {
    icon_->draw(barX + 2, barY + (barH - IconSize) / 2);
    textX += IconSize + 2;
  }
  fl_font(FL_HELVETICA_BOLD, 11);
  fl_color(FL_WHITE);
  int room = barX + barW - textX;
  // A cut title keeps a margin at the right as the icon's side has one.
  std::string shown = GuiFitTitle(title_, room - 4, [](const std::string& text) { return fl_width(text.c_str()); });
  Fl_Align align = shown == title_ ? FL_ALIGN_CENTER : FL_ALIGN_LEFT;
  GuiDrawText(shown, textX, barY, room, barH, align | FL_ALIGN_CLIP);
}
