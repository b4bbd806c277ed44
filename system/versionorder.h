// The order of product versions, by one rule: a version is a run of digit
// and non-digit parts; digit parts compare as numbers ("1.10" after "1.9"),
// other parts, and a digit part against another, as text; a missing part is
// smaller, except that missing trailing ".0" parts are equal ("5.4" is
// "5.4.0", "1.0" comes before "1.0b").
#pragma once

// Below 0 when a comes before b, 0 when they are the same version, above 0
// when a comes after b.
int CompareVersions(const char* a, const char* b);
