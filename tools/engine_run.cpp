#include "tools/engine_run.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/emu.h"
#include "tools/ace_console.h"
#include "tools/progress.h"

namespace {

// The drive that stands for the extraction directory.
constexpr char ExtractDrive = 'X';
constexpr uint32_t ReadOnlyAttribute = 0x01;

// Directories extracted so far, with their stored times.
std::vector<std::pair<std::string, uint32_t>> DirectoryTimes;

// A DOS date and time is the local time of the machine that stored it.
time_t LocalTime(uint32_t dos, int minute, int second) {
  std::tm local{};
  local.tm_year = static_cast<int>(dos >> 25) + 80;
  local.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
  local.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
  local.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return mktime(&local);
}

// Each conversion asks the C library, which looks at the zone's file every
// time. The members of an archive mostly share a few hours, so the start of
// the last hour is kept: within an hour whose offset is the same at both
// ends, a time is its start plus the minutes and seconds.
time_t TimeOfDos(uint32_t dos) {
  static uint32_t keptHour = UINT32_MAX;
  static time_t hourStart = -1;
  int minute = static_cast<int>((dos >> 5) & 0x3F), second = static_cast<int>(dos & 0x1F) * 2;
  if (minute > 59 || second > 59) return LocalTime(dos, minute, second);
  uint32_t hour = dos >> 11;
  if (hour != keptHour) {
    time_t start = LocalTime(dos, 0, 0);
    time_t end = LocalTime(dos, 59, 58);
    keptHour = hour;
    hourStart = (start != static_cast<time_t>(-1) && end == start + 3598) ? start : -1;
  }
  if (hourStart == static_cast<time_t>(-1)) return LocalTime(dos, minute, second);
  return hourStart + minute * 60 + second;
}

void SetTime(const std::string& path, uint32_t dos) {
  time_t when = TimeOfDos(dos);
  if (when == static_cast<time_t>(-1)) return;
  struct timeval times[2] = {{when, 0}, {when, 0}};
  utimes(path.c_str(), times);
}

// A file's time and read-only attribute, through its open stream: no path
// to look up again, and no write after it to move the time.
void StampOutput(FILE* file, uint32_t dos, uint32_t attributes) {
  int fd = fileno(file);
  time_t when = TimeOfDos(dos);
  if (when != static_cast<time_t>(-1)) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    futimens(fd, times);
  }
  struct stat status;
  if ((attributes & ReadOnlyAttribute) && fstat(fd, &status) == 0)
    fchmod(fd, status.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
}

}  // namespace

bool ShowArchiveWindow(const std::string& path, long start, long size) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  // The engine reads its window in pieces of a kilobyte; a wide stream
  // buffer turns them into few system calls.
  static char windowBuffer[1 << 16];
  setvbuf(file, windowBuffer, _IOFBF, sizeof windowBuffer);
  fseek(file, 0, SEEK_END);
  long length = ftell(file);
  if (size < 0) size = length - start;
  if (length < 0 || start < 0 || size < 0 || start + size > length || size > INT32_MAX || start > INT32_MAX) {
    fclose(file);
    return false;
  }
  if (SelfFile) fclose(SelfFile);
  SelfFile = file;
  ArchiveStart = static_cast<int32_t>(start);
  ArchiveSize = static_cast<int32_t>(size);
  return true;
}

int RunEngineOverWindow(const std::string& name, int mode, void (*hook)(const MemberReportRecord*)) {
  ConsoleErrors = 0;
  ConsoleUnanswered = 0;
  SetEngineHost(&ConsoleHost);
  InstallState = StateRunning;
  AbortReason = ReasonNone;
  MemberHook = hook;
  OutputDoneHook = mode == ModeExtract ? StampOutput : nullptr;
  ResetEngine();
  ProgressStart(mode == ModeExtract ? "extracting" : "testing", static_cast<uint64_t>(ArchiveSize));
  if (mode == ModeList) ProgressEnd();
  ExtractArchive(name.c_str(), mode);
  ProgressEnd();
  if (EngineError == EngineNoNextVolume) fprintf(stderr, "%s: the next volume was not found\n", ConsoleCommand);
  fclose(SelfFile);
  SelfFile = nullptr;
  return ConsoleErrors || ConsoleUnanswered || EngineError ? 1 : 0;
}

bool EnterDirectory(const std::string& dir, const char* who) {
  std::error_code error;
  std::filesystem::path host = std::filesystem::absolute(dir, error);
  if (!error && !std::filesystem::exists(host, error)) std::filesystem::create_directories(host, error);
  if (error || !std::filesystem::is_directory(host) || !EmuMapDrive(ExtractDrive, host.c_str())) {
    fprintf(stderr, "%s: %s is not a directory to extract into\n", who, dir.c_str());
    return false;
  }
  if (DosSetDefaultDisk(ExtractDrive - 'A' + 1) != NO_ERROR || DosSetCurrentDir("\\") != NO_ERROR) {
    fprintf(stderr, "%s: cannot make %s the current directory\n", who, dir.c_str());
    return false;
  }
  snprintf(InstallPath, sizeof InstallPath, "%s", host.c_str());
  return true;
}

// A file's stamp is set through its stream (StampOutput); a directory's
// waits for the end, since every member made in it changes its time. A
// directory member is made without data to write, so it ends as not written.
void RestoreMemberStamp(const MemberReportRecord* report) {
  if (!report->IsDirectory || report->Outcome == MemberFailed) return;
  char host[4096];
  std::string os2Path = std::string(1, ExtractDrive) + ":\\" + report->Name;
  if (EmuHostPath(os2Path.c_str(), host, sizeof host) && std::filesystem::is_directory(host))
    DirectoryTimes.emplace_back(host, report->FileTime);
}

// Deepest first does not matter: setting a directory's time changes nothing
// of its parent's.
void RestoreDirectoryTimes(void) {
  for (const auto& [path, dos] : DirectoryTimes) SetTime(path, dos);
  DirectoryTimes.clear();
}
