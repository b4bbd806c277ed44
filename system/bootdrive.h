// The boot drive, on which the install log and CONFIG.SYS live.
#pragma once

// The boot drive's letter, as the control program reports it.
char QueryBootDrive(void);

// Sets BootDrive and writes its letter over the first character of the
// paths of the install log, CONFIG.SYS and CONFIG.NST, before anyone uses
// them.
void UseBootDrivePaths(void);
