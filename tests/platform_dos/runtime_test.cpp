// The runtime over OS/2 paths: stream modes and indications, the program's
// own file, threads and exit.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/display/transcript.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "testsystem.h"

namespace {

// These tests call the runtime with OS/2 paths and compare the outcome with the host files behind
// them. A file is usually written from the host side, opened or removed through the runtime in
// another letter case, and then looked at again from the host side. The thread tests share one
// atomic value that is cleared before a thread starts and polled afterwards. The exit tests run
// functions that end the process, so these run in a death-test child while the parent checks the
// exit code and what was left on disk.
class Runtime : public TempSystem {
 protected:
  fs::path C(const std::string& below) const { return Drive('C') / below; }
};

TEST_F(Runtime, ModesCreateTruncateAppendAndUpdate) {
  WriteHostFile(C("Data.bin"), "0123456789");
  struct Case {
    const char* mode;
    const char* write;
    const char* after;
  } cases[] = {
      {"wb", "new", "new"},
      {"ab", "+tail", "0123456789+tail"},
      {"r+b", "AB", "AB23456789"},
  };
  for (const Case& c : cases) {
    // Every case starts from the same ten bytes, so one mode's result can't carry over to the
    // next. With "r+b" only the first two bytes are replaced: "0123456789" becomes "AB23456789".
    WriteHostFile(C("Data.bin"), "0123456789");
    FILE* file = RtOpen("c:\\DATA.BIN", c.mode);
    ASSERT_NE(file, nullptr) << c.mode;
    fputs(c.write, file);
    EXPECT_EQ(fclose(file), 0);
    EXPECT_EQ(ReadHostFile(C("Data.bin")), c.after) << c.mode;
  }
  // The ".." is resolved before the file is made, and the new file keeps the spelling it was
  // given.
  FILE* made = RtOpen("C:\\Apps\\..\\New.Txt", "wb");
  ASSERT_NE(made, nullptr);
  fclose(made);
  EXPECT_TRUE(fs::exists(C("New.Txt")));
}

TEST_F(Runtime, OpenFailuresSetErrno) {
  struct Case {
    const char* path;
    const char* mode;
    int error;
  } cases[] = {
      {"C:\\missing.txt", "rb", ENOENT},
      {"C:\\missing.txt", "r+b", ENOENT},
      {"C:\\no\\dir\\file.txt", "wb", ENOENT},
      {"C:\\OS2", "rb", EISDIR},
      {"C:\\OS2", "wb", EISDIR},
      {"C:\\", "rb", EISDIR},
      {"C:\\CONFIG.SYS", "r", EINVAL},  // text modes are not offered
      {"C:\\CONFIG.SYS", "rt", EINVAL},
      {"Y:\\file", "wb", ENOENT},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the error of the case before could pass for this one.
    errno = 0;
    EXPECT_EQ(RtOpen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
    EXPECT_EQ(errno, c.error) << c.path << " " << c.mode;
  }
  // Neither "rb" nor "r+b" may create the file it fails to find.
  EXPECT_FALSE(fs::exists(C("missing.txt")));
}

TEST_F(Runtime, StreamsGiveEndOfFileAndErrorIndications) {
  WriteHostFile(C("Five.bin"), "12345");
  FILE* file = RtOpen("C:\\five.bin", "rb");
  ASSERT_NE(file, nullptr);
  char buffer[8];
  // Eight bytes are asked of a file of five: the short count sets end-of-file but is no error.
  EXPECT_EQ(fread(buffer, 1, 8, file), 5u);
  EXPECT_NE(feof(file), 0);
  EXPECT_EQ(ferror(file), 0);
  // Two back from the end of five bytes is offset 3, where the '4' stands.
  ASSERT_EQ(fseek(file, -2, SEEK_END), 0);
  EXPECT_EQ(ftell(file), 3);
  EXPECT_EQ(feof(file), 0);  // a seek clears end-of-file
  EXPECT_EQ(fgetc(file), '4');
  EXPECT_EQ(fputc('x', file), EOF);  // a read-only stream refuses writes
  EXPECT_NE(ferror(file), 0);
  fclose(file);
  EXPECT_EQ(ReadHostFile(C("Five.bin")), "12345");
}

// A skip lands where fseek from the current place would, whether it stays
// inside what the stream has read ahead (16 bytes here), ends right at its
// end, goes past it or behind the file, goes back, or starts on a byte put
// back with ungetc.
TEST_F(Runtime, SkipAheadLandsWhereASeekWould) {
  std::string bytes(100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)('0' + i % 64);
  WriteHostFile(C("Hundred.bin"), bytes);
  struct Case {
    int readFirst;
    int putBack;  // a byte ungetc puts back after the reads, or EOF
    long skip;
    long at;      // where the stream is after the skip
  } cases[] = {
      {3, EOF, 5, 8},     {3, EOF, 13, 16},  {3, EOF, 14, 17}, {0, EOF, 40, 40},
      {3, EOF, 0, 3},     {3, EOF, -2, 1},   {3, EOF, 200, 203}, {100, EOF, -1, 99},
      {3, 'x', 1, 3},     {3, 'x', 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "read " << c.readFirst << ", skip " << c.skip);
    FILE* file = RtOpen("C:\\HUNDRED.BIN", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[16];
    setvbuf(file, buffer, _IOFBF, sizeof buffer);
    for (int i = 0; i < c.readFirst; ++i) ASSERT_NE(fgetc(file), EOF);
    if (c.putBack != EOF) ungetc(c.putBack, file);
    EXPECT_EQ(RtSkipAhead(file, c.skip), 0);
    EXPECT_EQ(ftell(file), c.at);
    EXPECT_EQ(fgetc(file), c.at < 100 ? bytes[c.at] : EOF);
    fclose(file);
  }
}

TEST_F(Runtime, ProgramOpensItsOwnFileReadOnly) {
  const char* self = RtProgramName();
  ASSERT_EQ(self[0], '/');
  EXPECT_EQ(fs::path(self), fs::canonical("/proc/self/exe"));
  FILE* file = RtOpen(self, "rb");
  ASSERT_NE(file, nullptr);
  char magic[4];
  ASSERT_EQ(fread(magic, 1, 4, file), 4u);
  EXPECT_EQ(std::memcmp(magic, "\x7f" "ELF", 4), 0);
  fclose(file);
  // Taken before the refused opens, so that the comparison at the end shows that "wb" did not
  // truncate the program.
  auto size = fs::file_size(self);
  for (const char* mode : {"wb", "ab", "r+b"}) {
    errno = 0;
    EXPECT_EQ(RtOpen(self, mode), nullptr) << mode;
    EXPECT_EQ(errno, EACCES) << mode;
  }
  EXPECT_EQ(fs::file_size(self), size);
}

TEST_F(Runtime, FileAndDirectoryOperations) {
  EXPECT_EQ(RtMkdir("C:\\Tree"), 0);
  // The same name in another letter case counts as existing already.
  EXPECT_EQ(RtMkdir("C:\\tree"), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(RtIsDir("c:\\TREE"), 1);
  EXPECT_EQ(RtExists("c:\\TREE"), 1);
  WriteHostFile(C("Tree/Leaf.txt"), "x");
  EXPECT_EQ(RtIsDir("C:\\tree\\leaf.txt"), 0);
  EXPECT_EQ(RtExists("C:\\tree\\leaf.txt"), 1);
  EXPECT_EQ(RtRmdir("C:\\tree"), -1);  // not empty
  EXPECT_EQ(RtRemove("C:\\tree"), -1);  // a directory is not a file
  EXPECT_EQ(RtRemove("C:\\tree\\LEAF.TXT"), 0);
  EXPECT_EQ(RtRemove("C:\\tree\\leaf.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(RtExists("C:\\tree\\leaf.txt"), 0);
  EXPECT_EQ(RtRmdir("C:\\tree"), 0);
  EXPECT_EQ(RtExists("C:\\tree"), 0);
}

// A look at a path and the opening that follows it see whatever the system
// changed in between, and a look at one path tells nothing of another.
TEST_F(Runtime, OpenAfterALookSeesTheChangesBetween) {
  struct Case {
    const char* look;
    void (*change)();
    const char* open;
    const char* made;  // below C:, as the host spells it
  } cases[] = {
      {"C:\\New\\File.txt", [] { ASSERT_EQ(DosCreateDir("C:\\New", nullptr), NO_ERROR); }, "C:\\New\\File.txt",
       "New/File.txt"},
      {"File.txt", [] { ASSERT_EQ(DosSetCurrentDir("C:\\Sub"), NO_ERROR); }, "File.txt", "Sub/File.txt"},
      {"C:\\old.txt", [] { ASSERT_EQ(DosDelete("C:\\OLD.TXT"), NO_ERROR); }, "C:\\old.txt", "old.txt"},
      {"C:\\Missing\\File.txt", [] {}, "C:\\Plain.txt", "Plain.txt"},
  };
  fs::create_directories(C("Sub"));
  WriteHostFile(C("Old.txt"), "x");
  for (const Case& c : cases) {
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    RtPathState(c.look);
    c.change();
    FILE* file = RtOpen(c.open, "wb");
    EXPECT_NE(file, nullptr) << c.look << " then " << c.open;
    if (file) fclose(file);
    EXPECT_TRUE(fs::exists(C(c.made))) << c.made;
  }
}

std::atomic<int> ThreadValue{0};

void StoreArgument(void* arg) { ThreadValue = *static_cast<int*>(arg); }

// Uses most of the stack the installer gives its threads. Under
// ThreadSanitizer the C library takes the runtime's sizeable per-thread
// state out of that same stack, so the frame leaves room for it there.
#if defined(__SANITIZE_THREAD__)
constexpr size_t LargeFrame = 100 * 1024;
#else
constexpr size_t LargeFrame = 200 * 1024;
#endif
void UseLargeStack(void*) {
  volatile char frame[LargeFrame];
  for (size_t i = 0; i < sizeof frame; i += 4096) frame[i] = 1;
  ThreadValue = frame[0] + 1;
}

// Polls for about five seconds at most and returns without a word when the value never comes, so
// the caller has to check the value itself.
void WaitForThreadValue(int value) {
  for (int i = 0; i < 500 && ThreadValue != value; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(Threads, RunBesideTheCallerWithTheirArgumentAndStack) {
  // Static, so that the pointer stays valid for a thread that runs later than the test waits.
  static int argument = 41;
  ThreadValue = 0;
  EXPECT_GT(RtBeginThread(StoreArgument, 262140, &argument), 0);
  WaitForThreadValue(41);
  EXPECT_EQ(ThreadValue, 41);
  ThreadValue = 0;
  EXPECT_GT(RtBeginThread(UseLargeStack, 262140, nullptr), 0);
  WaitForThreadValue(2);
  EXPECT_EQ(ThreadValue, 2);
  EXPECT_EQ(RtBeginThread(nullptr, 262140, nullptr), -1);
}

// A child process writes through an unflushed stream and ends from another
// thread; its output must be complete on disk.
void ExitFromThread(void* code) { RtExit(*static_cast<int*>(code)); }

// The stream is neither flushed nor closed here, so the text reaches the disk only if the exit
// does it. The endless loop leaves the other thread's RtExit as the way for the process to end.
void WriteThenExitFromThread(const std::string& file) {
  FILE* out = std::fopen(file.c_str(), "wb");
  std::fputs("written before exit", out);
  static int code = 7;
  RtBeginThread(ExitFromThread, 262140, &code);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Four threads and the caller race to exit. All use code 5, so the expected status doesn't depend
// on which comes first.
void ExitFromManyThreads() {
  static int codes[] = {5, 5, 5, 5};
  for (int& code : codes) RtBeginThread(ExitFromThread, 262140, &code);
  RtExit(5);
}

TEST(ExitDeathTest, ExitFromAnyThreadFlushesStreams) {
  std::string dir = MakeTempDir("tarven-exit");
  std::string file = dir + "/out.txt";
  EXPECT_EXIT(WriteThenExitFromThread(file), ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(ReadHostFile(file), "written before exit");
  fs::remove_all(dir);
}

TEST(ExitDeathTest, TwoThreadsExitingAtOnceEndTheProcessOnce) {
  EXPECT_EXIT(ExitFromManyThreads(), ::testing::ExitedWithCode(5), "");
}

// The beep and the exit reach the display, which writes them to the
// transcript (opened here as the window system opens it at its start).
void BeepThenExit(const std::string& transcript) {
  // Set before the transcript is opened, so that the lines go to the file the parent reads
  // afterwards.
  setenv("TARVEN_TRANSCRIPT", transcript.c_str(), 1);
  TranscriptOpen();
  DosBeep(100, 200);
  RtExit(3);
}

TEST(ExitDeathTest, BeepAndExitReachTheDisplay) {
  std::string dir = MakeTempDir("tarven-transcript");
  std::string transcript = dir + "/transcript.txt";
  EXPECT_EXIT(BeepThenExit(transcript), ::testing::ExitedWithCode(3), "");
  std::string lines = ReadHostFile(transcript);
  EXPECT_NE(lines.find("beep 100 200\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("exit 3\n"), std::string::npos) << lines;
  EXPECT_LT(lines.find("beep"), lines.find("exit"));
  fs::remove_all(dir);
}

}  // namespace
