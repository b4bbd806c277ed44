// The fault plan of the emulated system, and the replacing copy and the
// flush to disk that the installer leans on when it replaces a file.
#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

// The errno value a control-program result stands for, 0 for success.
int ErrnoOf(APIRET rc) {
  switch (rc) {
    case NO_ERROR: return 0;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_FAULT: return EIO;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return -static_cast<int>(rc);
  }
}

class Faults : public TempSystem {
 protected:
  void TearDown() override {
    EmuFailCall(EmuCallOpen, 0, 0);
    TempSystem::TearDown();
  }
  fs::path C(const std::string& below) const { return Drive('C') / below; }
  // A name of its own for every call.
  std::string Fresh(const char* stem) { return "C:\\" + std::string(stem) + std::to_string(++serial); }
  int serial = 0;
};

// Each kind, by one call that makes one call of that kind: 0 when it
// succeeded, else the errno value it failed with. (A stream's writes and
// closes are below.)
TEST_F(Faults, TheNthCallOfAKindFailsWithTheChosenError) {
  struct Case {
    const char* what;
    EmuCallKind kind;
    std::function<int()> call;
  } cases[] = {
      {"open", EmuCallOpen,
       [&] {
         errno = 0;
         FILE* file = RtOpen(Fresh("open").c_str(), "wb");
         if (!file) return errno;
         fclose(file);
         return 0;
       }},
      {"flush", EmuCallFlush,
       [&] {
         FILE* file = RtOpen("C:\\flush.bin", "ab");
         fputs("x", file);
         errno = 0;
         int result = RtCommit(file) == 0 ? 0 : errno;
         fclose(file);
         return result;
       }},
      {"move", EmuCallMove,
       [&] {
         std::string from = Fresh("move");
         WriteHostFile(C(from.substr(3)), "m");
         return ErrnoOf(DosMove(from.c_str(), (from + "b").c_str()));
       }},
      {"copy", EmuCallCopy,
       [&] {
         std::string from = Fresh("copy");
         WriteHostFile(C(from.substr(3)), "c");
         return ErrnoOf(DosCopy(from.c_str(), (from + "b").c_str(), 0));
       }},
      {"delete", EmuCallDelete,
       [&] {
         std::string name = Fresh("delete");
         WriteHostFile(C(name.substr(3)), "d");
         return ErrnoOf(DosDelete(name.c_str()));
       }},
      {"mkdir", EmuCallMakeDir, [&] { return ErrnoOf(DosCreateDir(Fresh("dir").c_str(), nullptr)); }},
  };
  for (const Case& c : cases) {
    for (int error : {ENOSPC, EIO, EACCES}) {
      EmuFailCall(c.kind, 2, error);
      EXPECT_EQ(c.call(), 0) << c.what << ": the first call";
      EXPECT_EQ(c.call(), error) << c.what << ": the second call";
      EXPECT_EQ(c.call(), 0) << c.what << ": only the one call fails";
      EXPECT_EQ(EmuCallCount(c.kind), 3u) << c.what;
    }
  }
}

// A stream's bytes go to the file when it writes out its buffer; the write
// that fails shows as the stream's error, and the close is a call of its own.
TEST_F(Faults, StreamWritesAndClosesFail) {
  EmuFailCall(EmuCallWrite, 2, ENOSPC);
  FILE* file = RtOpen("C:\\stream.bin", "wb");
  ASSERT_NE(file, nullptr);
  fputs("first", file);
  EXPECT_EQ(fflush(file), 0);
  fputs("second", file);
  errno = 0;
  EXPECT_EQ(fflush(file), EOF);
  EXPECT_EQ(errno, ENOSPC);
  fclose(file);
  EXPECT_EQ(ReadHostFile(C("stream.bin")), "first");

  EmuFailCall(EmuCallClose, 1, EIO);
  file = RtOpen("C:\\closed.bin", "wb");
  fputs("kept", file);
  errno = 0;
  EXPECT_EQ(fclose(file), EOF);
  EXPECT_EQ(errno, EIO);
}

// A kill takes what the streams still buffer with it.
TEST_F(Faults, KillEndsTheProcessAtTheCallWithoutFlushing) {
  EXPECT_EXIT(
      {
        FILE* file = RtOpen("C:\\buffered.txt", "wb");
        fputs("never written", file);
        EmuFailCall(EmuCallDelete, 1, 0);
        DosDelete("C:\\CONFIG.SYS");
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadHostFile(C("buffered.txt")), "");
  EXPECT_TRUE(fs::exists(C("CONFIG.SYS")));  // the call itself was not made
}

TEST_F(Faults, CopyReplacesOnlyWhenAskedAndNeverInPart) {
  WriteHostFile(C("source.txt"), "new contents");
  WriteHostFile(C("target.txt"), "old contents");
  fs::create_directory(C("dir"));
  struct Case {
    const char* what;
    const char* source;
    const char* target;
    ULONG options;
    APIRET rc;
  } cases[] = {
      {"to a new name", "C:\\source.txt", "C:\\copy.txt", 0, NO_ERROR},
      {"over a file, not asked to", "C:\\source.txt", "C:\\target.txt", 0, ERROR_ACCESS_DENIED},
      {"from a missing file", "C:\\missing.txt", "C:\\x.txt", DCPY_EXISTING, ERROR_FILE_NOT_FOUND},
      {"from a directory", "C:\\dir", "C:\\x.txt", DCPY_EXISTING, ERROR_ACCESS_DENIED},
      {"onto a directory", "C:\\source.txt", "C:\\dir", DCPY_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) EXPECT_EQ(DosCopy(c.source, c.target, c.options), c.rc) << c.what;
  EXPECT_EQ(ReadHostFile(C("copy.txt")), "new contents");
  EXPECT_EQ(ReadHostFile(C("target.txt")), "old contents");

  EmuFailCall(EmuCallCopy, 1, ENOSPC);
  EXPECT_EQ(DosCopy("C:\\source.txt", "C:\\target.txt", DCPY_EXISTING), (APIRET)ERROR_DISK_FULL);
  EXPECT_EQ(ReadHostFile(C("target.txt")), "old contents");
  EXPECT_EQ(DosCopy("C:\\source.txt", "C:\\target.txt", DCPY_EXISTING), (APIRET)NO_ERROR);
  EXPECT_EQ(ReadHostFile(C("target.txt")), "new contents");
  // No temporary file stays beside the target.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Drive('C'))) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CONFIG.SYS", "OS2", "copy.txt", "dir", "source.txt", "target.txt"}));
}

TEST_F(Faults, CommitAndSetSizeOfAWritingStream) {
  FILE* file = RtOpen("C:\\sized.txt", "ab");
  ASSERT_NE(file, nullptr);
  fputs("0123456789", file);
  EXPECT_EQ(RtCommit(file), 0);
  EXPECT_EQ(ReadHostFile(C("sized.txt")), "0123456789");
  EXPECT_EQ(RtSetSize(file, 4), 0);
  fputs("+", file);
  fclose(file);
  EXPECT_EQ(ReadHostFile(C("sized.txt")), "0123+");
}

}  // namespace

namespace {

// What each form of power cut leaves of a file written after the system was
// last synced and never synced itself: nothing, its name without its data,
// or all of it.
TEST_F(Faults, APowerCutLeavesWhatItsFormSays) {
  struct Case {
    int form;
    bool exists;
    const char* bytes;
  } cases[] = {
      {EmuCutKeepsNothingUnsynced, false, ""},
      {EmuCutKeepsUnsyncedNames, true, ""},
      {EmuCutKeepsEverything, true, "data"},
  };
  for (const Case& c : cases) {
    fs::remove(C("A.TXT"));
    std::ofstream(C("B.TXT")) << "b";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      EmuPowerCutAt(50, c.form);
      FILE* written = RtOpen("C:\\A.TXT", "wb");
      if (!written || fputs("data", written) < 0 || fclose(written) != 0) _exit(1);
      for (;;) {  // counted calls until the cut ends the process
        FILE* other = RtOpen("C:\\B.TXT", "rb");
        if (!other) _exit(2);
        fclose(other);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.form;
    EXPECT_EQ(fs::exists(C("A.TXT")), c.exists) << c.form;
    if (c.exists) {
      std::ifstream in(C("A.TXT"));
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(bytes, c.bytes) << c.form;
    }
  }
}

}  // namespace
