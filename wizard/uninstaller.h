// The uninstaller: the installer's program started from the uninstaller
// file on the boot drive, for one product. Unlike the installer it takes a
// parameter, the product's name.
#pragma once

// Asks whether to remove the product, showing what would go; removes it as
// `tarven system uninstall` does; then tells what was removed and what was
// kept, and why. The exit code: ExitInstalled (0) when the product is
// removed, ExitDeclined on No, ExitUninstallIncomplete when something could not
// be removed (the product stays installed, to be uninstalled again),
// ExitUnknownProduct when no installation of it stands, and ExitNoFile when
// the install log cannot be read.
int RunUninstaller(const char* product);
