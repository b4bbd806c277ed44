#include "ace/bitinput.h"

#include <bit>

#include "ace/blockreader.h"

uint32_t* BitBuffer;
int16_t WordPos;
uint16_t BitPos;
uint32_t BitWindow;
uint32_t BufferedBytes;
int BitsOverrun;

// The stream's words are little-endian whatever the host is.
static void WordsFromLittleEndian(uint32_t* words, unsigned count) {
  if constexpr (std::endian::native == std::endian::big)
    for (unsigned i = 0; i < count; i++) {
      uint32_t w = words[i];
      words[i] = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    }
}

// Bytes the member does not have leave the buffer as it was. A sound stream
// never reads them, since the decoder stops by counting its output; a
// damaged one is caught when it takes bits beyond the member's data, before
// it can spin out garbage up to a claimed size of gigabytes.
void StartBitInput(void) {
  BufferedBytes = ReadPackedData(reinterpret_cast<unsigned char*>(BitBuffer), BitBufferWords * 4);
  WordsFromLittleEndian(BitBuffer, BitBufferWords);
  WordPos = 0;
  BitPos = 0;
  BitsOverrun = 0;
  BitWindow = BitBuffer[0];
}

// Keeps the two words the window may still need and reads the rest anew.
void RefillBitBuffer(void) {
  WordPos = (int16_t)(WordPos - RefillWordPos);
  BitBuffer[0] = BitBuffer[RefillWordPos];
  BitBuffer[1] = BitBuffer[RefillWordPos + 1];
  uint32_t kept = BufferedBytes > RefillWordPos * 4 ? BufferedBytes - RefillWordPos * 4 : 0;
  BufferedBytes = kept + ReadPackedData(reinterpret_cast<unsigned char*>(BitBuffer + 2), (BitBufferWords - 2) * 4);
  WordsFromLittleEndian(BitBuffer + 2, BitBufferWords - 2);
}
