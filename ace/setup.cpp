#include "ace/setup.h"

#include <cstdlib>
#include <cstring>

#include "ace/bitinput.h"
#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/hufftables.h"
#include "ace/lz77.h"
#include "ace/messages.h"
#include "ace/output.h"
#include "ace/userbreak.h"

std::atomic<int> EngineError;
char ArchiveName[ArchiveNameSize];
unsigned char* OutputBuffer;
int FirstMember;
void* (*EngineAllocate)(size_t count, size_t size) = std::calloc;
int (*NextVolumeHook)(const char* volumeName);
void (*MemberHook)(const MemberReportRecord* report);
void (*OutputDoneHook)(FILE* file, uint32_t fileTime, uint32_t attributes);

// Zeroed, so that a member whose packed data is shorter than the bit
// buffer reads zeros rather than what the heap held.
static unsigned char* ObtainBuffer(size_t size) { return static_cast<unsigned char*>(EngineAllocate(1, size)); }

// Halves the dictionary after every failed allocation, down to the
// smallest one a member can ask for.
static int ObtainDictionary(void) {
  for (DictionaryBits = LargestDictionaryBits; DictionaryBits >= SmallestDictionaryBits; DictionaryBits--) {
    Dictionary = ObtainBuffer((size_t)1 << DictionaryBits);
    if (Dictionary) {
      // With 10 bits the dictionary has 1024 bytes and the mask is 1023, its highest valid index.
      DictionaryMask = ((uint32_t)1 << DictionaryBits) - 1;
      // Makes StartMember put DictionaryPos at 0 even in a solid archive.
      FirstMember = 1;
      return 1;
    }
  }
  DictionaryBits = 0;
  return 0;
}

int SetUpEngine(void) {
  BitBuffer = reinterpret_cast<uint32_t*>(ObtainBuffer(BitBufferSize));
  SearchBuffer = ObtainBuffer(SearchBufferSize);
  OutputBuffer = ObtainBuffer(OutputBufferSize);
  HeaderBuffer = ObtainBuffer(HeaderBufferSize);
  BuildCrc32Table();
  // The dictionary is tried last, and not at all once a buffer is missing.
  if (!BitBuffer || !SearchBuffer || !OutputBuffer || !HeaderBuffer || !ObtainDictionary()) {
    EngineError = EngineNoMemory;
    Host->ShowError("%s", NoMemoryText);
    ReleaseEngine();
    return 0;
  }
  InstallUserBreakHandler();
  return 1;
}

void ReleaseEngine(void) {
  std::free(BitBuffer);
  std::free(SearchBuffer);
  std::free(OutputBuffer);
  std::free(HeaderBuffer);
  std::free(Dictionary);
  // Null pointers make a second call harmless, as free ignores them.
  BitBuffer = nullptr;
  SearchBuffer = OutputBuffer = HeaderBuffer = Dictionary = nullptr;
}

void ResetEngine(void) {
  EngineError = EngineNoError;
  OverwriteAllChosen = 0;
  DataRemaining = 0;
  DataFlags = 0;
  HeaderResult = HeaderRead;
  ReadFailed = 0;
  ReadErrorsDeferred = 0;
  // While this is 0, RefusalOf turns down every LZ77 member, as each asks for at least 10 bits.
  DictionaryBits = 0;
  DictionaryMask = 0;
  DictionaryPos = 0;
  FirstMember = 0;
  memset(DistanceHistory, 0, sizeof DistanceHistory);
  HistoryIndex = 0;
  BlockSymbolsLeft = 0;
  RemainingSize = 0;
  ProducedCount = 0;
  ChunkTarget = 0;
  MemberMethod = 0;
  WordPos = 0;
  BitPos = 0;
  BitWindow = 0;
  BufferedBytes = 0;
  BitsOverrun = 0;
  memset(MainTable, 0, sizeof MainTable);
  memset(LengthTable, 0, sizeof LengthTable);
  memset(MainEntries, 0, sizeof MainEntries);
  memset(LengthEntries, 0, sizeof LengthEntries);
  memset(MainWidths, 0, sizeof MainWidths);
  memset(LengthWidths, 0, sizeof LengthWidths);
  memset(WidthCodeWidths, 0, sizeof WidthCodeWidths);
}
