// Which window takes the keys, where the focus goes, and what each key or
// click asks of the window system.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

using Windows = std::vector<PmWindowInfo>;

// The windows are laid out afresh at 25 x 80 for each key and the snapshot w is const, so only *s
// carries anything from one key to the next: where the focus is and what has been typed into a
// field. A test that wants the window system to have reacted must change w itself.
std::vector<TtyAction> Key(const Windows& w, TtyFocusState* s, TtyKeyKind kind, char ch = 0) {
  TtyKey key;
  key.kind = kind;
  key.ch = ch;
  return TtyHandleKey(w, TtyLayOut(w, 25, 80), s, key);
}

// row and col are screen cells counted from 0, as in the layout's rects. Tests take them from a
// layout made at the same 25 x 80; with a layout of another size the click could land on a
// different control.
std::vector<TtyAction> Mouse(const Windows& w, TtyFocusState* s, TtyKeyKind kind, int row, int col) {
  TtyKey key;
  key.kind = kind;
  key.row = row;
  key.col = col;
  return TtyHandleKey(w, TtyLayOut(w, 25, 80), s, key);
}

std::vector<TtyAction> Click(const Windows& w, TtyFocusState* s, int row, int col) {
  return Mouse(w, s, TtyKeyClick, row, col);
}

// The actions written short: "press 104", "select 101 2 1", "cursor 101 2",
// "text 101 abc", "close 100", "answer 100 7", "focus 102", "escape 100".
std::vector<std::string> Short(const std::vector<TtyAction>& actions) {
  std::vector<std::string> out;
  for (const TtyAction& a : actions) {
    std::string h = std::to_string(a.hwnd);
    // The actions keep their order, so a comparison also checks the sequence in which they are
    // asked for. There is no default case: an action of a kind not named here would leave no
    // entry, and the result would be one short.
    switch (a.kind) {
      case TtyDoPress: out.push_back("press " + h); break;
      case TtyDoSelect: out.push_back("select " + h + " " + std::to_string(a.index) + " " + std::to_string(a.on)); break;
      case TtyDoCursor: out.push_back("cursor " + h + " " + std::to_string(a.index)); break;
      case TtyDoSetText: out.push_back("text " + h + " " + a.text); break;
      case TtyDoClose: out.push_back("close " + h); break;
      case TtyDoAnswer: out.push_back("answer " + h + " " + std::to_string(a.mbid)); break;
      case TtyDoFocus: out.push_back("focus " + h); break;
      case TtyDoEscape: out.push_back("escape " + h); break;
      case TtyDoMove: out.push_back("move " + h + " " + std::to_string(a.x) + " " + std::to_string(a.y)); break;
    }
  }
  return out;
}

// Takes an index into w and gives the window's handle as Short() writes it. Indexes and handles
// are different numbers, and the actions carry handles.
std::string H(const Windows& w, size_t index) { return std::to_string(w[index].hwnd); }

TEST(TtyActiveWindow, IsTheTopmostWindowThatTakesInput) {
  Windows w;
  size_t wizard = AddWizard(&w);
  AddSplash(&w, w[wizard], nullptr);
  EXPECT_EQ(TtyActiveWindow(w), static_cast<int>(wizard)) << "the splash has nothing to press";

  // Windows appended later lie above the earlier ones, so the packages dialog now comes before the
  // wizard.
  size_t packages = AddPackages(&w, {"Base"});
  EXPECT_EQ(TtyActiveWindow(w), static_cast<int>(packages));
  w[packages].enabled = false;
  // The dialog was appended last, so whatever follows its frame is one of its controls. They are
  // disabled along with the frame.
  for (size_t i = packages + 1; i < w.size(); ++i) w[i].enabled = false;
  EXPECT_EQ(TtyActiveWindow(w), static_cast<int>(wizard)) << "a disabled dialog takes no keys";

  Windows boxes;
  // The modal box is appended first, below the prompt, so it can win only through its systemModal
  // flag. With the flag cleared the order of the windows decides again and the prompt, which lies
  // on top, is active.
  size_t modal = AddMessageBox(&boxes, "Error unpacking files, Installer may be corrupt!", 0x5040);
  size_t prompt = AddPrompt(&boxes, PmWindowInfo{}, "Overwrite?");
  EXPECT_EQ(TtyActiveWindow(boxes), static_cast<int>(modal)) << "a system-modal box takes all input";
  boxes[modal].systemModal = false;
  EXPECT_EQ(TtyActiveWindow(boxes), static_cast<int>(prompt));

  Windows none;
  AddSplash(&none, PmWindowInfo{}, nullptr);
  EXPECT_EQ(TtyActiveWindow(none), -1);
}

TEST(TtyFocus, TabCyclesTheEnabledControlsInTemplateOrder) {
  Windows w;
  size_t wizard = AddWizard(&w);
  size_t cancel = ControlIndex(w, wizard, 258), back = ControlIndex(w, wizard, 259), next = ControlIndex(w, wizard, 260);
  w[back].enabled = false;
  TtyFocusState s;
  // No control in the snapshot has the focus flag, so the focus starts on the first enabled
  // control of the template, Cancel, although Next is the default button. From there the keys go
  // 258, 260 (259 is disabled), round to 258, back to 260, and with Left to 258 again.
  EXPECT_EQ(TtyFocusedControl(w, wizard, &s), static_cast<int>(cancel));
  EXPECT_EQ(Short(Key(w, &s, TtyKeyTab)), std::vector<std::string>{"focus " + H(w, next)}) << "skips Back";
  EXPECT_EQ(Short(Key(w, &s, TtyKeyTab)), std::vector<std::string>{"focus " + H(w, cancel)}) << "wraps around";
  EXPECT_EQ(Short(Key(w, &s, TtyKeyBackTab)), std::vector<std::string>{"focus " + H(w, next)});
  EXPECT_EQ(Short(Key(w, &s, TtyKeyLeft)), std::vector<std::string>{"focus " + H(w, cancel)}) << "arrows among buttons";
}

TEST(TtyFocus, StartsWhereTheWindowSystemPutsItAndMovesOnWhenDisabled) {
  Windows w;
  size_t wizard = AddWizard(&w);
  size_t cancel = ControlIndex(w, wizard, 258), next = ControlIndex(w, wizard, 260);
  w[next].focus = true;
  TtyFocusState s;
  // This call also stores Next in s as the dialog's focus. The steps below depend on that: they
  // disable the control and ask again with the same state.
  EXPECT_EQ(TtyFocusedControl(w, wizard, &s), static_cast<int>(next));
  // Copying: Back and Next are disabled. The focus waits on Next: an Enter
  // typed ahead must not press Cancel, which would stop the copy.
  w[next].enabled = false;
  w[ControlIndex(w, wizard, 259)].enabled = false;
  // Cancel is still enabled, yet the answer is -1 and not Cancel. A disabled focus is handed on
  // only to an enabled default button, and here the default button is the disabled Next itself.
  EXPECT_EQ(TtyFocusedControl(w, wizard, &s), -1);
  EXPECT_TRUE(Key(w, &s, TtyKeyEnter).empty());
  EXPECT_TRUE(Key(w, &s, TtyKeySpace).empty());
  // Finish: Next is enabled again and has the focus back.
  w[next].enabled = true;
  EXPECT_EQ(TtyFocusedControl(w, wizard, &s), static_cast<int>(next));
  // Cancel chosen by Tab while the copy runs is pressed by Enter.
  w[next].enabled = false;
  // Tab does move on from a disabled focus, and Cancel is the one button left enabled. After this
  // the focus is there by the user's choice, so Enter may press it.
  EXPECT_EQ(Short(Key(w, &s, TtyKeyTab)), std::vector<std::string>{"focus " + H(w, cancel)});
  EXPECT_EQ(Short(Key(w, &s, TtyKeyEnter)), std::vector<std::string>{"press " + H(w, cancel)});
}

// "< Back" pressed on the second page leaves the focus on a button the
// first page disables: the default button takes it, and Tab goes on from it.
TEST(TtyFocus, ADisabledFocusGoesToTheDefaultButton) {
  Windows w;
  size_t wizard = AddWizard(&w);
  size_t cancel = ControlIndex(w, wizard, 258), back = ControlIndex(w, wizard, 259), next = ControlIndex(w, wizard, 260);
  // Checks the fixture first: if Next were not the default button, the expectations below would
  // not be about the rule this test is for.
  ASSERT_TRUE(w[next].style & BS_DEFAULT);
  TtyFocusState s;
  // The state maps a dialog's handle to the handle of its focused control. Setting it directly
  // stands for a user who has just pressed Back, without playing through the pages.
  s.control[w[wizard].hwnd] = w[back].hwnd;
  w[back].enabled = false;
  EXPECT_EQ(TtyFocusedControl(w, wizard, &s), static_cast<int>(next));
  EXPECT_EQ(Short(Key(w, &s, TtyKeyEnter)), std::vector<std::string>{"press " + H(w, next)});
  // Tells where Tab counts from: from Next it wraps round to Cancel, while from the old focus on
  // Back it would have stopped at Next.
  EXPECT_EQ(Short(Key(w, &s, TtyKeyTab)), std::vector<std::string>{"focus " + H(w, cancel)});
}

// The packages and drive dialogs put their focus on OK, their first tab
// stop; the display starts on the list instead, so Space marks a line.
TEST(TtyFocus, ADialogThatAsksForAChoiceStartsOnItsList) {
  for (bool drives : {false, true}) {
    Windows w;
    size_t dialog = drives ? AddDrives(&w) : AddPackages(&w, {"Base", "Extras"});
    size_t ok = ControlIndex(w, dialog, 313);
    // The flag is set on OK so that the list has to win against it. In the wizard, which has no
    // list, the same flag decides where the focus starts.
    w[ok].focus = true;
    TtyFocusState s;
    EXPECT_EQ(TtyFocusedControl(w, dialog, &s), static_cast<int>(ControlIndex(w, dialog, drives ? 312 : 306)));
  }
}

TEST(TtyKeys, ButtonsAndWindows) {
  struct Case {
    const char* name;
    TtyKeyKind key;
    // A function and not a ready list, because the handles are known only once the case's windows
    // have been built. The lambdas capture nothing, so they convert to a plain function pointer.
    std::vector<std::string> (*expected)(const Windows&, size_t dialog);
  };
  const Case cases[] = {
      {"Enter presses the focused button", TtyKeyEnter,
       [](const Windows& w, size_t d) { return std::vector<std::string>{"press " + H(w, ControlIndex(w, d, 304))}; }},
      {"Space presses it too", TtyKeySpace,
       [](const Windows& w, size_t d) { return std::vector<std::string>{"press " + H(w, ControlIndex(w, d, 304))}; }},
      {"Esc is the window system's to carry out", TtyKeyEscape,
       [](const Windows& w, size_t d) { return std::vector<std::string>{"escape " + H(w, d)}; }},
      {"a letter on a button does nothing", TtyKeyChar,
       [](const Windows&, size_t) { return std::vector<std::string>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Windows w;
    size_t wizard = AddWizard(&w);
    size_t dialog = AddDestination(&w, w[wizard]);
    TtyFocusState s;
    // The focus is put on a button by hand. The destination dialog also has an entry field, and
    // there Space and the letter would be typed as text instead of pressing or doing nothing.
    s.control[w[dialog].hwnd] = w[ControlIndex(w, dialog, 304)].hwnd;
    // The 'x' is passed with every key of the table but matters only for TtyKeyChar.
    EXPECT_EQ(Short(Key(w, &s, c.key, 'x')), c.expected(w, dialog));
  }
}

TEST(TtyKeys, EnterInAFieldPressesTheDefaultButtonWhenThereIsOne) {
  Windows w;
  size_t dialog = AddDialog(&w, 400, "Demo", 0, 0, 200, 60,
                            {{PmKindEntry, 401, "", 10, 30, 100, 10, WS_TABSTOP},
                             {PmKindButton, 402, "Other", 10, 10, 38, 12, WS_TABSTOP},
                             {PmKindButton, 403, "Go", 60, 10, 38, 12, WS_TABSTOP | BS_DEFAULT}});
  TtyFocusState s;
  // Controls follow their frame in the order given, so dialog + 3 is Go and the entry, at dialog +
  // 1, has the focus. Enter picks Go by its BS_DEFAULT style and passes over Other, the first
  // button. Without the style nothing is pressed: Other does not step in.
  EXPECT_EQ(Short(Key(w, &s, TtyKeyEnter)), std::vector<std::string>{"press " + H(w, dialog + 3)});
  w[dialog + 3].style &= ~BS_DEFAULT;
  EXPECT_TRUE(Key(w, &s, TtyKeyEnter).empty());
}

TEST(TtyKeys, ListLinesMoveAndSelect) {
  struct Case {
    const char* name;
    bool multiple;
    LONG cursor;
    std::vector<bool> selected;
    TtyKeyKind key;
    std::vector<std::string> expected;  // "%" stands for the list's handle
  };
  const Case cases[] = {
      {"down in a multiple list moves the cursor only", true, 0, {0, 0, 0}, TtyKeyDown, {"cursor % 1"}},
      {"down in a single list selects the line", false, 0, {1, 0, 0}, TtyKeyDown, {"cursor % 1", "select % 1 1"}},
      {"up stops at the first line", true, 0, {0, 0, 0}, TtyKeyUp, {"cursor % 0"}},
      {"end goes to the last line", true, 0, {0, 0, 0}, TtyKeyEnd, {"cursor % 2"}},
      {"home goes to the first", true, 2, {0, 0, 0}, TtyKeyHome, {"cursor % 0"}},
      {"page down stops at the last line", true, 0, {0, 0, 0}, TtyKeyPageDown, {"cursor % 2"}},
      {"space selects an unselected line", true, 1, {0, 0, 0}, TtyKeySpace, {"select % 1 1"}},
      {"space deselects a selected line", true, 1, {0, 1, 0}, TtyKeySpace, {"select % 1 0"}},
      {"space in a single list picks the cursor line", false, 2, {1, 0, 0}, TtyKeySpace,
       {"cursor % 2", "select % 2 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Windows w;
    size_t dialog = AddPackages(&w, {"Base", "Documentation", "Samples"});
    PmWindowInfo& list = w[dialog + 1];
    // The fixture's list allows several selections; without the style it is a single list. There a
    // moved cursor takes the selection with it, so Down gives both "cursor" and "select", while
    // the multiple list only moves its cursor and leaves marking to Space.
    if (!c.multiple) list.style &= ~LS_MULTIPLESEL;
    list.cursor = c.cursor;
    list.selected = c.selected;
    std::vector<std::string> expected;
    // Each expected string must hold one "%". Without it find() gives npos and replace() throws
    // std::out_of_range; a second one would stay as it is.
    for (std::string e : c.expected) expected.push_back(e.replace(e.find('%'), 1, H(w, dialog + 1)));
    TtyFocusState s;
    EXPECT_EQ(Short(Key(w, &s, c.key)), expected);
  }
}

TEST(TtyKeys, AnEmptyListIgnoresMovementAndSpace) {
  Windows w;
  size_t dialog = AddPackages(&w, {});
  TtyFocusState s;
  // With no lines there is no valid index to send, so the keys must ask for nothing at all. The
  // focus is on the list all the same, as the check after the loop shows, so the keys do reach it.
  for (TtyKeyKind key : {TtyKeyDown, TtyKeyEnd, TtyKeySpace}) EXPECT_TRUE(Key(w, &s, key).empty());
  EXPECT_EQ(TtyFocusedControl(w, dialog, &s), static_cast<int>(dialog + 1));
}

// The wizard with the destination dialog over it, its field holding C:\AB
// with room for 7 characters; returns the field's index, *dialog the dialog's.
size_t AddShortField(Windows* w, size_t* dialog) {
  size_t wizard = AddWizard(w);
  *dialog = AddDestination(w, (*w)[wizard]);
  // C:\AB is five characters long, so under the limit of 7 two more fit. The tests that type up to
  // the limit count on that.
  size_t entry = ControlIndex(*w, *dialog, 301);
  (*w)[entry].text = "C:\\AB";
  (*w)[entry].limit = 7;
  return entry;
}

TEST(TtyKeys, TypingEditsTheFieldWithinItsLimitAheadOfTheSnapshots) {
  Windows w;
  size_t dialog;
  size_t entry = AddShortField(&w, &dialog);
  TtyFocusState s;
  std::string h = H(w, entry);
  // The snapshot does not change between the keys: the typing builds on itself.
  EXPECT_EQ(Short(Key(w, &s, TtyKeyChar, 'C')), std::vector<std::string>{"text " + h + " C:\\ABC"});
  // In a field Space is a character like others: it makes the text 7 long, and so the D that
  // follows is refused without an action.
  EXPECT_EQ(Short(Key(w, &s, TtyKeySpace)), std::vector<std::string>{"text " + h + " C:\\ABC "});
  EXPECT_TRUE(Key(w, &s, TtyKeyChar, 'D').empty()) << "the limit of 7 is reached";
  EXPECT_EQ(Short(Key(w, &s, TtyKeyBackspace)), std::vector<std::string>{"text " + h + " C:\\ABC"});
  EXPECT_EQ(TtyEntryText(w[entry], s), "C:\\ABC");
  // Leaving the field shows its own text again.
  Key(w, &s, TtyKeyTab);
  // Tab ended the editing and dropped the typed text from s. The snapshot never received it, so
  // C:\AB shows again.
  EXPECT_EQ(TtyEntryText(w[entry], s), "C:\\AB");
  w[entry].text.clear();
  // Tab had moved the focus away, so it is put back on the field by hand. The Backspace then works
  // on the emptied snapshot text and not on leftover typing.
  s.control[w[dialog].hwnd] = w[entry].hwnd;
  EXPECT_TRUE(Key(w, &s, TtyKeyBackspace).empty()) << "nothing to take away";
}

TEST(TtyKeys, TheFieldEditsAtItsCaret) {
  struct Case {
    const char* name;
    std::vector<TtyKey> keys;
    const char* text;   // what the field shows afterwards
    // The caret counts the characters before it, from 0 to the length of the text. Left twice in
    // C:\AB takes it from 5 to 3; the space goes in there and leaves it at 4.
    size_t caret;       // where typing goes then
    bool lastSetsText;  // the last key asked for a new text
  };
  auto k = [](TtyKeyKind kind, char ch = 0) {
    TtyKey key;
    key.kind = kind;
    key.ch = ch;
    return key;
  };
  const Case cases[] = {
      {"typing starts at the end", {k(TtyKeyChar, 'X')}, "C:\\ABX", 6, true},
      {"Home, then typing in front", {k(TtyKeyHome), k(TtyKeyChar, 'X')}, "XC:\\AB", 1, true},
      {"Left twice, then typing in the middle", {k(TtyKeyLeft), k(TtyKeyLeft), k(TtyKeySpace)}, "C:\\ AB", 4, true},
      {"Backspace takes the character before the caret", {k(TtyKeyLeft), k(TtyKeyBackspace)}, "C:\\B", 3, true},
      {"Delete takes the one after it", {k(TtyKeyHome), k(TtyKeyRight), k(TtyKeyDelete)}, "C\\AB", 1, true},
      {"End goes back to the end", {k(TtyKeyHome), k(TtyKeyEnd), k(TtyKeyChar, '1')}, "C:\\AB1", 6, true},
      {"Left stops at the start", {k(TtyKeyHome), k(TtyKeyLeft)}, "C:\\AB", 0, false},
      {"Right stops at the end", {k(TtyKeyRight)}, "C:\\AB", 5, false},
      {"Delete at the end takes nothing", {k(TtyKeyDelete)}, "C:\\AB", 5, false},
      {"Backspace at the start takes nothing", {k(TtyKeyHome), k(TtyKeyBackspace)}, "C:\\AB", 0, false},
      {"the limit holds in the middle too", {k(TtyKeyHome), k(TtyKeyChar, 'a'), k(TtyKeyChar, 'b'), k(TtyKeyChar, 'c')},
       "abC:\\AB", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Windows w;
    size_t dialog;
    size_t entry = AddShortField(&w, &dialog);
    TtyFocusState s;
    std::vector<TtyAction> last;
    // last is overwritten by each key, so only the final key's actions are compared. Keys that
    // merely move the caret, or that find nothing to delete or no room to insert, ask nothing of
    // the window system.
    for (const TtyKey& key : c.keys) last = TtyHandleKey(w, TtyLayOut(w, 25, 80), &s, key);
    EXPECT_EQ(TtyEntryText(w[entry], s), c.text);
    EXPECT_EQ(TtyEntryCaret(w[entry], s), c.caret);
    EXPECT_EQ(Short(last), c.lastSetsText ? std::vector<std::string>{"text " + H(w, entry) + " " + c.text}
                                          : std::vector<std::string>{});
  }
}

TEST(TtyKeys, AClickInTheFieldPutsTheCaretThere) {
  Windows w;
  size_t dialog;
  size_t entry = AddShortField(&w, &dialog);
  TtyRect field = TtyLayOut(w, 25, 80).rects[entry];
  TtyFocusState s;
  // The text begins in the field's first cell, so a click two cells to the right puts the caret
  // after two characters, between the colon and the backslash.
  Click(w, &s, field.row, field.col + 2);
  EXPECT_EQ(TtyEntryCaret(w[entry], s), 2u);
  EXPECT_EQ(Short(Key(w, &s, TtyKeyChar, 'X')), std::vector<std::string>{"text " + H(w, entry) + " C:X\\AB"});
  Click(w, &s, field.row, field.col + field.cols - 1);
  // The X has made the text 6 characters long. The click in the field's last cell lies beyond
  // that, so the caret stops at 6.
  EXPECT_EQ(TtyEntryCaret(w[entry], s), 6u) << "past the text: at its end";
}

TEST(TtyKeys, ALongTextScrollsToKeepTheCaretInView) {
  struct Case {
    size_t caret;
    int cols;
    size_t first;
  } cases[] = {{0, 10, 0}, {9, 10, 0}, {10, 10, 1}, {255, 40, 216}, {5, 1, 4}, {3, 0, 2}};
  for (const Case& c : cases) EXPECT_EQ(TtyEntryFirstShown(c.caret, c.cols), c.first) << c.caret << " in " << c.cols;
}

TEST(TtyKeys, EnterOnTheOverwritePromptPressesItsDefaultButtonYes) {
  Windows w;
  size_t wizard = AddWizard(&w);
  size_t prompt = AddPrompt(&w, w[wizard], "Overwrite file \"C:\\SAMPLE\\readme.txt\"?");
  TtyFocusState s;
  EXPECT_EQ(Short(Key(w, &s, TtyKeyEnter)), std::vector<std::string>{"press " + H(w, ControlIndex(w, prompt, 265))});
  // The focus moves from 265 to 266, which is not the default button. Enter must then press 266,
  // or a user who has chosen it would get the default answer instead.
  Key(w, &s, TtyKeyTab);
  EXPECT_EQ(Short(Key(w, &s, TtyKeyEnter)), std::vector<std::string>{"press " + H(w, ControlIndex(w, prompt, 266))})
      << "a focused button takes Enter itself";
}

TEST(TtyKeys, MessageBoxAnswers) {
  struct Case {
    ULONG style;
    std::vector<TtyKeyKind> keys;
    // 0 is not an MBID here but marks the cases where Esc is passed on as "escape" with the box's
    // handle, leaving the choice of the answer to the window system.
    ULONG answer;
  };
  const Case cases[] = {
      {0x5034, {TtyKeyEnter}, MBID_YES},
      {0x5034, {TtyKeyTab, TtyKeyEnter}, MBID_NO},
      {0x5034, {TtyKeyRight, TtyKeyRight, TtyKeySpace}, MBID_YES},  // wraps round
      {0x5034, {TtyKeyEscape}, 0},  // 0: Esc, answered by the window system
      {MB_OKCANCEL, {TtyKeyEscape}, 0},
      {MB_RETRYCANCEL, {TtyKeyEnter}, MBID_RETRY},
      {MB_RETRYCANCEL, {TtyKeyEscape}, 0},
      {0x5040, {TtyKeyTab, TtyKeyEnter}, MBID_OK},
      {0x5034 | MB_DEFBUTTON2, {TtyKeyEnter}, MBID_NO},  // a question whose default is No
      {0x5034 | MB_DEFBUTTON2, {TtyKeyTab, TtyKeyEnter}, MBID_YES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Windows w;
    AddWizard(&w);
    size_t box = AddMessageBox(&w, "Question?", c.style);
    TtyFocusState s;
    std::vector<TtyAction> last;
    // All keys of a case share one state, which remembers the button chosen so far. From Yes,
    // Right goes to No and a second Right wraps to Yes; with MB_DEFBUTTON2 the start is No, so a
    // single Tab already wraps to Yes.
    for (TtyKeyKind key : c.keys) last = Key(w, &s, key);
    std::string expected = c.answer ? "answer " + H(w, box) + " " + std::to_string(c.answer) : "escape " + H(w, box);
    EXPECT_EQ(Short(last), std::vector<std::string>{expected});
  }
}

TEST(TtyClicks, PressButtonsPickLinesAndRespectASystemModalBox) {
  Windows w;
  size_t dialog = AddPackages(&w, {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11",
                                   "L12", "L13", "L14", "L15", "L16", "L17", "L18", "L19"});
  size_t list = dialog + 1, ok = ControlIndex(w, dialog, 313);
  w[list].cursor = 19;  // scrolled to the end
  TtyLayout layout = TtyLayOut(w, 25, 80);
  TtyRect inside = TtyListInside(layout.rects[list]);
  LONG top = TtyListTop(19, 20, inside.rows);
  // The list must really be scrolled. With top at 0 the clicked row and the line's index would be
  // the same number, and the test could not tell whether the scrolling is added in.
  ASSERT_GT(top, 0);
  TtyFocusState s;
  // inside.row is the first line shown, with index top, so the row below it is line top + 1. One
  // click gives the focus, the cursor and the mark, in that order.
  EXPECT_EQ(Short(Click(w, &s, inside.row + 1, inside.col + 2)),
            (std::vector<std::string>{"focus " + H(w, list), "cursor " + H(w, list) + " " + std::to_string(top + 1),
                                      "select " + H(w, list) + " " + std::to_string(top + 1) + " 1"}));
  const TtyRect& button = layout.rects[ok];
  EXPECT_EQ(Short(Click(w, &s, button.row, button.col + 1)),
            (std::vector<std::string>{"focus " + H(w, ok), "press " + H(w, ok)}));
  w[ok].enabled = false;
  EXPECT_TRUE(Click(w, &s, button.row, button.col + 1).empty()) << "a disabled button";

  w[ok].enabled = true;
  size_t box = AddMessageBox(&w, "Error!", 0x5040);
  // The box was added after the first layout, so a new one is needed to find its buttons. The
  // cells of OK are still taken from the old layout, to click where the button was.
  TtyLayout boxed = TtyLayOut(w, 25, 80);
  EXPECT_TRUE(Click(w, &s, button.row, button.col + 1).empty()) << "the system-modal box takes all input";
  const TtyRect& answer = boxed.boxButtons[box][0].rect;
  EXPECT_EQ(Short(Click(w, &s, answer.row, answer.col)), std::vector<std::string>{"answer " + H(w, box) + " 1"});
}

// Goes with a Click() on the same state: the press leaves its cell in *s, and the release is
// measured against it.
std::vector<TtyAction> Release(const Windows& w, TtyFocusState* s, int row, int col) {
  return Mouse(w, s, TtyKeyRelease, row, col);
}

// A press on a title bar and its release elsewhere move the window by the
// desktop pixels the cells stand for: 1024 / 80 across, 768 / 25 down.
TEST(TtyClicks, ATitleBarDraggedMovesItsWindow) {
  Windows w;
  size_t wizard = AddWizard(&w);
  w[wizard].style |= FS_DLGBORDER;
  TtyRect frame = TtyLayOut(w, 25, 80).rects[wizard];
  TtyFocusState s;
  EXPECT_TRUE(Click(w, &s, frame.row, frame.col + 10).empty());
  // The press was at column + 10 and the release is at column + 5, two rows lower: 416 - 5 * 8 =
  // 376 and 226 - 2 * 16 = 194. y becomes smaller because the desktop counts it from the bottom
  // up, while screen rows count down.
  EXPECT_EQ(Short(Release(w, &s, frame.row + 2, frame.col + 5)),
            std::vector<std::string>{"move " + H(w, wizard) + " 376 194"});  // from 416, 226: a cell is 8 x 16
  EXPECT_TRUE(Release(w, &s, frame.row + 3, frame.col).empty()) << "the drag has ended";
  Click(w, &s, frame.row, frame.col + 10);
  EXPECT_TRUE(Release(w, &s, frame.row, frame.col + 10).empty()) << "a click on the title moves nothing";
  w[wizard].style &= ~FS_DLGBORDER;
  Click(w, &s, frame.row, frame.col + 10);
  EXPECT_TRUE(Release(w, &s, frame.row + 2, frame.col + 5).empty()) << "no title bar, no drag";
}

TEST(TtyActionsShown, TellsWhetherTheInputHasArrived) {
  Windows w;
  size_t dialog = AddPackages(&w, {"Base", "Samples"});
  PmWindowInfo& list = w[dialog + 1];
  TtyAction cursor{TtyDoCursor, list.hwnd, 1, 0, 0, ""};
  TtyAction select{TtyDoSelect, list.hwnd, 1, 1, 0, ""};
  TtyAction press{TtyDoPress, w[dialog + 2].hwnd, 0, 0, 0, ""};
  TtyAction gone{TtyDoSetText, 9999, 0, 0, 0, "x"};
  EXPECT_FALSE(TtyActionsShown(w, {cursor}));
  list.cursor = 1;
  // A cursor or a selection can be checked against the snapshot. A press leaves nothing to
  // compare, and the window 9999 does not exist, so both count as arrived; otherwise the display
  // could wait for them without end.
  EXPECT_TRUE(TtyActionsShown(w, {cursor, press, gone}));
  EXPECT_FALSE(TtyActionsShown(w, {cursor, select}));
  list.selected[1] = true;
  EXPECT_TRUE(TtyActionsShown(w, {cursor, select}));
}

}  // namespace
