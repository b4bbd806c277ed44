// Pixels of the program's resources in the toolkit's order: the resources
// hold palette indexes in rows from the bottom up, the toolkit wants RGB(A)
// bytes in rows from the top down.
#pragma once

#include <vector>

#include "platform/pm.h"

// cx * cy * 3 bytes; empty when the bitmap has no pixels or no palette, or is
// not 8 bits per pixel (the only depth resources use).
std::vector<unsigned char> GuiBitmapPixels(const BITMAPRES& bitmap);

// cx * cy * 4 bytes, palette index 0 fully transparent; empty without pixels.
std::vector<unsigned char> GuiPointerPixels(const POINTERRES& pointer);
