// A small dialog for trying the text display under a terminal multiplexer:
// a bitmap, a multiple-selection list, an entry field, three buttons and a
// status line.
// Every command that reaches the procedure is written to the transcript as
// "demo command ID", and the status line tells what the dialog saw.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/textcodepage.h"
#include "platform/display/transcript.h"
#include "platform/display/tty.h"
#include "platform/pm.h"
#include "platform/runtime.h"

namespace {

// DemoPicture is both the control's id and the bitmap's. The picture item also spells it out as
// "#408", so a new number has to be changed in both places.
enum { DemoDialog = 400, DemoHint = 401, DemoList = 402, DemoName = 403, DemoShow = 404, DemoDone = 405,
       DemoStatus = 406, DemoAsk = 407, DemoPicture = 408 };

// An 8 x 4 picture: a red upper half over a blue lower half.
const BYTE DemoPalette[256 * 3] = {0, 0, 0, 255, 0, 0, 0, 0, 255};
// One byte per pixel, an index into DemoPalette: 2 picks its third colour, blue, and 1 its second,
// red.
const BYTE DemoPixels[8 * 4] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,   // rows are stored bottom-up
                                1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const BITMAPRES DemoBitmap = {DemoPicture, 8, 4, 8, DemoPalette, DemoPixels};
const BITMAPRES* const DemoBitmaps[] = {&DemoBitmap};

const DLGITEM DemoItems[] = {
    {WC_STATIC, DemoPicture, "#408", 8, 98, 60, 24, WS_VISIBLE | SS_BITMAP, nullptr},
    {WC_STATIC, DemoHint, "Pick colours and press Show", 8, 84, 184, 8, WS_VISIBLE | SS_TEXT, nullptr},
    {WC_LISTBOX, DemoList, "", 8, 26, 100, 54, WS_VISIBLE | WS_TABSTOP | LS_MULTIPLESEL, nullptr},
    {WC_ENTRYFIELD, DemoName, "", 116, 66, 76, 10, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, nullptr, 8},
    {WC_BUTTON, DemoShow, "Show", 116, 44, 38, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, nullptr},
    {WC_BUTTON, DemoDone, "Done", 156, 44, 38, 12, WS_VISIBLE | WS_TABSTOP, nullptr},
    {WC_STATIC, DemoStatus, "", 8, 10, 184, 8, WS_VISIBLE | SS_TEXT, nullptr},
    {WC_BUTTON, DemoAsk, "Ask", 116, 26, 38, 12, WS_VISIBLE | WS_TABSTOP, nullptr},
};

// The item count is worked out from the array, so items can be added without touching the
// template.
const DLGTEMPLATE DemoTemplate = {DemoDialog, "Tty Demo", 100, 100, 200, 130, WS_VISIBLE | FS_DLGBORDER,
                                  FCF_TITLEBAR, "10.System Proportional", DemoItems,
                                  sizeof DemoItems / sizeof DemoItems[0]};
const DLGTEMPLATE* const DemoDialogs[] = {&DemoTemplate};
const RESOURCES DemoResources = {DemoDialogs, 1, DemoBitmaps, 1, nullptr, 0};

// The order here is the order of the list's lines, since they are inserted one by one at the end.
// ShowChoice relies on it to turn a line number back into a name.
const char* const Colours[] = {"Red", "Green", "Blue"};

// Walks the selected lines by handing each answer back as the place to search on from. With Red
// and Blue marked the answers are 0, 2 and then LIT_NONE, which gives "Chosen: Red Blue name=" and
// the field's text.
void ShowChoice(HWND dialog) {
  std::string status = "Chosen:";
  LONG at = LIT_FIRST;
  for (;;) {
    at = static_cast<LONG>(LONGFROMMR(
        WinSendDlgItemMsg(dialog, DemoList, LM_QUERYSELECTION, MPFROMLONG(at), MPVOID)));
    // The 3 is the number of Colours and must grow with it; the range check keeps an unexpected
    // answer from indexing past the array.
    if (at == LIT_NONE || at < 0 || at >= 3) break;
    status += std::string(" ") + Colours[at];
  }
  char name[16];
  WinQueryDlgItemText(dialog, DemoName, sizeof name, name);
  status += std::string(" name=") + name;
  WinSetDlgItemText(dialog, DemoStatus, status.c_str());
}

void Ask(HWND dialog) {
  // The status line is set only after the box has been answered, as the call returns the button's
  // id.
  ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Really?", "Tty Demo", 0,
                               MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE);
  char status[32];
  std::snprintf(status, sizeof status, "Answer %lu", static_cast<unsigned long>(answer));
  WinSetDlgItemText(dialog, DemoStatus, status);
}

MRESULT DemoProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      // With a code page, the caption holds a letter beyond ASCII in it.
      if (WindowTextCodePage() == 850) WinSetWindowText(dialog, "Tty Demo f\x81r 850");
      for (const char* colour : Colours)
        WinSendDlgItemMsg(dialog, DemoList, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(colour));
      return 0;
    case WM_COMMAND: {
      ULONG id = SHORT1FROMMP(mp1);
      TranscriptLine("demo command %lu", static_cast<unsigned long>(id));
      if (id == DemoShow) ShowChoice(dialog);
      if (id == DemoAsk) Ask(dialog);
      if (id == DemoDone) WinDismissDlg(dialog, 0);
      return 0;
    }
    case WM_CLOSE:
      TranscriptLine("demo close");
      WinDismissDlg(dialog, 0);
      return 0;
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

}  // namespace

int main() {
  PmRegisterDisplay(TtyDisplay());  // keeps the text display in this program
  if (const char* codePage = std::getenv("TTY_DEMO_CODEPAGE")) SetWindowTextCodePage(std::atoi(codePage));
  WinSetProgramResources(&DemoResources);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, DemoProc, 0, DemoDialog, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  RtExit(result == 0 ? 0 : 1);
}
