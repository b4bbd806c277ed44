// The payload of the uninstaller: the installer's own program image with,
// in place of settings and archives, one record at the very end of the file
// that says the file is the uninstaller and which version of the program
// it is:
//
//   marker  version  ';'
//
// The marker is assembled at run time, as the settings marker is, so that
// the image never holds it as a plain byte run.
#pragma once

#include <cstddef>
#include <cstdio>

#define UninstallerMarkerLength 13
#define UninstallerVersionSize 32

const char* UninstallerMarker(void);

// The version of this program, which the record of a placed uninstaller
// carries.
const char* ProgramVersion(void);

// The version in the uninstaller record that ends file, copied into version
// (of size bytes). 1 when the file ends with such a record, 0 when it does
// not (an installer, or another file). Moves the stream.
int ReadUninstallerRecord(FILE* file, char* version, size_t size);

// Writes this program's uninstaller record. 1 when written.
int WriteUninstallerRecord(FILE* file);
