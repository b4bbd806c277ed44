// The engine's surroundings in the installer.
#pragma once

#include "ace/enginehost.h"

extern const EngineHost InstallerHost;
