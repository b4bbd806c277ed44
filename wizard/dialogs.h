// The secondary dialogs around the wizard: packages, drive, destination and
// the splash, and the helpers that place them.
#pragma once

#include <cstdint>

#include "platform/os2types.h"

MRESULT DestinationDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT PackagesDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT DriveDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT SplashDialog(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);

// Thread entry of the splash; the argument is not used.
void SplashThread(void* unused);

// Puts the splash over the upper part of the wizard and the wizard right
// behind it.
void PlaceSplash(void);

// Moves a dialog 30 pixels right of and above the wizard's corner, on top.
void PlaceNearWizard(HWND dialog);

// Free bytes of drive n (1 = A), 0 when the drive cannot be queried.
int64_t QueryFreeSpace(ULONG drive);

// Number of packages the lists may show: PackageCount within 0..MaxPackages.
int PackageTotal(void);
