// The files of the system that no package member, log record or kept copy
// may replace or delete: the boot drive's CONFIG.SYS and CONFIG.NST and the
// install log.
#pragma once

// Whether path, in any spelling, names one of them (on the boot drive that
// LogPath, ConfigSysPath and ConfigBackupPath name).
int IsSystemFile(const char* path);

// Whether a name below a drive's root, in any spelling, would be one of
// them were that drive the boot drive: for a maker of installers, which
// cannot know the user's boot drive.
int IsSystemFileBelowRoot(const char* name);
