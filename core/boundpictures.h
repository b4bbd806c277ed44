// Pictures bound to the installer file by its maker: a distributor's own
// splash bitmap (262) and wizard icon (pointer 261), in the forms the
// displays already draw (256 RGB palette entries, one index a pixel, rows
// bottom-up). They stand behind everything else in the file:
//
//   entry...  trailer
//   entry:    'B' (bitmap) or 'P' (pointer), the id, ' ', cx, ' ', cy, ';',
//             then 768 palette bytes and cx * cy pixel bytes
//   trailer:  the length of all entries in 10 decimal digits, then
//             "TARVEN-PICT"
//
// Nothing in the file points at them, and no search of the file reaches
// them before the records it looks for, so the installer's payload is read
// as before.
#pragma once

#include <cstdio>

#include "platform/pm.h"

#define BoundPicturesTag "TARVEN-PICT"
#define BoundPicturesTagLength 11
#define BoundPicturesLengthDigits 10
#define BoundPictureLargest 32767
#define BoundPicturePalette 768

// The resources with the pictures bound to the file put in place of the
// built-in ones of the same id; the pictures are copied, the file may be
// closed afterwards. No file, a file without bound pictures, or one with
// any entry that does not add up gives the built-in resources unchanged.
const RESOURCES* ResourcesWithBoundPictures(const RESOURCES* builtIn, FILE* file);

// Offset of the bound pictures' first entry: the file's size when it has no
// trailer (or one whose length does not fit); -1 when the file's size
// cannot be had. Moves the file's position.
long BoundPicturesStart(FILE* file);
