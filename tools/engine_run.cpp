#include "tools/engine_run.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/installstate.h"
#include "platform/dos.h"
#include "platform/emu.h"
#include "tools/ace_console.h"

namespace {

// The drive that stands for the extraction directory.
constexpr char ExtractDrive = 'X';

}  // namespace

bool ShowArchiveWindow(const std::string& path, long start, long size) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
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
  SetEngineHost(&ConsoleHost);
  InstallState = StateRunning;
  AbortReason = ReasonNone;
  MemberHook = hook;
  ResetEngine();
  ExtractArchive(name.c_str(), mode);
  if (EngineError == EngineNoNextVolume) fprintf(stderr, "tarven ace: the next volume was not found\n");
  fclose(SelfFile);
  SelfFile = nullptr;
  return ConsoleErrors || EngineError ? 1 : 0;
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
