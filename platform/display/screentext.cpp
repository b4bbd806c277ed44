/*
 * Turns a snapshot of the windows into words, and finds the window in it that waits for input.
 * Both rely on the snapshot's order: bottom first, with a dialog's controls right after its frame,
 * up to the next frame or message box.
 */
#include "platform/display/screentext.h"

#include "platform/display/transcript.h"

namespace {

bool IsTop(const PmWindowInfo& w) { return w.kind == PmKindFrame || w.kind == PmKindMessageBox; }

bool TakesInput(const PmWindowInfo& c) {
  bool kind = c.kind == PmKindButton || c.kind == PmKindList || c.kind == PmKindEntry;
  return kind && c.enabled && c.visible;
}

std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  quoted += TranscriptText(text.c_str());
  quoted += '"';
  return quoted;
}

// For texts "A" and "B" under a dialog 256 titled "T" this gives: dialog 256 "T" ("A", "B"). Empty
// titles and empty texts are left out.
std::string DialogWords(const std::vector<PmWindowInfo>& windows, size_t top) {
  std::string words = "dialog " + std::to_string(windows[top].dialogId);
  if (!windows[top].text.empty()) {
    words += ' ';
    words += Quoted(windows[top].text);
  }
  std::string texts;
  for (size_t i = top + 1; i < windows.size() && !IsTop(windows[i]); ++i) {
    if (windows[i].kind != PmKindText || windows[i].text.empty()) continue;
    texts += (texts.empty() ? "" : ", ") + Quoted(windows[i].text);
  }
  return texts.empty() ? words : words + " (" + texts + ")";
}

}  // namespace

std::string PmDescribeScreen(const std::vector<PmWindowInfo>& windows) {
  std::string out;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (!IsTop(windows[i])) continue;
    std::string words = windows[i].kind == PmKindMessageBox ? "message box " + Quoted(windows[i].text)
                                                            : DialogWords(windows, i);
    out += (out.empty() ? "" : ", ") + words;
  }
  return out;
}

// Goes from the end, so the top-most window is met first. A message box is taken without looking
// at its buttons, while a dialog without a usable control is passed over for the one below.
int PmWaitingWindow(const std::vector<PmWindowInfo>& windows) {
  for (size_t i = windows.size(); i-- > 0;) {
    if (windows[i].kind == PmKindMessageBox) return static_cast<int>(i);
    if (windows[i].kind != PmKindFrame || !windows[i].enabled) continue;
    for (size_t c = i + 1; c < windows.size() && !IsTop(windows[c]); ++c)
      if (TakesInput(windows[c])) return static_cast<int>(i);
  }
  return -1;
}
