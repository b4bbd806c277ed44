// Desktop objects from the settings: folders, program objects, shadows.
#pragma once

#include "platform/os2types.h"

// Declares the creation of desktop objects: one call without arguments or result for the whole
// set, and three that take strings and return one object's handle.
void CreateDesktopObjects(void);
HOBJECT CreateFolderObject(const char* title, const char* icon, const char* location,
                           const char* objectId, const char* setup);
HOBJECT CreateProgramObject(const char* title, const char* program, const char* icon,
                            const char* location, const char* objectId, const char* setup);
HOBJECT CreateShadowObject(const char* title, const char* target, const char* location);
