// Names OS/2 does not give a file: the names of its devices (CON, NUL, PRN,
// AUX, CLOCK$, KBD$, SCREEN$, COM1 to COM9, LPT1 to LPT9, with or without an
// extension), which open the device instead, and names ending in a dot or a
// blank, which the file systems cut off.
#pragma once

// What is wrong with a step of name (a relative path, either separator),
// as a clause for a message ("CON names a device"); nullptr when every
// step can be a file's name. "." and ".." steps are left to the caller.
// The clause lives in a buffer of this module until the next call.
const char* NameFault(const char* name);
