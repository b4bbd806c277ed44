// Message boxes: the window system gives the text, the caption and the
// style; the display lays out the icon, the text and the buttons.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include "platform/gui/guilayout.h"
#include "platform/gui/guiwidgets.h"

namespace {

constexpr int MessageFont = FL_HELVETICA;
constexpr int MessageSize = 13;
constexpr int MessageWrap = 520;  // pixels of text a line before it wraps

// The icon bits of a message box style.
constexpr ULONG IconMask = 0x00F0u;
constexpr ULONG IconQuery = 0x0010u;
constexpr ULONG IconWarning = 0x0020u;

// Draws a white mark on a coloured disc. Without icon bits nothing is drawn, though the layout
// still keeps the space; icon bits that match none of the named ones give the blue "i".
class BoxIcon : public Fl_Widget {
 public:
  BoxIcon(int x, int y, ULONG style) : Fl_Widget(x, y, 32, 32), style_(style) {}
  void draw() override {
    ULONG icon = style_ & IconMask;
    if (!icon) return;
    const char* mark = icon == MB_ERROR ? "X" : icon == IconQuery ? "?" : icon == IconWarning ? "!" : "i";
    Fl_Color disc = icon == MB_ERROR ? FL_RED : icon == IconWarning ? FL_DARK_YELLOW : FL_DARK_BLUE;
    fl_color(disc);
    fl_pie(x(), y(), w(), h(), 0, 360);
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, 20);
    GuiDrawText(mark, x(), y(), w(), h(), FL_ALIGN_CENTER);
  }

 private:
  ULONG style_;
};

// Sets the font GuiMeasureMessage measures with; a different face or size here would wrap the text
// at other places than the box was sized for.
class BoxText : public Fl_Widget {
 public:
  BoxText(int x, int y, int w, int h, const std::string& text) : Fl_Widget(x, y, w, h), text_(text) {}
  void draw() override {
    fl_font(MessageFont, MessageSize);
    fl_color(FL_FOREGROUND_COLOR);
    GuiDrawText(text_, x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  }

 private:
  std::string text_;
};

// A press only reports the button's id to the window system. The box itself stays until a later
// snapshot no longer lists it.
class BoxButton : public Fl_Button {
 public:
  BoxButton(const GuiRect& r, HWND box, const GuiBoxButton& button, bool isDefault)
      : Fl_Button(r.x, r.y, r.w, r.h), box_(box), mbid_(button.mbid), text_(button.label), isDefault_(isDefault) {
    // The lambda captures nothing, as a toolkit callback is a plain function pointer; the button
    // is recovered from the widget passed in.
    callback([](Fl_Widget* w, void*) {
      auto* self = static_cast<BoxButton*>(w);
      PmInputAnswer(self->box_, self->mbid_);
    });
  }
  // The first button is the box's default one, or the second with MB_DEFBUTTON2.
  int handle(int event) override { return GuiButtonHandle(this, event, isDefault_); }
  void draw() override {
    draw_box(value() ? FL_DOWN_BOX : FL_UP_BOX, color());
    fl_font(FL_HELVETICA, 12);
    fl_color(FL_FOREGROUND_COLOR);
    GuiDrawText(text_, x(), y(), w(), h(), FL_ALIGN_CENTER);
    if (Fl::focus() == this) draw_focus();
  }

 private:
  HWND box_;
  ULONG mbid_;
  std::string text_;
  bool isDefault_;
};

}  // namespace

// On entry *w is the width to wrap at, on return the width the text takes. A wrapWidth of zero or
// less, as for a box without a size of its own, wraps at MessageWrap, because a width of 0 would
// turn wrapping off. The final 0 keeps "@" in a text from being read as a symbol.
void GuiMeasureMessage(const std::string& text, int wrapWidth, int* w, int* h) {
  fl_font(MessageFont, MessageSize);
  *w = wrapWidth > 0 ? wrapWidth : MessageWrap;
  *h = 0;
  fl_measure(text.c_str(), *w, *h, 0);
}

// Runs once, when the window is made, and uses the size it has then. Widgets created between begin
// and end become the window's children and are deleted with it, so no pointers are kept.
void GuiFillMessageBox(GuiTopWindow* window, const PmWindowInfo& box) {
  window->begin();
  int left = GuiDialogBorder + 16;
  int top = GuiTitleBarHeight + 16;
  new BoxIcon(left, top, box.mbStyle);
  int textX = left + 32 + 16;
  std::vector<GuiBoxButton> buttons = GuiMessageBoxButtons(box.mbStyle);
  int count = static_cast<int>(buttons.size());
  int buttonsY = GuiMessageBoxButtonRect(window->w(), window->h(), count, 0).y;
  // The width left is the window's less 84, the same as GuiMessageTextInset, so the text wraps
  // here as it was measured. The text ends 8 pixels above the buttons.
  new BoxText(textX, top, window->w() - textX - 16 - GuiDialogBorder, buttonsY - top - 8, box.text);
  // A box with a single button keeps it as the default even when the style asks for the second.
  int defaultButton = (box.mbStyle & MB_DEFBUTTON2) && count > 1 ? 1 : 0;
  for (int i = 0; i < count; ++i)
    new BoxButton(GuiMessageBoxButtonRect(window->w(), window->h(), count, i), box.hwnd, buttons[i],
                  i == defaultButton);
  window->end();
}
