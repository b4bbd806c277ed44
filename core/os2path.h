// The one spelling of an OS/2 path. The file systems take many spellings of
// one file: either separator, any letter case, "." and ".." steps, doubled
// separators, and names with trailing dots and blanks, which they drop.
// Whatever records, compares or guards a path uses this spelling, so that
// one file has one name.
#pragma once

#include <cstddef>

#include "platform/codepage.h"

// No code page: only the letters of ASCII have a case.
#define AsciiCodePage NoCodePage

enum { PathAbsolute = 1, PathRelative = 0, PathTooLong = -1 };

// Writes path's canonical spelling to out (size bytes, a zero at its end):
// the drive letter in capitals, '\' as the only separator, no "." steps, ".."
// steps taken back (never above the drive's root), no empty steps, no
// separator at the end (except the root's) and no trailing dots and blanks
// on a name. With foldCase the names are in capitals as codePage folds them,
// a form for comparing; without, they keep their case. PathAbsolute for a
// path from a drive's root (X:\...); PathRelative for any other (X:NAME
// included), which is spelt the same way, a ".." that has nothing to take
// back kept; PathTooLong when the spelling does not fit out (out is then "").
int CanonicalPath(const char* path, unsigned codePage, int foldCase, char* out, size_t size);

// Whether two paths name the same file: their folded spellings are equal.
// Texts that are no paths compare the same way (letter case and the
// separator do not count).
int SameOs2Path(const char* a, const char* b, unsigned codePage);

// The canonical spelling (keeping case) of name below dir, as CanonicalPath
// gives it for dir, a separator and name.
int JoinOs2Path(const char* dir, const char* name, char* out, size_t size);
