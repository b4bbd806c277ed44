// One member from its header to its last byte: refusal, decoding, writing
// and the check of its CRC-32.
#pragma once

#include <cstdio>

void PrepareMember(void);
// Both decode the whole member and return 1 when its bytes match the CRC-32
// of its header (after the message when they do not); 0 also on any error.
int DecodeAndWrite(FILE* file);
int DecodeOnly(void);
