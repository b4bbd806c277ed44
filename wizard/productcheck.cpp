#include "wizard/productcheck.h"

#include "system/bootdrive.h"
#include "system/keptfiles.h"

int ReadyToCopy(HWND) {
  UseBootDrivePaths();
  // A kept copy left in a file's way would stop the run at that file.
  SettleKeptFiles();
  return 1;
}
