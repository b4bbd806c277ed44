// The program's dialog templates and the table of all its resources.
#include "platform/pm.h"
#include "wizard/ids.h"
#include "wizard/resources.h"

#define DialogFont "10.System Proportional"
#define ControlFont "9.WarpSans"
#define BoldFont "9.WarpSans Bold"

// Controls are created hidden unless their style has WS_VISIBLE, so every item below includes
// this, directly or through Button or Label.
#define Shown WS_VISIBLE
#define Button (Shown | BS_PUSHBUTTON | WS_TABSTOP)
#define Label (Shown | SS_TEXT | DT_LEFT | DT_TOP)
// The wizard does not use this pair: its frame has a title bar and a task list entry but no system
// menu.
#define TitleAndMenu (FCF_TITLEBAR | FCF_SYSMENU)
#define DestinationLimit 255  // characters the destination entry field takes

// The keyboard, the same in every display: each dialog names the control
// that has the focus when it opens and the button Esc presses, and its
// default button (BS_DEFAULT) takes Enter wherever the focus is not on a
// button. The wizard's pages open on Next; the packages and drive dialogs on
// their list and the destination dialog on its field, where Enter is OK; Esc
// is each dialog's Cancel (on the wizard not while it copies, when Next is
// off: only its Cancel button stops a copy) and the overwrite prompt's No.

// ---- 256: the wizard --------------------------------------------------------------
static const DLGITEM WizardItems[] = {
    {WC_STATIC, IdProgressBox, "Progress", 13, 12, 159, 34, Shown | SS_GROUPBOX, BoldFont},
    {WC_BUTTON, IdCancel, "Cancel", 178, 22, 38, 12, Button, ControlFont},
    {WC_BUTTON, IdBack, "< Back", 224, 22, 38, 12, Button, ControlFont},
    {WC_BUTTON, IdNext, "Next >", 262, 22, 38, 12, Button | BS_DEFAULT, ControlFont},
    {WC_STATIC, IdStatus, "Press Next to begin the installation...", 15, 54, 283, 8, Label, BoldFont},
    {WC_STATIC, IdNotice, "", 15, 64, 283, 8, Label, BoldFont},
    // Style 0x01A4 holds SLS_READONLY: the bar shows progress, never takes it.
    {WC_SLIDER, IdProgressBar, "", 18, 24, 150, 9, Shown | 0x01A4u, nullptr},
};
static const DLGTEMPLATE WizardTemplate = {
    DlgWizard, "Installer", 208, 113, 309, 210,
    Shown | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN, FCF_TITLEBAR | FCF_TASKLIST,
    DialogFont, WizardItems, sizeof WizardItems / sizeof WizardItems[0], IdNext, IdCancel};

// ---- 269: the overwrite prompt -------------------------------------------------------
static const DLGITEM OverwriteItems[] = {
    {WC_BUTTON, IdPromptYes, "Yes", 5, 5, 38, 12, Button | BS_DEFAULT | WS_GROUP, BoldFont},
    {WC_BUTTON, IdPromptNo, "No", 49, 5, 38, 12, Button, BoldFont},
    {WC_BUTTON, IdPromptAll, "All", 92, 5, 38, 12, Button, BoldFont},
    {WC_BUTTON, IdPromptCancel, "Cancel", 134, 5, 38, 12, Button, BoldFont},
    {WC_STATIC, IdPromptText, "", 8, 21, 161, 35, Label, ControlFont},
};
static const DLGTEMPLATE OverwriteTemplate = {
    DlgOverwrite, "Installer", 182, 151, 178, 62, FS_DLGBORDER, TitleAndMenu,
    DialogFont, OverwriteItems, sizeof OverwriteItems / sizeof OverwriteItems[0], IdPromptYes, IdPromptNo};

// ---- 271: the splash ----------------------------------------------------------------
static const DLGITEM SplashItems[] = {
    {WC_STATIC, IdSplashPicture, "#262", 0, 0, 343, 61, Shown | SS_BITMAP, nullptr},
};
// The text "#262" makes the SS_BITMAP item load the bitmap with that id, so it must match
// BmpSplash. The position and size given here last only until PlaceSplash sets them in pixels from
// InstallSettings during WM_INITDLG.
static const DLGTEMPLATE SplashTemplate = {
    DlgSplash, "", 182, 151, 178, 62, FS_BORDER, 0,
    DialogFont, SplashItems, sizeof SplashItems / sizeof SplashItems[0]};

// ---- 300: the destination directory ---------------------------------------------------
static const DLGITEM DestinationItems[] = {
    {WC_ENTRYFIELD, IdDestinationEntry, "Text", 12, 29, 174, 10, Shown | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP,
     ControlFont, DestinationLimit},
    {WC_STATIC, IdDestinationLabel, "Destination Directory", 12, 42, 154, 8, Label, ControlFont},
    {WC_BUTTON, IdDestinationOk, "OK", 48, 11, 38, 12, Button | BS_DEFAULT, ControlFont},
    {WC_BUTTON, IdDestinationCancel, "Cancel", 112, 11, 38, 12, Button, ControlFont},
};
static const DLGTEMPLATE DestinationTemplate = {
    DlgDestination, "Installer", 35, 256, 198, 57, FS_DLGBORDER, TitleAndMenu,
    DialogFont, DestinationItems, sizeof DestinationItems / sizeof DestinationItems[0], IdDestinationEntry,
    IdDestinationCancel};

// ---- 305: the packages -----------------------------------------------------------------
static const DLGITEM PackagesItems[] = {
    {WC_LISTBOX, IdPackageList, "", 9, 10, 224, 118, Shown | LS_MULTIPLESEL | LS_NOADJUSTPOS, ControlFont},
    {WC_BUTTON, IdListOk, "OK", 239, 113, 53, 12, Button | BS_DEFAULT, ControlFont},
    {WC_BUTTON, IdSelectAll, "Select All", 239, 77, 53, 12, Button, ControlFont},
    {WC_BUTTON, IdDeselectAll, "Deselect All", 239, 59, 53, 12, Button, ControlFont},
    {WC_BUTTON, IdListCancel, "Cancel", 239, 96, 53, 12, Button, ControlFont},
};
static const DLGTEMPLATE PackagesTemplate = {
    DlgPackages, "Packages to Install", 16, 187, 301, 135, FS_DLGBORDER, TitleAndMenu,
    DialogFont, PackagesItems, sizeof PackagesItems / sizeof PackagesItems[0], IdPackageList, IdListCancel};

// ---- 311: the drive ----------------------------------------------------------------------
static const DLGITEM DriveItems[] = {
    {WC_LISTBOX, IdDriveList, "", 9, 9, 128, 73, Shown | LS_NOADJUSTPOS, ControlFont},
    {WC_BUTTON, IdListOk, "OK", 144, 65, 49, 12, Button | BS_DEFAULT, ControlFont},
    {WC_BUTTON, IdListCancel, "Cancel", 144, 46, 49, 12, Button, ControlFont},
};
static const DLGTEMPLATE DriveTemplate = {
    DlgDrive, "Select Installation Drive", 49, 102, 200, 89, FS_DLGBORDER, TitleAndMenu,
    DialogFont, DriveItems, sizeof DriveItems / sizeof DriveItems[0], IdDriveList, IdListCancel};

// A new template has to be added here to become part of ProgramResources; the count follows from
// the array's size.
static const DLGTEMPLATE* const Dialogs[] = {&WizardTemplate,      &OverwriteTemplate, &SplashTemplate,
                                             &DestinationTemplate, &PackagesTemplate,  &DriveTemplate};
static const BITMAPRES* const Bitmaps[] = {&SplashBitmap};
// The counts for bitmaps and pointers are written as literal 1 in ProgramResources, so a second
// entry in either array needs its count changed too.
static const POINTERRES* const Pointers[] = {&WizardIcon};

extern const RESOURCES ProgramResources = {Dialogs, sizeof Dialogs / sizeof Dialogs[0], Bitmaps, 1, Pointers, 1};
