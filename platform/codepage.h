// Texts and names in an OS/2 code page, and their UTF-8 on the host. Code
// page NoCodePage is none at all: bytes above 127 stand for themselves and
// only the ASCII letters have a case.
#pragma once

#include <cstddef>
#include <string>

#define NoCodePage 0
#define DefaultCodePage 850
// "437, 850, 852, 857, 860, 863, 865 and 866"
#define KnownCodePagesText "437, 850, 852, 857, 860, 863, 865 and 866"

// Whether the code page is one of the known ones.
int IsKnownCodePage(unsigned codePage);

// The byte in capitals as codePage files it: ASCII letters always, the
// code page's letters whose capital it holds.
char CodePageCapital(char byte, unsigned codePage);

// The whole text in capitals, as CodePageCapital gives each byte.
std::string CodePageCapitals(std::string text, unsigned codePage);

// The character (a Unicode code point) of byte in codePage; 0xFFFD where
// the page has none. Under NoCodePage a byte above 127 has none either.
unsigned CodePageCharacter(unsigned char byte, unsigned codePage);

// The byte of character in codePage; 0 when the page lacks it.
int CodePageByte(unsigned character, unsigned codePage, unsigned char* byte);

// One character of UTF-8 at text (length bytes left): its code point, the
// bytes it takes in *taken (at least 1); 0xFFFD for a malformed sequence.
unsigned NextUtf8Character(const char* text, size_t length, size_t* taken);

// Writes character's UTF-8 to out (4 bytes at most); the count written.
size_t PutUtf8Character(unsigned character, char* out);

// text (length bytes of UTF-8) in codePage into out (size bytes, with a
// zero at its end): the length written; -1 when a character is not in the
// page (*badAt, when given, is then its offset in text) or out is too
// small (*badAt is length).
long Utf8ToCodePage(const char* text, size_t length, unsigned codePage, char* out, size_t size,
                    size_t* badAt);

// text (zero-ended) from one code page into another, in place: the count of
// characters the other page lacks, each left as '?'. Nothing changes when
// either is NoCodePage or both are one.
int RecodeText(char* text, unsigned from, unsigned to);

// length bytes in codePage as UTF-8 into out (size bytes, with a zero at
// its end); a byte the page has no character for is U+FFFD. The length
// written; -1 when out is too small.
long CodePageToUtf8(const char* bytes, size_t length, unsigned codePage, char* out, size_t size);

// The same for a whole text; under NoCodePage the bytes as they are.
std::string CodePageTextToUtf8(const std::string& text, unsigned codePage);
