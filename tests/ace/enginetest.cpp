/*
 * Gives each engine test a fresh scratch directory as its current directory and feeds the engine
 * an archive through the global SelfFile stream. SetUp resets the shared engine and installer
 * state, then Run or RunFailing opens the stream, sets the archive window and extracts
 * synchronously, so results can be checked once they return. Each run closes the stream of the run
 * before, and TearDown closes the last. The free functions at the end inspect or prepare files,
 * with relative paths resolved in the scratch directory.
 */
#include "tests/ace/enginetest.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ace/engine.h"
#include "core/installstate.h"
#include "tests/ace/fakes.h"

void EngineTest::SetUp() {
  ResetFakes();
  char pattern[] = "/tmp/test_ace.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  Root = pattern;
  FakeRoot = Root;
  Dir = Root + "/stage/dest";
  std::filesystem::create_directories(Dir);
  // Saved before the change of directory, so that TearDown can leave the scratch tree before
  // deleting it.
  Home = std::filesystem::current_path().string();
  std::filesystem::current_path(Dir);
  InstallState = StateRunning;
  AbortReason = ReasonNone;
  FilesDone = 0;
  WizardWindow = 0;
  snprintf(InstallPath, sizeof InstallPath, "C:\\APPS");
  NextVolumeHook = nullptr;
  MemberHook = nullptr;
}

void EngineTest::TearDown() {
  if (SelfFile) fclose(SelfFile);
  SelfFile = nullptr;
  std::filesystem::current_path(Home);
  std::filesystem::remove_all(Root);
  FakeRoot = "/nonexistent";
}

std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), dir).string());
  // Directory iteration has no fixed order; sorting makes lists from two runs comparable.
  std::sort(files.begin(), files.end());
  return files;
}

// The archive window is set; the rest is the worker's start of a package.
static void ExtractAsTheWorkerDoes(int mode) {
  FilesDone = 0;
  ResetEngine();
  ExtractArchive("Installer", mode);
}

void EngineTest::Run(const std::string& archive, int mode, const std::string& prefix) {
  if (SelfFile) fclose(SelfFile);
  SelfFile = tmpfile();
  ASSERT_NE(SelfFile, nullptr);
  std::string whole = prefix + archive + "trailing bytes of the next record";
  fwrite(whole.data(), 1, whole.size(), SelfFile);
  // The window leaves out both the prefix and the trailing bytes: a 3-byte prefix and a 100-byte
  // archive give start 3 and size 100.
  ArchiveStart = (int32_t)prefix.size();
  ArchiveSize = (int32_t)archive.size();
  ExtractAsTheWorkerDoes(mode);
}

namespace {
// Reads starting in [FailFrom, FailTo) fail; a failed read leaves Pos alone, so only a seek gets
// past the range.
struct FailingFile {
  std::string Bytes;
  size_t FailFrom, FailTo;
  size_t Pos = 0;
};

ssize_t FailingRead(void* cookie, char* buffer, size_t size) {
  FailingFile* f = static_cast<FailingFile*>(cookie);
  if (f->Pos >= f->FailFrom && f->Pos < f->FailTo) {
    errno = EIO;
    return -1;
  }
  // A read starting before FailFrom is cut there: with FailFrom 10000, 4096 bytes asked at 8192
  // yield 1808, and the next read fails.
  size_t end = f->Pos < f->FailFrom ? std::min(f->Bytes.size(), f->FailFrom) : f->Bytes.size();
  size_t n = std::min(size, end > f->Pos ? end - f->Pos : 0);
  memcpy(buffer, f->Bytes.data() + f->Pos, n);
  f->Pos += n;
  return (ssize_t)n;
}

int FailingSeek(void* cookie, off64_t* offset, int whence) {
  FailingFile* f = static_cast<FailingFile*>(cookie);
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off64_t)f->Pos : (off64_t)f->Bytes.size();
  // The stream library expects the resulting absolute position back through offset.
  f->Pos = (size_t)(base + *offset);
  *offset = (off64_t)f->Pos;
  return 0;
}

// The stream owns its FailingFile, so fclose frees it.
int FailingClose(void* cookie) {
  delete static_cast<FailingFile*>(cookie);
  return 0;
}
}  // namespace

void EngineTest::RunFailing(const std::string& archive, size_t failFrom, size_t failTo, int mode) {
  if (SelfFile) fclose(SelfFile);
  FailingFile* file = new FailingFile{archive, failFrom, failTo};
  SelfFile = fopencookie(file, "rb", cookie_io_functions_t{FailingRead, nullptr, FailingSeek, FailingClose});
  ASSERT_NE(SelfFile, nullptr);
  ArchiveStart = 0;
  ArchiveSize = (int32_t)archive.size();
  ExtractAsTheWorkerDoes(mode);
}

// A missing file reads as an empty string; HostExists tells the two apart.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool HostExists(const std::string& path) { return std::filesystem::exists(path); }

std::string FixturePath(const std::string& name) { return std::string(TEST_DATA) + "/ace/" + name; }

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // Ends as the length of the common prefix, which is the shorter size when one string begins the
  // other.
  size_t k = 0;
  while (k < actual.size() && k < expected.size() && actual[k] == expected[k]) k++;
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected; first difference at " << k;
}
