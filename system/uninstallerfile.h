// The uninstaller on the boot drive: one program shared by every product,
// the installer's own program image with the uninstaller's record behind
// it. It is the system's, like the install log: no installation lists it,
// so no uninstall removes it.
#pragma once

#include <string>

// Where it stands: \OS2\INSTALL\TARVUNIN.EXE on BootDrive.
std::string UninstallerPath(void);

// Places this program as the uninstaller, unless the one there already is
// of the same version or newer. The image is the running installer's file
// up to its settings record (settingsAt, its offset in SelfFile); the new
// file is written beside the old one and moved into its place, so that a
// failed write leaves the old one whole. 1 when this program's uninstaller,
// or a newer one, stands at UninstallerPath afterwards; 0 with the errno
// value of what failed in error.
int PlaceUninstaller(long settingsAt, int* error);
