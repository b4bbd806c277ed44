// How the running installation speaks to the user: the error box, which also
// stops the installation, and the overwrite prompt (dialog 269).
#pragma once

#include "ace/enginehost.h"  // the prompt's answers, OverwriteYes etc.

#define PromptTextSize 1024

// Formats (printf rules, cut to 1023 characters), sets AbortReason to
// ReasonError and InstallState to StateAborted, and shows the message box.
int ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with another AbortReason: ReasonDamaged for damage to the
// installer's data found while extracting, so that the run ends saying the
// installer may be corrupt; ReasonInstallerDamaged for the check of the
// whole file before anything is written.
int StopBox(int reason, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The engine's error box: StopBox with ReasonDamaged for its texts of a damaged
// archive (a CRC error, an invalid archive, a read error, a member it
// cannot decode), ErrorBox for the rest (a full disk, access denied).
int EngineErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the question and runs dialog 269; returns the OverwriteChoice, or
// DID_ERROR when the dialog cannot be made.
unsigned OverwritePrompt(const char* format, ...) __attribute__((format(printf, 1, 2)));
