// The program object that starts the shared uninstaller for one product:
// "Uninstall " and the product's name, in the product's folder (the first
// folder of the settings that has an object id), else on the desktop. It
// is recorded in the installation's log section as its other program
// objects are, so that uninstalling the product destroys it too.
#pragma once

#include <string>

// The object's id, by which `tarven system open` and a script find it:
// "<UNINSTALL_" + product + ">".
std::string UninstallObjectId(const std::string& product);

// Records and makes the object for InstallSettings.ProductName; its
// program is uninstaller (an OS/2 path), started in the uninstaller's
// directory with the product's name as its parameter.
void CreateUninstallObject(const std::string& uninstaller);
