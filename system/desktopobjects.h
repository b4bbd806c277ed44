// Desktop objects from the settings: folders, program objects, shadows.
#pragma once

#include "platform/os2types.h"

// Makes the objects of the settings, each after its log record. 1 when
// every object was made (or the log refused a record, which the caller
// reports); 0 when the desktop refused one: its record is taken back, the
// rest are still made, and ObjectFailure names the first that failed.
int CreateDesktopObjects(void);
#define ObjectFailureSize 256
extern char ObjectFailure[ObjectFailureSize];
HOBJECT CreateFolderObject(const char* title, const char* icon, const char* location,
                           const char* objectId, const char* setup);
HOBJECT CreateProgramObject(const char* title, const char* program, const char* icon,
                            const char* location, const char* objectId, const char* setup);
HOBJECT CreateShadowObject(const char* title, const char* target, const char* location);
