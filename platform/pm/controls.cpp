// The built-in control classes: what a control does with the messages sent
// to it. Runs on the control's own thread (its dialog's).
#include <cstdio>

#include "platform/display/transcript.h"
#include "platform/pm/state.h"

namespace {

// An index travels as a 16-bit half of a message parameter; the cast gives it back its sign, so
// 0xFFFF arrives as -1 and special values can be told from line numbers.
LONG SignedShort(USHORT value) { return static_cast<SHORT>(value); }

bool IsSliderArmPair(MPARAM mp1) {
  return SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION && SHORT2FROMMP(mp1) == SMA_RANGEVALUE;
}

// items and selected run in parallel, one flag per line, so both must grow at the same index.
// Returns where the line really went.
LONG InsertItem(PmWindow* w, LONG index, PCSZ text, std::string* line) {
  LONG count = static_cast<LONG>(w->items.size());
  if (index < 0 || index > count) index = count;  // LIT_END and the sorting codes: at the end
  w->items.insert(w->items.begin() + index, text ? text : "");
  w->selected.insert(w->selected.begin() + index, false);
  // The first line of an empty list gets the cursor. After that the cursor stays with its line,
  // not its number: at 2, an insertion at 1 moves it to 3.
  if (w->cursor < 0) w->cursor = 0;
  else if (index <= w->cursor && count > 0) ++w->cursor;
  *line = "item " + PmTranscriptName(w) + " " + TranscriptText(text);
  return index;
}

BOOL SelectItem(PmWindow* w, LONG index, bool on, std::string* line) {
  LONG count = static_cast<LONG>(w->items.size());
  if (index == LIT_NONE && !on) {
    w->selected.assign(w->items.size(), false);
    *line = "select " + PmTranscriptName(w) + " -1 0";
    return TRUE;
  }
  // The transcript line stays empty here, so PmControlProc neither logs a refused index nor
  // reports a change.
  if (index < 0 || index >= count) return FALSE;
  // Single selection drops the old choice first and takes the cursor along; with LS_MULTIPLESEL
  // the other flags and the cursor stay as they are.
  if (on && !(w->style & LS_MULTIPLESEL)) {
    w->selected.assign(w->items.size(), false);
    w->cursor = index;
  }
  w->selected[index] = on;
  *line = "select " + PmTranscriptName(w) + " " + std::to_string(index) + (on ? " 1" : " 0");
  return TRUE;
}

// LIT_FIRST: the first selected line; LIT_CURSOR: the cursor line; a line
// number: the next selected line after it. LIT_NONE when there is none.
LONG QuerySelection(PmWindow* w, LONG start) {
  LONG count = static_cast<LONG>(w->items.size());
  if (start == LIT_CURSOR) return count > 0 ? w->cursor : LIT_NONE;
  for (LONG i = start < 0 ? 0 : start + 1; i < count; ++i)
    if (w->selected[i]) return i;
  return LIT_NONE;
}

LONG QueryItemText(PmWindow* w, MPARAM mp1, MPARAM mp2) {
  LONG index = SignedShort(SHORT1FROMMP(mp1));
  LONG max = SHORT2FROMMP(mp1);
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (index < 0 || index >= static_cast<LONG>(w->items.size()) || !buffer || max <= 0) return 0;
  // snprintf returns the full length even when it cuts: "abcdefg" with max 5 stores "abcd" and
  // gives 7, so the answer is 4, the characters stored without the ending zero.
  int written = std::snprintf(buffer, static_cast<size_t>(max), "%s", w->items[index].c_str());
  return written < max ? written : max - 1;
}

MRESULT ListProc(PmWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, std::string* line) {
  switch (msg) {
    case LM_INSERTITEM:
      return MRFROMLONG(InsertItem(w, SignedShort(SHORT1FROMMP(mp1)), static_cast<PCSZ>(mp2), line));
    case LM_SELECTITEM:
      return MRFROMLONG(SelectItem(w, SignedShort(SHORT1FROMMP(mp1)), LONGFROMMP(mp2) != 0, line));
    case LM_QUERYSELECTION:
      return MRFROMLONG(QuerySelection(w, SignedShort(SHORT1FROMMP(mp1))));
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(w->items.size());
    case LM_QUERYITEMTEXT:
      return MRFROMLONG(QueryItemText(w, mp1, mp2));
    case LM_DELETEALL:
      w->items.clear();
      w->selected.clear();
      w->cursor = -1;
      return MRFROMLONG(TRUE);
    default:
      return nullptr;
  }
}

// The arm stays on the shaft, whatever position is asked for.
MRESULT SliderProc(PmWindow* w, ULONG msg, MPARAM mp1, MPARAM mp2, std::string* line) {
  if (!IsSliderArmPair(mp1)) return nullptr;
  if (msg == SLM_QUERYSLIDERINFO) return MRFROM2SHORT(w->arm, w->shaft);
  if (msg != SLM_SETSLIDERINFO) return nullptr;
  LONG arm = static_cast<LONG>(LONGFROMMP(mp2));
  if (arm < 0) arm = 0;
  if (arm > w->shaft) arm = w->shaft;
  // With a shaft of 200, a request for 250 puts the arm at 200; the same request again still
  // answers TRUE but writes no line, so nothing counts as changed.
  if (arm != w->arm) *line = "arm " + PmTranscriptName(w) + " " + std::to_string(arm);
  w->arm = arm;
  return MRFROMLONG(TRUE);
}

MRESULT EntryProc(PmWindow* w, ULONG msg, MPARAM mp1) {
  if (msg != EM_SETTEXTLIMIT) return nullptr;
  LONG limit = static_cast<LONG>(SHORT1FROMMP(mp1));
  w->limit = limit;
  // A lower limit also cuts text already there: "abcdef" with limit 4 becomes "abcd".
  if (static_cast<LONG>(w->text.size()) > limit) w->text.resize(limit);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT PmControlProc(PmWindow* w, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) {
    PmSetTextNow(hwnd, static_cast<PCSZ>(mp1));
    return MRFROMLONG(TRUE);
  }
  std::string line;
  MRESULT result = nullptr;
  {
    std::lock_guard<std::mutex> hold(Pm().lock);
    // The caller looked w up under an earlier hold of the lock, so the handle is checked again
    // before w is used.
    if (!PmFind(hwnd)) return nullptr;
    if (w->kind == PmKindList) result = ListProc(w, msg, mp1, mp2, &line);
    if (w->kind == PmKindSlider) result = SliderProc(w, msg, mp1, mp2, &line);
    if (w->kind == PmKindEntry) result = EntryProc(w, msg, mp1);
  }
  if (!line.empty()) TranscriptLine("%s", line.c_str());
  // The handlers only fill in line; it is written after the lock is released. These two messages
  // change a control without producing a line, so they are named here.
  if (!line.empty() || msg == LM_DELETEALL || msg == EM_SETTEXTLIMIT) PmChanged();
  return result;
}
