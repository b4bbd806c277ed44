// A window system just large enough to run the error box and the overwrite
// prompt in the test process: dialogs receive WM_INITDLG, then the commands
// queued for them, and every call the code makes is recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/pm.h"

struct FakeMessageBox {
  std::string text, caption;
  ULONG style;
  int installState, abortReason;  // as the box went up
};

struct FakePmRecord {
  std::vector<ULONG> commands;                   // delivered to the next dialog, in order
  std::vector<std::pair<HWND, BOOL>> enables;    // WinEnableWindow calls
  std::map<ULONG, std::string> itemTexts;        // WinSetDlgItemText by control id
  std::string title;                             // WinSetWindowText
  std::vector<FakeMessageBox> boxes;
  ULONG commandsDelivered = 0;
  std::vector<ULONG> posts;                      // WinPostMsg messages, in order
};

extern FakePmRecord FakePm;
void ResetFakePm(void);
