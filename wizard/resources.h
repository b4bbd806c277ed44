// The pictures bound into the program beside its dialog templates.
#pragma once

#include "platform/pm.h"

#define SplashPictureWidth 525
#define SplashPictureHeight 127
#define WizardIconSize 32

extern const BITMAPRES SplashBitmap;   // bitmap 262, painted by PaintSplashBitmap
extern const POINTERRES WizardIcon;    // pointer 261
// Paints the splash's pixels, once; until then they are all 0. Called
// before the splash dialog is made.
void PaintSplashBitmap(void);
// Every dialog template, bitmap and pointer of the program.
extern const RESOURCES ProgramResources;
