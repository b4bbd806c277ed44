// The engine's surroundings in the installer.
#pragma once

#include "ace/enginehost.h"

extern const EngineHost InstallerHost;

// The files this run has recorded as installed (their "<FileInst>" records
// are in the log): none means nothing of this run is there to delete.
extern int FilesRecorded;
