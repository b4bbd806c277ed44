// The engine's entry and its member loop.
#include <cerrno>
#include <cstring>

#include "ace/blockreader.h"
#include "ace/decodeahead.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/member.h"
#include "ace/messages.h"
#include "ace/output.h"
#include "ace/setup.h"
#include "core/archivewindow.h"
#include "core/installstate.h"
#include "platform/runtime.h"

static char OutputName[OutputNameSize];

static void FormArchiveName(const char* name) {
  const char* last = name;
  for (const char* p = name; *p; p++)
    if (*p == '\\' || *p == '/') last = p + 1;
  snprintf(ArchiveName, sizeof ArchiveName, "%s%s", name, strchr(last, '.') ? "" : ".ACE");
}

static void Report(int outcome) {
  if (!MemberHook) return;
  const BlockHeaderRecord& h = BlockHeader;
  MemberReportRecord report = {OutputName, h.PackedSize, h.UnpackedSize, h.FileCrc, h.Method,
                               (h.Attributes & AttributeDirectory) != 0, outcome, h.FileTime, h.Attributes};
  MemberHook(&report);
}

// A member's data that goes on in later volumes is passed over volume by volume.
static void PassOverContinuedData(void) {
  if (!(BlockHeader.Flags & FlagContinued)) return;
  while (ReadPackedData(SearchBuffer, SearchBufferSize) > 0) {
  }
}

// A file not written is still decoded in a solid archive, so that the shared
// dictionary stays in step with the archive, and when it goes on in the next
// volume, so that the member loop goes on behind it there.
static int ExtractMember(void) {
  // A member marked as a directory that carries bytes would make a
  // directory and lose its data without a word: no archive is made so.
  if ((BlockHeader.Attributes & AttributeDirectory) && BlockHeader.UnpackedSize > 0) {
    Host->ShowError(InvalidArchiveText, ArchiveName);
    EngineError = EngineReadError;
    return MemberFailed;
  }
  FILE* file = CreateOutput(OutputName, BlockHeader.Attributes);
  if (!file) {
    int mustDecode = ArchiveInfo.Solid || (BlockHeader.Flags & FlagContinued);
    if (!mustDecode) DropDecodedAhead();
    else if (!DecodeOnly()) return MemberFailed;
    return EngineError ? MemberFailed : MemberNotWritten;
  }
  int sound = DecodeAndWrite(file);
  if (sound && OutputDoneHook) {
    errno = 0;
    if (fflush(file) != 0) {
      ReportWriteError(errno);
      sound = 0;
    } else {
      OutputDoneHook(file, BlockHeader.FileTime, BlockHeader.Attributes);
    }
  }
  errno = 0;
  if (fclose(file) != 0 && sound) {
    ReportWriteError(errno);
    sound = 0;
  }
  if (!sound) RtRemove(OutputName);
  return sound ? MemberPassed : MemberFailed;
}

static int TestMember(void) { return DecodeOnly() ? MemberPassed : MemberFailed; }

// The loop ends at the archive's end; bytes that do not make a header are
// damage and said so, so that a cut or damaged archive never passes for a
// complete one. The header may have been read already, while the member
// before was being finished.
static int NextFileHeader(void) {
  while (EngineError == 0 && !CheckUserBreak()) {
    int read;
    if (!TakeHeaderReadAhead(&read)) read = ReadBlockHeader();
    if (!read) {
      if (HeaderResult == HeaderDamaged) Host->ShowError(InvalidArchiveText, ArchiveName);
      return 0;
    }
    if (BlockHeader.Type == BlockFile) return 1;
  }
  return 0;
}

static void ExtractMembers(int mode) {
  if (mode == ModeExtract) PrepareDecodingAhead();
  while (NextFileHeader()) {
    if (mode == ModeExtract) DecodeAhead();
    if (InstallState == StateAborted) return;
    FilesDone++;
    Host->ReportProgress();
    BuildOutputName(OutputName, &BlockHeader);
    if (mode == ModeList) {
      Report(MemberListed);
      PassOverContinuedData();
      continue;
    }
    if (DecodingAhead()) TellMemberStart();
    else PrepareMember();
    if (EngineError) {
      Report(MemberFailed);
      continue;
    }
    Report(mode == ModeTest ? TestMember() : ExtractMember());
  }
}

void ExtractArchive(const char* name, int mode) {
  if (!SetUpEngine()) return;
  FormArchiveName(name);
  if (OpenArchive()) {
    // Later volumes are reached only through a member that goes on into them.
    if (ArchiveInfo.VolumeNumber != 0) Host->ShowError(InvalidArchiveText, ArchiveName);
    else if (mode != ModeOpen) ExtractMembers(mode);
    StopDecodingAhead();
    ArchiveClose(0);
  }
  ReleaseEngine();
}
