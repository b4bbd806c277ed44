// A small program for the script display's tests: one dialog whose controls
// cover every step of a script. On its end it prints what was chosen, e.g.
//   result 1 selected 0,2 cursor 1 text abc answer 6
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "platform/hooks.h"
#include "platform/pm.h"

namespace {

enum : ULONG {
  DlgChild = 100, IdOk = 101, IdDisabled = 102, IdPackages = 103, IdName = 104, IdAsk = 105,
  IdWork = 106, IdStop = 107, IdDrives = 108, IdBeep = 109, IdProgress = 110, IdBusyPosting = 111,
  IdBusyWriting = 112,
};

const DLGITEM Items[] = {
    {WC_BUTTON, IdOk, "OK", 5, 5, 30, 12, WS_VISIBLE | WS_TABSTOP, nullptr},
    {WC_BUTTON, IdDisabled, "Off", 40, 5, 30, 12, WS_VISIBLE | WS_DISABLED, nullptr},
    {WC_LISTBOX, IdPackages, "", 5, 20, 60, 40, WS_VISIBLE | LS_MULTIPLESEL, nullptr},
    {WC_ENTRYFIELD, IdName, "", 70, 20, 60, 10, WS_VISIBLE, nullptr, 10},
    {WC_BUTTON, IdAsk, "Ask", 75, 5, 30, 12, WS_VISIBLE, nullptr},
    {WC_BUTTON, IdWork, "Work", 110, 5, 30, 12, WS_VISIBLE, nullptr},
    {WC_BUTTON, IdStop, "Stop", 145, 5, 30, 12, WS_VISIBLE, nullptr},
    {WC_LISTBOX, IdDrives, "", 70, 35, 60, 30, WS_VISIBLE, nullptr},
    {WC_BUTTON, IdBeep, "Beep", 180, 5, 30, 12, WS_VISIBLE, nullptr},
    {WC_SLIDER, IdProgress, "", 140, 40, 50, 9, WS_VISIBLE, nullptr},
    {WC_BUTTON, IdBusyPosting, "Long", 5, 65, 30, 12, WS_VISIBLE, nullptr},
    {WC_BUTTON, IdBusyWriting, "Write", 40, 65, 30, 12, WS_VISIBLE, nullptr},
};
const DLGTEMPLATE Child = {DlgChild, "Child", 10, 10, 220, 80, WS_VISIBLE, FCF_TITLEBAR, nullptr, Items, 12};
const DLGTEMPLATE* const Dialogs[] = {&Child};
const RESOURCES Resources = {Dialogs, 1, nullptr, 0, nullptr, 0};

std::atomic<bool> StopWork{false};
ULONG Answer = 0;

// A window thread that is busy (never waiting for messages) until stopped.
void Work(std::promise<void>* queued) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  queued->set_value();
  while (!StopWork) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// A window thread that works for three times the tests' short timeout and
// then ends: posting a progress message to the dialog every few
// milliseconds, as the installation worker does for each file, or only
// writing, as while one long file is extracted.
struct LongWork {
  HWND dialog;
  bool posting;
};

void WorkLong(LongWork work, std::promise<void>* queued) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  queued->set_value();
  FILE* sink = std::fopen("/dev/null", "wb");
  auto ends = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < ends) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (work.posting) WinPostMsg(work.dialog, WM_USER, MPVOID, MPVOID);
    else if (sink && std::fputs("written\n", sink) >= 0) std::fflush(sink);
  }
  if (sink) std::fclose(sink);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// Back to the dialog only once the worker has its queue, so that the
// script sees a busy thread from the next step on.
template <typename Entry>
void StartWorker(Entry entry) {
  std::promise<void> queued;
  std::thread(entry, &queued).detach();
  queued.get_future().wait();
}

LONG Query(HWND dialog, ULONG id, LONG start) {
  return static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(start), MPVOID)));
}

void Report(HWND dialog, ULONG result) {
  std::string selected;
  for (LONG at = Query(dialog, IdPackages, LIT_FIRST); at != LIT_NONE; at = Query(dialog, IdPackages, at))
    selected += (selected.empty() ? "" : ",") + std::to_string(at);
  char text[64];
  WinQueryDlgItemText(dialog, IdName, sizeof text, text);
  std::printf("result %lu selected %s cursor %ld text %s answer %lu\n", static_cast<unsigned long>(result),
              selected.c_str(), static_cast<long>(Query(dialog, IdDrives, LIT_CURSOR)), text,
              static_cast<unsigned long>(Answer));
}

void Command(HWND dialog, ULONG id) {
  switch (id) {
    case IdOk: Report(dialog, 1); WinDismissDlg(dialog, 1); break;
    case IdAsk:
      Answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Delete the files?", "Child", 0,
                             MB_YESNO | MB_INFORMATION | MB_SYSTEMMODAL | MB_MOVEABLE);
      break;
    case IdWork: StartWorker(Work); break;
    case IdBusyPosting:
    case IdBusyWriting: {
      LongWork work{dialog, id == IdBusyPosting};
      StartWorker([work](std::promise<void>* queued) { WorkLong(work, queued); });
      break;
    }
    case IdStop: StopWork = true; Report(dialog, 2); WinDismissDlg(dialog, 2); break;
    case IdBeep:  // and more that the transcript shows
      DisplayBeep(100, 200);
      WinEnableWindow(WinWindowFromID(dialog, IdDisabled), TRUE);
      WinSendDlgItemMsg(dialog, IdDrives, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
      WinSendDlgItemMsg(dialog, IdProgress, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                        MPFROMLONG(40));
      break;
  }
}

MRESULT ChildProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowText(dialog, "Child\nTitle");
      for (const char* item : {"Base", "Docs", "Samples"})
        WinSendDlgItemMsg(dialog, IdPackages, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
      for (const char* item : {"Drive C:", "Drive D:"})
        WinSendDlgItemMsg(dialog, IdDrives, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
      return nullptr;
    case WM_COMMAND: Command(dialog, SHORT1FROMMP(mp1)); return nullptr;
    case WM_CLOSE: Report(dialog, 3); WinDismissDlg(dialog, 3); return nullptr;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

}  // namespace

int main() {
  WinSetProgramResources(&Resources);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ChildProc, 0, DlgChild, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::fflush(stdout);
  DisplayExit(0);
  std::_Exit(0);
}
