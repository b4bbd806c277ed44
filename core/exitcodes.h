// The exit codes of the installer, and of the tools that undo an
// installation, in one table: an unattended deployment reads them.
#pragma once

enum ExitCode {
  ExitInstalled = 0,          // everything the user chose is installed
  ExitNoFile = 1,             // the installer file or the install log cannot be opened
  ExitNoSettings = 2,         // the installer file holds no settings
  ExitIncompleteSettings = 3, // the settings record is not complete
  ExitDisplay = 4,            // the display cannot be used, or a script step failed
  ExitLeftBeforeCopying = 5,  // the user left (or the wizard ended) before any file was copied
  ExitStopped = 6,            // the copying stopped, by the user or an error
  ExitClosingStepFailed = 7,  // the files are installed, but CONFIG.SYS or a desktop object is not
  ExitDamaged = 8,            // the installer file is damaged
  ExitUninstallIncomplete = 9,  // an uninstall left something of the installation, which stays recorded
  ExitDeclined = 10,            // the uninstaller was answered No: nothing was removed
  ExitUnknownProduct = 11,      // the uninstaller: no installation of the product named stands
};
