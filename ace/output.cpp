#include "ace/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ace/blockreader.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/messages.h"
#include "core/failurereason.h"
#include "core/installercodepage.h"
#include "core/installstate.h"
#include "core/logtags.h"
#include "core/os2names.h"
#include "core/os2path.h"
#include "core/systemfiles.h"
#include "platform/runtime.h"

int OverwriteAllChosen;

// The name of the file being written, for its write error.
static const char* OpenOutputName = "";

// The stream buffer of the file being written; one output file is open at
// a time, and it is closed before the next is made.
#define OutputStreamBufferSize 65536
static char OutputStreamBuffer[OutputStreamBufferSize];

// The stored name's length: up to a zero byte inside it, and never past the
// header bytes that were kept.
static unsigned StoredNameLength(const BlockHeaderRecord* header) {
  unsigned n = header->NameLength;
  if (n > header->VariableSize) n = header->VariableSize;
  const void* zero = memchr(header->Variable, 0, n);
  return zero ? (unsigned)(static_cast<const unsigned char*>(zero) - header->Variable) : n;
}

char* BuildOutputName(char* buffer, const BlockHeaderRecord* header) {
  unsigned n = StoredNameLength(header);
  if (n > OutputNameSize - 1) n = OutputNameSize - 1;
  memcpy(buffer, header->Variable, n);
  buffer[n] = 0;
  // The system may keep its names in another code page than the
  // installer's; a letter it lacks turns into '?', which no name holds.
  MemberNameInSystemCodePage(buffer);
  return buffer;
}

static int IsSeparator(char c) { return c == '\\' || c == '/'; }

// A line break in a name would end its log record early and let the rest
// of the name pass for a record of its own, which the removal pass acts on.
static int HasControlCharacter(const char* name) {
  for (const char* p = name; *p; p++)
    if ((unsigned char)*p < 0x20) return 1;
  return 0;
}

// Only names that stay below the destination are used: no leading
// separator, no drive or other colon, no ".." component, whichever of the two
// separators the name uses, nothing that did not fit the name buffer, and no
// control characters.
static int IsPlainRelativePath(const char* name) {
  if (StoredNameLength(&BlockHeader) > OutputNameSize - 1) return 0;
  if (name[0] == 0 || IsSeparator(name[0]) || strchr(name, ':') || HasControlCharacter(name)) return 0;
  const char* component = name;
  for (const char* p = name;; p++) {
    if (*p != 0 && !IsSeparator(*p)) continue;
    if (p - component == 2 && component[0] == '.' && component[1] == '.') return 0;
    if (*p == 0) return 1;
    component = p + 1;
  }
}

// The member's full name as the log records it: one spelling, whatever the
// form of the destination ("C:\\" or "C:\\APP") and of the stored name.
static const char* RecordedName(const char* name) {
  static char full[InstallPathSize + OutputNameSize + 1];
  JoinOs2Path(InstallPath, name, full, sizeof full);
  return full;
}

// The host's own way, record first; else made and then recorded. 0 when
// made; 1 when it could not be; 2 when its record could not be written.
static int MakeDirectory(const char* name) {
  if (Host->MakeDirectory) return Host->MakeDirectory(name);
  if (RtMkdir(name) != 0) return 1;
  return Host->WriteLog(LogTagNewDir ",%s\r\n", RecordedName(name)) ? 0 : 2;
}

// Either separator makes a level, as the system takes both. The first level
// that cannot be made ends the walk: the levels below it cannot be made
// either, and one failure is one message.
void MakeParentDirectories(const char* name) {
  char prefix[OutputNameSize];
  for (const char* p = name + 1; *p; p++) {
    if (!IsSeparator(*p)) continue;
    snprintf(prefix, sizeof prefix, "%.*s", (int)(p - name), name);
    if (RtExists(prefix)) continue;
    int made = MakeDirectory(prefix);
    if (made != 0) {
      EngineError = EngineWriteError;
      if (made == 1) Host->ShowError("%s", DirectoryErrorText);
      return;
    }
  }
}

// A file the host keeps is gone from its name as a deleted one would be.
int DeleteExisting(const char* name) {
  int kept = Host->KeepReplacedFile ? Host->KeepReplacedFile(name) : -1;
  if (kept == 0) return 0;
  if (kept == 1) {
    EngineError = EngineWriteError;
    return 1;
  }
  if (kept < 0 && (RtRemove(name) == 0 || RtRmdir(name) == 0)) return 0;
  Host->ShowError("%s", AccessDeniedText);
  return 1;
}

// A directory that was there already is not this run's to record: an
// uninstall would remove it, though another product or the user made it.
static void MakeDirectoryMember(const char* name, int state) {
  if (!(state & RtPathExists)) {
    int made = MakeDirectory(name);
    if (made == 1) Host->ShowError("%s", CannotCreateDirectoryText);
    if (made == 2) EngineError = EngineWriteError;
  } else if (!(state & RtPathIsDir)) {
    Host->ShowError("%s", CannotCreateDirectoryText);
  }
}

// 1 when the existing file may be replaced and is gone; the answer All
// holds for the rest of the package.
static int MayReplace(const char* name) {
  if (!OverwriteAllChosen) {
    unsigned answer = Host->AskOverwrite(OverwriteQuestion, InstallPath, name);
    if (answer == (unsigned)OverwriteCancel) {
      EngineError = EngineStopped;
      return 0;
    }
    if (answer == (unsigned)OverwriteAll) OverwriteAllChosen = 1;
    else if (answer != (unsigned)OverwriteYes) return 0;
  }
  return DeleteExisting(name) == 0;
}

// A name OS/2 would take for a device or cut short, and a file of the
// system (a package made to replace CONFIG.SYS, or the log with every
// earlier installation in it), are refused before anything is written.
static int IsRefusedName(const char* name, const char* recorded) {
  static char lacking[96];
  const char* why = nullptr;
  if (InstallerTextCodePage != SystemTextCodePage && strchr(name, '?')) {
    snprintf(lacking, sizeof lacking, "the system's code page %u has no letter for a character of its name",
             SystemTextCodePage);
    why = lacking;
  }
  if (!why) why = NameFault(name);
  if (!why && IsSystemFile(recorded)) why = "it is a file of the system, which no installation replaces";
  if (!why) return 0;
  Host->ShowError(RefusedNameText, recorded, why);
  return 1;
}

FILE* CreateOutput(const char* name, unsigned attributes) {
  int isDirectory = (attributes & AttributeDirectory) != 0;
  errno = 0;  // a refusal below that is no failed call carries no reason of an earlier one
  if (!IsPlainRelativePath(name)) {
    Host->ShowError("%s", isDirectory ? CannotCreateDirectoryText : CannotCreateFileText);
    return nullptr;
  }
  // Its full name, made once: the check and the record both use it.
  char recorded[InstallPathSize + OutputNameSize + 1];
  JoinOs2Path(InstallPath, name, recorded, sizeof recorded);
  if (IsRefusedName(name, recorded)) return nullptr;
  // One look at the name tells whether it exists and whether the
  // directories above it do; only when they do not is each level looked at.
  int state = RtPathState(name);
  if (!(state & RtPathParentIsDir)) MakeParentDirectories(name);
  if (EngineError) return nullptr;
  if (isDirectory) {
    MakeDirectoryMember(name, state);
    return nullptr;
  }
  if ((state & RtPathExists) && !MayReplace(name)) return nullptr;
  // The record goes first: a file that is made must be named in the log,
  // while a record whose file never came is passed over by the removal.
  if (!Host->WriteLog(LogTagFileInst ",%s\r\n", recorded)) {
    EngineError = EngineWriteError;
    return nullptr;
  }
  FILE* file = RtOpen(name, "wb");
  if (!file) {
    Host->ShowError("%s", CannotCreateFileText);
    return nullptr;
  }
  OpenOutputName = name;
  if (Host->FileCreated) Host->FileCreated(name);
  // The decoder hands over less than 2 KB at a time; a larger stream buffer
  // spares a system call for every other chunk. Should it be refused, the
  // stream's own buffering stays.
  setvbuf(file, OutputStreamBuffer, _IOFBF, sizeof OutputStreamBuffer);
  return file;
}

void ReportWriteError(int error) {
  char file[InstallPathSize + OutputNameSize + 1];
  if (InstallPath[0]) snprintf(file, sizeof file, "%s\\%s", InstallPath, OpenOutputName);
  else snprintf(file, sizeof file, "%s", OpenOutputName);
  Host->ShowError(WriteErrorText, file, FailureReason(error));
  EngineError = EngineWriteError;
}
