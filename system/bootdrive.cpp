#include "system/bootdrive.h"

#include "core/installstate.h"
#include "platform/dos.h"

// The whole table of system values is asked for; its fifth value is the
// boot drive's number (1 = A). The return code is not looked at: a table
// left cleared gives '@', which names no drive.
char QueryBootDrive(void) {
  ULONG values[QSV_FOREGROUND_PROCESS] = {};
  DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_FOREGROUND_PROCESS, values, sizeof values);
  return static_cast<char>(values[QSV_BOOT_DRIVE - 1] + 0x40);
}

void UseBootDrivePaths(void) {
  BootDrive = QueryBootDrive();
  LogPath[0] = BootDrive;
  ConfigBackupPath[0] = BootDrive;
  ConfigSysPath[0] = BootDrive;
}
