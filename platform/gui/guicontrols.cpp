// Push buttons, static texts, group boxes, entry fields, the slider and the
// static bitmap.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <deque>
#include <map>

#include "platform/display/textcodepage.h"
#include "platform/gui/guiimage.h"
#include "platform/gui/guilayout.h"
#include "platform/gui/guiwidgets.h"

// Defined in guilist.cpp.
std::unique_ptr<GuiControl> GuiMakeList(const PmWindowInfo& info);

// The final 0 turns off FLTK's symbol drawing, so an @ in a text is drawn as an ordinary
// character.
void GuiDrawText(const std::string& text, int x, int y, int w, int h, Fl_Align align) {
  fl_draw(text.c_str(), x, y, w, h, align, nullptr, 0);
}

// FLTK offers a key to the focused widget as FL_KEYBOARD and, if it goes unused, to others as
// FL_SHORTCUT. So Enter reaches the default button only when the focused widget left it. active_r
// is false under a disabled parent too.
bool GuiEnterPresses(Fl_Widget* button, int event, bool isDefault) {
  bool enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
  if (!enter || !button->active_r()) return false;
  return (event == FL_KEYBOARD && Fl::focus() == button) || (event == FL_SHORTCUT && isDefault);
}

// The base call is qualified because Button::handle itself calls this function; a virtual call
// would recurse without end.
int GuiButtonHandle(Fl_Button* button, int event, bool isDefault) {
  if (!GuiEnterPresses(button, event, isDefault)) return button->Fl_Button::handle(event);
  button->do_callback();
  return 1;
}

namespace {

// Text alignment bits of static texts, beside DT_LEFT and DT_TOP (both 0).
constexpr ULONG TextCenter = 0x0100u;
constexpr ULONG TextRight = 0x0200u;
constexpr ULONG TextVCenter = 0x0400u;
constexpr ULONG TextBottom = 0x0800u;

// Size and activation are touched only where they differ. After a move the whole window is
// redrawn, because the area the widget left needs repainting too. The font is kept as FLTK's label
// font, which the draw methods that show text read although no label is set.
void PlaceWidget(Fl_Widget* widget, const PmWindowInfo& info, int parentHeight) {
  GuiRect r = GuiControlRect(info, parentHeight);
  if (widget->x() != r.x || widget->y() != r.y || widget->w() != r.w || widget->h() != r.h) {
    widget->resize(r.x, r.y, r.w, r.h);
    if (widget->window()) widget->window()->redraw();
  }
  GuiFont font = GuiParseFont(info.font);
  widget->labelfont(font.face);
  widget->labelsize(font.size);
  if (info.enabled && !widget->active()) widget->activate();
  if (!info.enabled && widget->active()) widget->deactivate();
}

// Both values must have exactly the type T, which is why Slider casts its numbers to int.
template <typename T>
void SetIfChanged(T& field, const T& value, Fl_Widget* widget) {
  if (field == value) return;
  field = value;
  widget->redraw();
}

Fl_Color TextColor(const Fl_Widget* widget) {
  return widget->active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
}

// A click handled by FLTK and an Enter caught by GuiButtonHandle end in the same callback, which
// passes the window handle to PmInputPress. The caption is kept in text_, not in the FLTK label.
class Button : public Fl_Button, public GuiControl {
 public:
  explicit Button(const PmWindowInfo& info) : Fl_Button(0, 0, 1, 1), hwnd_(info.hwnd) {
    callback([](Fl_Widget* w, void*) { PmInputPress(static_cast<Button*>(w)->hwnd_); });
  }
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    SetIfChanged(text_, info.text, this);
    SetIfChanged(isDefault_, (info.style & BS_DEFAULT) != 0, this);
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    if (event == FL_FOCUS) GuiFocusTaken(hwnd_);
    return GuiButtonHandle(this, event, isDefault_);
  }
  void draw() override {
    draw_box(value() ? FL_DOWN_BOX : FL_UP_BOX, color());
    if (isDefault_) {
      fl_color(FL_BLACK);
      fl_rect(x(), y(), w(), h());
    }
    fl_font(labelfont(), labelsize());
    fl_color(TextColor(this));
    GuiDrawText(text_, x() + 2, y(), w() - 4, h(), FL_ALIGN_CENTER | FL_ALIGN_CLIP);
    if (Fl::focus() == this) draw_focus();
  }

 private:
  HWND hwnd_;
  std::string text_;
  bool isDefault_ = false;
};

class Text : public Fl_Widget, public GuiControl {
 public:
  explicit Text(const PmWindowInfo&) : Fl_Widget(0, 0, 1, 1) {}
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    SetIfChanged(text_, info.text, this);
    SetIfChanged(align_, AlignOf(info.style), this);
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    // A static text has no background of its own: repaint the dialog's.
    fl_push_clip(x(), y(), w(), h());
    fl_rectf(x(), y(), w(), h(), parent() ? parent()->color() : FL_BACKGROUND_COLOR);
    // Chosen before the text is measured, since fl_width uses the current font.
    fl_font(labelfont(), labelsize());
    fl_color(TextColor(this));
    // A line that does not fit ends in dots (the status line keeps its
    // count) instead of being cut off in the middle of a letter.
    bool oneLine = !(align_ & FL_ALIGN_WRAP) && text_.find('\n') == std::string::npos;
    std::string shown = oneLine ? GuiFitTitle(text_, w(), [](const std::string& t) { return fl_width(t.c_str()); })
                                : text_;
    GuiDrawText(shown, x(), y(), w(), h(), align_);
    fl_pop_clip();
  }

 private:
  // FLTK centres along an axis when neither of its side flags is set, so centring adds 0. With
  // just TextCenter and TextVCenter set (0x0500) the result is FL_ALIGN_INSIDE | FL_ALIGN_CLIP.
  // Centring wins over TextRight and TextBottom when both bits are present.
  static Fl_Align AlignOf(ULONG style) {
    Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
    align |= (style & TextCenter) ? 0 : (style & TextRight) ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
    align |= (style & TextVCenter) ? 0 : (style & TextBottom) ? FL_ALIGN_BOTTOM : FL_ALIGN_TOP;
    if (style & DT_WORDBREAK) align |= FL_ALIGN_WRAP;
    return align;
  }
  std::string text_;
  Fl_Align align_ = FL_ALIGN_LEFT;
};

class GroupBox : public Fl_Widget, public GuiControl {
 public:
  explicit GroupBox(const PmWindowInfo&) : Fl_Widget(0, 0, 1, 1) {}
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    SetIfChanged(text_, info.text, this);
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    fl_font(labelfont(), labelsize());
    int textHeight = fl_height();
    // The frame's top edge runs through the middle of the caption. With a text height of 16 and
    // h() of 100 it starts 8 lower and is 92 high, so the bottom edge stays put.
    int lineY = y() + textHeight / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), lineY, w(), h() - (lineY - y()), color());
    if (text_.empty()) return;
    // The 6 leaves 3 pixels free on each side: a 40 pixel caption clears 46 pixels from x() + 6,
    // interrupting the frame line, and is drawn from x() + 9.
    int textWidth = static_cast<int>(fl_width(text_.c_str())) + 6;
    fl_rectf(x() + 6, y(), textWidth, textHeight, parent() ? parent()->color() : FL_BACKGROUND_COLOR);
    fl_color(TextColor(this));
    GuiDrawText(text_, x() + 9, y(), textWidth, textHeight, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  }

 private:
  std::string text_;
};

// What the person typed goes to the window system, which answers with the
// field's new text in a later snapshot. Texts still on their way are kept so
// that a late echo does not undo newer typing; any other text in a snapshot
// was set by the program and replaces what the field shows.
class Entry : public Fl_Input, public GuiControl {
 public:
  explicit Entry(const PmWindowInfo& info) : Fl_Input(0, 0, 1, 1), hwnd_(info.hwnd) {
    // Runs the callback at each edit. Setting value() from code does not run it, so a text adopted
    // from a snapshot is not sent back as typing.
    when(FL_WHEN_CHANGED);
    callback([](Fl_Widget* w, void*) { static_cast<Entry*>(w)->Typed(); });
    value(info.text.c_str());
  }
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    textfont(labelfont());
    textsize(labelsize());
    maximum_size(info.limit > 0 ? info.limit : 32);
    Adopt(info.text);
  }
  Fl_Widget* Widget() override { return this; }
  int handle(int event) override {
    if (event == FL_FOCUS) GuiFocusTaken(hwnd_);
    return Fl_Input::handle(event);
  }

 private:
  void Typed() {
    if (PmInputSetText(hwnd_, Utf8ToWindowText(value()).c_str())) pending_.push_back(value());
  }
  // With "a", "ab" and "abc" pending, a snapshot showing "ab" drops the first two, leaves "abc"
  // waiting and does not touch the field. The oldest match is taken: with "a", "ab", "a" pending,
  // an echo of "a" still leaves the later two.
  void Adopt(const std::string& text) {
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i] != text) continue;
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(i) + 1);
      return;
    }
    pending_.clear();
    // Setting the value moves the cursor, so an unchanged text is left alone.
    if (text != value()) value(text.c_str());
  }
  HWND hwnd_;
  std::deque<std::string> pending_;
};

// The read-only slider the wizard uses as its progress bar: a sunken shaft
// of the window system's length, filled up to the arm.
class Slider : public Fl_Widget, public GuiControl {
 public:
  explicit Slider(const PmWindowInfo&) : Fl_Widget(0, 0, 1, 1) {}
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    SetIfChanged(shaft_, static_cast<int>(info.shaftLength), this);
    SetIfChanged(arm_, static_cast<int>(info.arm), this);
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    // A shaft length of zero or less, or wider than the control, gives way to the full width. A
    // shaft of 180 in a width of 200 starts 10 pixels in.
    int length = shaft_ > 0 && shaft_ <= w() ? shaft_ : w();
    int left = x() + (w() - length) / 2;
    int arm = arm_ < 0 ? 0 : arm_ > length ? length : arm_;
    fl_rectf(x(), y(), w(), h(), parent() ? parent()->color() : FL_BACKGROUND_COLOR);
    draw_box(FL_DOWN_BOX, left, y(), length, h(), FL_WHITE);
    int inset = Fl::box_dx(FL_DOWN_BOX);
    // The fill stays inside the box's border: with an inset of 2, an arm of 90 fills 86 pixels, an
    // arm of 4 or less none, and a full arm exactly the inside.
    if (arm > 2 * inset) fl_rectf(left + inset, y() + inset, arm - 2 * inset, h() - 2 * inset, active_r() ? FL_DARK_BLUE : FL_INACTIVE_COLOR);
  }

 private:
  int shaft_ = 0;
  int arm_ = 0;
};

// The bitmap stands at the control's lower left corner at its own size; the
// dialog clips what does not fit.
class Bitmap : public Fl_Widget, public GuiControl {
 public:
  explicit Bitmap(const PmWindowInfo&) : Fl_Widget(0, 0, 1, 1) {}
  void Update(const PmWindowInfo& info, int parentHeight) override {
    PlaceWidget(this, info, parentHeight);
    // Compared by address: the pixels are converted again only when another resource is given, so
    // a change within the same one goes unnoticed.
    if (info.bitmap == source_) return;
    source_ = info.bitmap;
    pixels_ = source_ ? GuiBitmapPixels(*source_) : std::vector<unsigned char>();
    image_.reset(pixels_.empty() ? nullptr
                                 : new Fl_RGB_Image(pixels_.data(), static_cast<int>(source_->cx),
                                                    static_cast<int>(source_->cy), 3));
    redraw();
  }
  Fl_Widget* Widget() override { return this; }
  void draw() override {
    if (!image_) return;
    image_->draw(x(), y() + h() - image_->h());
  }

 private:
  const BITMAPRES* source_ = nullptr;
  // Fl_RGB_Image reads this buffer without copying it, so it must outlive image_. Being declared
  // first, it is destroyed after the image.
  std::vector<unsigned char> pixels_;
  std::unique_ptr<Fl_RGB_Image> image_;
};

}  // namespace

// The widgets defined here start one pixel square at the origin and get their place, font and
// state from Update, which must follow before they are shown. A kind not listed gives nullptr, so
// the caller has to check.
std::unique_ptr<GuiControl> GuiMakeControl(const PmWindowInfo& info) {
  switch (info.kind) {
    case PmKindButton: return std::make_unique<Button>(info);
    case PmKindText: return std::make_unique<Text>(info);
    case PmKindGroupBox: return std::make_unique<GroupBox>(info);
    case PmKindEntry: return std::make_unique<Entry>(info);
    case PmKindList: return GuiMakeList(info);
    case PmKindSlider: return std::make_unique<Slider>(info);
    case PmKindBitmap: return std::make_unique<Bitmap>(info);
    default: return nullptr;
  }
}
