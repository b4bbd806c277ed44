// Resource and control ids of the installer's windows, and the stack size
// of the threads the wizard starts.
#pragma once

enum {
  // The wizard, dialog 256.
  DlgWizard = 256,
  IdProgressBox = 257,
  IdCancel = 258,
  IdBack = 259,
  IdNext = 260,
  PtrWizardIcon = 261,
  IdStatus = 263,
  IdProgressBar = 264,
  IdNotice = 272,  // the last page's notice (CONFIG.SYS changed)

  // The overwrite prompt, dialog 269.
  DlgOverwrite = 269,
  IdPromptYes = 265,
  IdPromptNo = 266,
  IdPromptCancel = 267,
  IdPromptAll = 268,
  IdPromptText = 270,

  // The splash, dialog 271 with bitmap 262.
  DlgSplash = 271,
  BmpSplash = 262,
  IdSplashPicture = 262,

  // The destination dialog, 300.
  DlgDestination = 300,
  IdDestinationEntry = 301,
  IdDestinationLabel = 303,
  IdDestinationOk = 304,
  IdDestinationCancel = 305,

  // The packages dialog, 305.
  DlgPackages = 305,
  IdPackageList = 306,
  IdSelectAll = 308,
  IdDeselectAll = 309,

  // The drive dialog, 311.
  DlgDrive = 311,
  IdDriveList = 312,

  // OK and Cancel of dialogs 305 and 311.
  IdListOk = 313,
  IdListCancel = 314,
};

// The splash and the worker run on stacks of this size.
#define ThreadStackSize 262140u
