// Presentation Manager: the window system the installer runs on.
// Windows belong to the thread that created them; every thread that shows a
// window has an anchor block and a message queue of its own.
#pragma once

#include "platform/os2types.h"

// ---- Window messages -------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_QUERYWINDOWPARAMS 0x000A
#define WM_SETWINDOWPARAMS 0x000B  // mp1: the new text (PCSZ); what WinSetWindowText sends
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_PAINT 0x0023
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITDLG 0x003B
#define WM_SETICON 0x0047
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_USER 0x1000

// ---- Dialog results and special windows -------------------------------------
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF
#define HWND_DESKTOP ((HWND)1)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// ---- Window classes (numbers of the built-in classes) ------------------------
#define WC_FRAME 1
#define WC_BUTTON 3
#define WC_STATIC 5
#define WC_ENTRYFIELD 6
#define WC_LISTBOX 7
#define WC_SLIDER 0x26

// ---- Styles ----------------------------------------------------------------
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_SAVEBITS 0x04000000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

#define FS_BORDER 0x00000100u
#define FS_DLGBORDER 0x00000080u
#define FS_NOBYTEALIGN 0x00000010u

#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_TASKLIST 0x00000800u

#define BS_PUSHBUTTON 0x0000u
#define BS_DEFAULT 0x0400u

#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0005u
#define SS_BITMAP 0x0004u
#define DT_LEFT 0x0000u
#define DT_TOP 0x0000u
#define DT_WORDBREAK 0x4000u

#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u

#define LS_MULTIPLESEL 0x0001u
#define LS_NOADJUSTPOS 0x0004u

#define SLS_READONLY 0x0080u

// ---- Entry field messages and notifications -----------------------------------------
#define EM_SETTEXTLIMIT 0x0143  // mp1: the most characters the field takes
#define EN_CHANGE 0x0004        // WM_CONTROL to the dialog after the user changed the text
#define LN_SELECT 0x0001        // WM_CONTROL to the dialog after the user changed the selection
#define CMDSRC_PUSHBUTTON 1     // low word of mp2 of a button's WM_COMMAND

// ---- List box messages -------------------------------------------------------
#define LM_INSERTITEM 0x0161
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_QUERYITEMCOUNT 0x0160
#define LM_QUERYITEMTEXT 0x0168
#define LM_DELETEALL 0x016E
#define LIT_END (-1)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_CURSOR (-4)

// ---- Slider messages ---------------------------------------------------------
#define SLM_QUERYSLIDERINFO 0x036C
#define SLM_SETSLIDERINFO 0x0371
#define SMA_RANGEVALUE 0
#define SMA_SLIDERARMPOSITION 3

// ---- Message boxes -------------------------------------------------------------
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0003u
#define MB_YESNO 0x0004u
#define MB_INFORMATION 0x0030u
#define MB_ICONASTERISK 0x0030u
#define MB_ERROR 0x0040u
#define MB_ICONHAND 0x0040u
#define MB_DEFBUTTON2 0x0100u  // the second button is the default, not the first
#define MB_SYSTEMMODAL 0x1000u
#define MB_MOVEABLE 0x4000u
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_RETRY 4
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ERROR 0xFFFF

// ---- Window positions -----------------------------------------------------------
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u

typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP, *PSWP;

// ---- Resources: dialog templates, bitmaps and pointers as data ----------------------
// Positions and sizes of templates are dialog units, origin at the lower left.
// A static control of style SS_BITMAP shows the bitmap named by its text as
// "#ID"; with an empty text, the bitmap whose id is the control's id.
typedef struct _DLGITEM {
  ULONG cls;         // WC_BUTTON, WC_STATIC, ...
  ULONG id;
  PCSZ text;         // "" for none
  SHORT x, y, cx, cy;
  ULONG style;       // WS_*, and the class's own style bits
  PCSZ font;         // presentation parameter, e.g. "9.WarpSans"; nullptr: the dialog's
  // Entry fields: the most characters the field takes; 0 (or left out of an
  // initializer) gives the window system's default of 32.
  USHORT textLimit = 0;
} DLGITEM;

typedef struct _DLGTEMPLATE {
  ULONG id;
  PCSZ title;
  SHORT x, y, cx, cy;
  ULONG style;       // WS_*, FS_*
  ULONG frameFlags;  // FCF_*
  PCSZ font;
  const DLGITEM* items;
  ULONG itemCount;
  // The keyboard of the dialog, both 0 (or left out of an initializer) for
  // none: the control that has the focus when the dialog opens (else its
  // first enabled tab stop), and the push button that Esc presses (else Esc
  // closes the dialog). Enter presses the focused push button, or else the
  // one of style BS_DEFAULT.
  ULONG focusId = 0;
  ULONG escapeId = 0;
} DLGTEMPLATE;

typedef struct _BITMAPRES {
  ULONG id;
  ULONG cx, cy;             // pixels
  ULONG bitsPerPixel;       // 8: one palette index a pixel
  const BYTE* palette;      // 256 RGB triples
  const BYTE* pixels;       // rows bottom-up, cx bytes each
} BITMAPRES;

typedef struct _POINTERRES {
  ULONG id;
  ULONG cx, cy;             // pixels
  const BYTE* palette;      // 256 RGB triples
  const BYTE* pixels;       // rows bottom-up; palette index 0 is transparent
} POINTERRES;

typedef struct _RESOURCES {
  const DLGTEMPLATE* const* dialogs;
  ULONG dialogCount;
  const BITMAPRES* const* bitmaps;
  ULONG bitmapCount;
  const POINTERRES* const* pointers;
  ULONG pointerCount;
} RESOURCES;

// The resources bound into the program (what the loader attaches on the real
// system). The program's start calls this before any window is made.
void WinSetProgramResources(const RESOURCES* resources);

// ---- Anchor blocks and queues ------------------------------------------------------
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);

// ---- Dialogs and message boxes --------------------------------------------------------
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style);

// ---- Window texts, controls and state ------------------------------------------------------
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG max, PSZ buffer);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, PSZ buffer);
HWND WinWindowFromID(HWND parent, ULONG id);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id);
BOOL WinQueryWindowPos(HWND hwnd, PSWP swp);
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);

// ---- Messages -------------------------------------------------------------------------
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
