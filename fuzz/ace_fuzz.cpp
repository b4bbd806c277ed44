// libFuzzer target: any bytes as an archive in the installer's window,
// tested (every member decoded and checked) or extracted to nowhere.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "ace/engine.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/runtime.h"

static int ShowError(const char*, ...) {
  AbortReason = ReasonError;
  InstallState = StateAborted;
  return 1;
}
static unsigned Accept(const char*, ...) { return OverwriteYes; }
static int WriteNoLog(const char*, ...) { return 1; }
static void ShowNoProgress(void) {}
static int NoBreak(void) { return 0; }
static const EngineHost FuzzHost = {ShowError, Accept, Accept, WriteNoLog, ShowNoProgress, NoBreak, nullptr, nullptr, nullptr};

// Output goes nowhere; nothing is taken to exist, so no question is asked
// and nothing on the host is touched.
FILE* RtOpen(const char*, const char*) { return fopen("/dev/null", "wb"); }
int RtRemove(const char*) { return 0; }
int RtRmdir(const char*) { return -1; }
int RtMkdir(const char*) { return 0; }
int RtExists(const char*) { return 0; }
int RtIsDir(const char*) { return 0; }
int RtPathState(const char*) { return 0; }

// The one system value the engine asks for, the processors: two, so that
// members are decoded ahead of the writing as on most machines.
APIRET DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer, ULONG size) {
  if (first != QSV_NUMPROCESSORS || last != QSV_NUMPROCESSORS || size < sizeof(ULONG)) return ERROR_INVALID_PARAMETER;
  *static_cast<ULONG*>(buffer) = 2;
  return NO_ERROR;
}

// Goes on after a damaged member, as the tool's test does.
static void KeepGoing(const MemberReportRecord*) {
  if (EngineError == 0) InstallState = StateRunning;
}

// Writes a sound check value into every block header it can walk, so that
// mutations reach the decoder instead of ending at the first header check.
static void MendHeaderChecks(std::vector<uint8_t>& bytes) {
  BuildCrc32Table();
  size_t p = 0;
  while (p + 7 <= bytes.size()) {  // the shortest header the reader can take
    size_t length = bytes[p + 2] | (bytes[p + 3] << 8);
    if (p + 4 + length > bytes.size()) return;
    uint32_t crc = UpdateCrc32(0xFFFFFFFFu, bytes.data() + p + 4, length);
    bytes[p] = (uint8_t)crc;
    bytes[p + 1] = (uint8_t)(crc >> 8);
    uint64_t data = 0;
    if ((bytes[p + 5] & 1) && p + 11 <= bytes.size())
      data = bytes[p + 7] | (bytes[p + 8] << 8) | (bytes[p + 9] << 16) | ((uint32_t)bytes[p + 10] << 24);
    p += 4 + length + data;
  }
}

// The first byte chooses: bit 0 extract instead of test, bit 1 mend the
// header checks first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int mode = data[0] & 1 ? ModeExtract : ModeTest;
  std::vector<uint8_t> archive(data + 1, data + size);
  if (data[0] & 2) MendHeaderChecks(archive);
  SelfFile = fmemopen(archive.data(), archive.size(), "rb");
  if (!SelfFile) return 0;
  ArchiveStart = 0;
  ArchiveSize = (int32_t)archive.size();
  InstallState = StateRunning;
  MemberHook = KeepGoing;
  SetEngineHost(&FuzzHost);
  ResetEngine();
  ExtractArchive("Fuzz", mode);
  fclose(SelfFile);
  SelfFile = nullptr;
  return 0;
}
