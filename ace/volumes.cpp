// Members that go on in the next volume of a multi-volume archive.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "ace/messages.h"
#include "core/archivewindow.h"

// The volume number an extension stands for: three digits, or a letter and
// two digits (C00 is volume 0 of the continuation); anything else is -1.
static int VolumeNumberOf(const char* extension) {
  if (strlen(extension) != 3) return -1;
  int digits = isdigit((unsigned char)extension[0]) ? 3 : 2;
  const char* number = extension + 3 - digits;
  for (int k = 0; k < digits; k++)
    if (!isdigit((unsigned char)number[k])) return -1;
  return atoi(number);
}

void NextVolumeName(const char* name, char* next, unsigned size) {
  const char* period = strrchr(name, '.');
  int stem = period ? (int)(period - name) : (int)strlen(name);
  int number = (period ? VolumeNumberOf(period + 1) : -1) + 1;
  if (number < 100) snprintf(next, size, "%.*s.C%02d", stem, name, number);
  else snprintf(next, size, "%.*s.%03d", stem, name, number);
}

// Asks until the volume is there or the user declines.
static int ReachVolume(const char* volume) {
  while (!NextVolumeHook(volume)) {
    unsigned answer = Host->AskNextVolume(NextVolumeQuestion, volume);
    if (answer != (unsigned)OverwriteYes && answer != (unsigned)OverwriteAll) {
      EngineError = EngineNoNextVolume;
      return 0;
    }
  }
  return 1;
}

int ContinueInNextVolume(void) {
  char volume[ArchiveNameSize];
  ArchiveClose(0);
  NextVolumeName(ArchiveName, volume, sizeof volume);
  if (!NextVolumeHook) {
    // The installer's archive is a single volume: a member that goes on is damage.
    Host->ShowError(InvalidArchiveText, ArchiveName);
    EngineError = EngineVolumeUnreadable;
    return 0;
  }
  if (!ReachVolume(volume)) return 0;
  snprintf(ArchiveName, sizeof ArchiveName, "%s", volume);
  if (!OpenArchive()) {
    EngineError = EngineVolumeUnreadable;
    return 0;
  }
  if (!ReadBlockHeader() || BlockHeader.Type != BlockFile) {
    Host->ShowError(InvalidArchiveText, ArchiveName);
    EngineError = EngineReadError;
    return 0;
  }
  return 1;
}
