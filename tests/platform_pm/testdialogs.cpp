// The test's own dialog templates and pointer, attached as the program's
// resources before any test runs.
#include "pmtest.h"

namespace {

// Only IdPathEntry gives the last member, 255; the other items leave it at its default, so the two
// entry fields differ in it as well as in ES_MARGIN.
const DLGITEM ControlItems[] = {
    {WC_BUTTON, IdOk, "OK", 10, 10, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, nullptr},
    {WC_BUTTON, IdDisabled, "Off", 60, 10, 40, 12, WS_VISIBLE | WS_DISABLED | WS_TABSTOP, nullptr},
    {WC_LISTBOX, IdMultiList, "", 10, 30, 80, 40, WS_VISIBLE | LS_MULTIPLESEL, nullptr},
    {WC_LISTBOX, IdSingleList, "", 100, 30, 80, 40, WS_VISIBLE, nullptr},
    {WC_ENTRYFIELD, IdPathEntry, "C:\\PATH", 10, 75, 170, 10, WS_VISIBLE | ES_MARGIN, nullptr, 255},
    {WC_ENTRYFIELD, IdShortEntry, "", 10, 88, 170, 10, WS_VISIBLE, nullptr},
    {WC_SLIDER, IdSlider, "", 110, 10, 150, 9, WS_VISIBLE | SLS_READONLY, nullptr},
    {WC_STATIC, IdStatus, "Ready", 10, 2, 150, 8, WS_VISIBLE | SS_TEXT, "9.WarpSans Bold"},
};
// The 8 is the length of ControlItems written by hand. Change it with the array: too small hides
// the last items, too large reads past the end.
const DLGTEMPLATE ControlsDialog = {DlgControls, "Controls", 10, 20, 200, 100, WS_VISIBLE | FS_DLGBORDER,
                                    FCF_TITLEBAR, "10.System Proportional", ControlItems, 8};

const DLGITEM SmallItems[] = {
    {WC_BUTTON, IdSmallButton, "Go", 5, 5, 30, 12, WS_VISIBLE | WS_TABSTOP, nullptr},
};
const DLGTEMPLATE SmallDialog = {DlgSmall, "Small", 300, 200, 60, 30, WS_VISIBLE, FCF_TITLEBAR, nullptr,
                                 SmallItems, 1};

// A dialog whose template names its keyboard: the list has the focus at
// first, Esc presses Back, Go is the default button.
const DLGITEM KeysItems[] = {
    {WC_BUTTON, IdKeysBack, "Back", 5, 5, 30, 12, WS_VISIBLE | WS_TABSTOP, nullptr},
    {WC_BUTTON, IdKeysGo, "Go", 40, 5, 30, 12, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, nullptr},
    {WC_LISTBOX, IdKeysList, "", 5, 20, 60, 30, WS_VISIBLE, nullptr},
};
// The last two members hold the focus and Esc ids; the templates above stop before them. The list
// comes last in KeysItems and has no WS_TABSTOP, so focus there must come from the template and
// not from the item order.
const DLGTEMPLATE KeysDialog = {DlgKeys, "Keys", 50, 50, 80, 60, WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR,
                                nullptr, KeysItems, 3, IdKeysList, IdKeysBack};

// The class is a bare 0x77 where the other items use a WC_ constant.
const DLGITEM UnknownItems[] = {{0x77, 1, "", 0, 0, 10, 10, WS_VISIBLE, nullptr}};
const DLGTEMPLATE UnknownDialog = {DlgUnknownClass, "", 0, 0, 50, 50, 0, 0, nullptr, UnknownItems, 1};

const BYTE NoColours[768] = {};
// One byte a pixel for the 2 x 2 size given in Icon.
const BYTE IconPixels[4] = {};
const POINTERRES Icon = {PointerIcon, 2, 2, NoColours, IconPixels};

const DLGTEMPLATE* const Dialogs[] = {&ControlsDialog, &SmallDialog, &UnknownDialog, &KeysDialog};
const POINTERRES* const Pointers[] = {&Icon};
// Both counts must follow the arrays above when a dialog or pointer is added.
const RESOURCES TestResources = {Dialogs, 4, nullptr, 0, Pointers, 1};

// The variable exists for its initializer, which runs the call during static initialization; the
// comma then yields 1 whatever the call returns. It stays below TestResources, and the tables are
// static, so the pointers remain good for the whole run.
const int Attached = (WinSetProgramResources(&TestResources), 1);

}  // namespace
