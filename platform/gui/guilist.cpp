// List boxes: the lines, their selection and the cursor line come from the
// window system; a click or a key asks it to move the cursor and to change
// the selection, and the next snapshot shows the outcome.
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/gui/guilayout.h"
#include "platform/gui/guiwidgets.h"

namespace {

class List : public Fl_Browser, public GuiControl {
 public:
  explicit List(const PmWindowInfo& info)
      : Fl_Browser(0, 0, 1, 1), hwnd_(info.hwnd), multiple_((info.style & LS_MULTIPLESEL) != 0) {
    type(FL_MULTI_BROWSER);
    // Lines are shown as they stand: no formatting or column markup.
    format_char(0);
    column_char(0);
  }

  void Update(const PmWindowInfo& info, int parentHeight) override {
    GuiRect r = GuiControlRect(info, parentHeight);
    if (x() != r.x || y() != r.y || w() != r.w || h() != r.h) resize(r.x, r.y, r.w, r.h);
    GuiFont font = GuiParseFont(info.font);
    textfont(font.face);
    textsize(font.size);
    if (info.enabled != (active() != 0)) info.enabled ? activate() : deactivate();
    if (info.items != items_) SetLines(info.items);
    ShowMarks(info);
  }
  Fl_Widget* Widget() override { return this; }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
        if (!InsideLines()) return Fl_Browser::handle(event);
        if (Fl::visible_focus()) take_focus();
        Clicked(LineAt(Fl::event_y()));
        return 1;
      case FL_DRAG:
      case FL_RELEASE:
        return InsideLines() ? 1 : Fl_Browser::handle(event);
      case FL_KEYBOARD: return Key(Fl::event_key());
      case FL_FOCUS: GuiFocusTaken(hwnd_); redraw(); return 1;
      case FL_UNFOCUS: redraw(); return 1;
      default: return Fl_Browser::handle(event);
    }
  }

 protected:
  void item_draw(void* item, int X, int Y, int W, int H) const override {
    Fl_Browser::item_draw(item, X, Y, W, H);
    if (lineno(item) - 1 != cursor_) return;
    fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
    fl_line_style(FL_DOT);
    fl_rect(X, Y, W, H);
    fl_line_style(0);
  }

 private:
  // The selection and the cursor line as the window system has them.
  void ShowMarks(const PmWindowInfo& info) {
    for (size_t i = 0; i < items_.size() && i < info.selected.size(); ++i)
      if ((selected(static_cast<int>(i) + 1) != 0) != info.selected[i]) select(static_cast<int>(i) + 1, info.selected[i]);
    if (info.cursor != cursor_) {
      cursor_ = info.cursor;
      if (cursor_ >= 0 && cursor_ < size()) make_visible(cursor_ + 1);
      redraw();
    }
  }
  // Input reaches the list's thread later than it is asked for. A key typed
  // ahead (Space straight after Down) must be decided on the list as the
  // keys before it left it, not on the last picture: so after each key's
  // input this waits, a short while at most, until the window system shows
  // what was asked for, and takes the list from it.
  void WaitUntilShown(const std::function<bool(const PmWindowInfo&)>& shown) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    std::vector<PmWindowInfo> windows;
    for (;;) {
      windows.clear();
      PmQueryWindows(&windows);
      auto it = std::find_if(windows.begin(), windows.end(), [&](const PmWindowInfo& w) { return w.hwnd == hwnd_; });
      if (it == windows.end()) return;
      if (shown(*it) || std::chrono::steady_clock::now() > deadline) {
        if (it->items == items_) ShowMarks(*it);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static bool Marked(const PmWindowInfo& info, LONG line) {
    return line >= 0 && static_cast<size_t>(line) < info.selected.size() && info.selected[line];
  }
  void SetLines(const std::vector<std::string>& items) {
    clear();
    for (const std::string& line : items) add(line.c_str());
    items_ = items;
  }
  bool InsideLines() {
    int X, Y, W, H;
    bbox(X, Y, W, H);
    return Fl::event_inside(X, Y, W, H);
  }
  // -1 below the last line.
  int LineAt(int eventY) {
    void* item = find_item(eventY);
    return item ? lineno(item) - 1 : -1;
  }
  void Clicked(int line) {
    if (line < 0) return;
    PmInputCursor(hwnd_, line);
    // A click selects the line; in a multiple-selection list it toggles it.
    int on = multiple_ ? !selected(line + 1) : 1;
    PmInputSelect(hwnd_, line, on);
  }
  // Arrows move the cursor line (in a single-selection list the selection
  // with it), Space marks it; every other key is the dialog's (Tab, Enter).
  int Key(int key) {
    int count = static_cast<int>(items_.size());
    if (key == ' ') {
      LONG line = cursor_;
      bool on = multiple_ ? !selected(line + 1) : true;
      if (line >= 0 && line < count && PmInputSelect(hwnd_, line, on ? 1 : 0))
        WaitUntilShown([&](const PmWindowInfo& info) { return Marked(info, line) == on; });
      return 1;
    }
    int line = MovedLine(key, count);
    if (line == -2) return 0;
    if (line >= 0 && line != cursor_ && PmInputCursor(hwnd_, line)) {
      if (!multiple_) PmInputSelect(hwnd_, line, 1);
      WaitUntilShown(
          [&](const PmWindowInfo& info) { return info.cursor == line && (multiple_ || Marked(info, line)); });
    }
    return 1;
  }
  // The cursor line after a movement key; -1 when there is nothing to move,
  // -2 for a key that moves nothing.
  int MovedLine(int key, int count) const {
    int page = std::max(1, h() / std::max(1, textsize() + 4) - 1);
    int at = cursor_ < 0 ? 0 : static_cast<int>(cursor_);
    switch (key) {
      case FL_Up: at -= 1; break;
      case FL_Down: at += cursor_ < 0 ? 0 : 1; break;
      case FL_Page_Up: at -= page; break;
      case FL_Page_Down: at += page; break;
      case FL_Home: at = 0; break;
      case FL_End: at = count - 1; break;
      default: return -2;
    }
    return count == 0 ? -1 : std::clamp(at, 0, count - 1);
  }

  HWND hwnd_;
  bool multiple_;
  std::vector<std::string> items_;
  LONG cursor_ = -1;
};

}  // namespace

std::unique_ptr<GuiControl> GuiMakeList(const PmWindowInfo& info) { return std::make_unique<List>(info); }
