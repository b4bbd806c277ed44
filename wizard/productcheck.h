// What the system holds of the product already. When the wizard first
// leaves its first page, the product's current installation, when it is an
// older version, gives the place the drive and destination dialogs start at; when the user starts
// the copying, what a killed run left is settled first, so that the copying
// finds the earlier installation as it was, and an older version than the
// one installed is only installed when the user says so.
#pragma once

#include "platform/os2types.h"

// Set when InstallPath was taken from the product's current installation:
// the drive dialog then starts on its drive.
extern int InstalledPlaceTaken;

// Once per run: InstallPath becomes the destination of the product's
// current installation, when that is an older version.
void TakeInstalledPlace(void);

// 1 when the copying may begin; 0 when the user declined to replace a newer
// version.
int ReadyToCopy(void);
