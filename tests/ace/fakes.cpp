/*
 * Stands in for the installer around the engine and for its file functions: messages, questions,
 * log records and progress reports go into globals that tests read, while file calls act on real
 * files through translated paths. The host table is handed to the engine during static
 * initialization, before any test runs. ResetFakes has to run on the thread that will drive the
 * engine, because later calls are compared with that thread.
 */
#include "tests/ace/fakes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <atomic>
#include <cstdio>
#include <thread>

#include "ace/enginehost.h"
#include "ace/userbreak.h"
#include "core/installstate.h"
#include "platform/runtime.h"

std::vector<std::string> FakeMessages;
std::vector<std::string> FakeEvents;
std::vector<std::string> FakeQuestions;
std::deque<unsigned> FakeAnswers;
std::string FakeLog;
int FakeLogFails;
std::string FakeRoot = "/nonexistent";
int FakeWriteError;
std::function<int(const char*)> FakeKeep;
int FakeCloseError;
int FakePosts;
std::function<void(int)> FakeOnPost;
std::atomic<int> FakeCallsOffWorker;
// A default-constructed id matches no running thread, so until the first ResetFakes each checked
// call counts as off the worker.
static std::thread::id Worker;

// Every call of the host and every file operation is the worker's: the
// engine's own thread only reads the archive and decodes.
static void OnWorker(void) {
  if (std::this_thread::get_id() != Worker) FakeCallsOffWorker++;
}

void NoteEvent(const std::string& event) {
  OnWorker();
  FakeEvents.push_back(event);
}

// FakeRoot, InstallState and AbortReason keep their values; a test that needs them fresh sets them
// itself.
void ResetFakes(void) {
  FakeMessages.clear();
  FakeEvents.clear();
  FakeQuestions.clear();
  FakeAnswers.clear();
  FakeLog.clear();
  FakeLogFails = 0;
  FakeWriteError = 0;
  FakeKeep = nullptr;
  FakeCloseError = 0;
  FakePosts = 0;
  FakeOnPost = nullptr;
  FakeCallsOffWorker = 0;
  Worker = std::this_thread::get_id();
}

// Text beyond 1023 characters is cut off.
static std::string Format(const char* format, va_list args) {
  char text[1024];
  vsnprintf(text, sizeof text, format, args);
  return text;
}

static int ShowError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FakeMessages.push_back(Format(format, args));
  va_end(args);
  NoteEvent("error " + FakeMessages.back());
  AbortReason = ReasonError;
  InstallState = StateAborted;
  return 1;
}

// An answer is returned unchecked, so a test can pass values such as 0xFFFF; only OverwriteCancel
// also aborts the installation.
static unsigned Ask(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FakeQuestions.push_back(Format(format, args));
  va_end(args);
  NoteEvent("ask " + FakeQuestions.back());
  if (FakeAnswers.empty()) return OverwriteNo;
  unsigned answer = FakeAnswers.front();
  FakeAnswers.pop_front();
  if (answer == OverwriteCancel) {
    AbortReason = ReasonUserAbort;
    InstallState = StateAborted;
  }
  return answer;
}

static int WriteLog(const char* format, ...) {
  // A refused record never reaches FakeLog, and ShowError aborts the installation as well.
  if (FakeLogFails) {
    ShowError("log full");
    return 0;
  }
  va_list args;
  va_start(args, format);
  std::string record = Format(format, args);
  va_end(args);
  FakeLog += record;
  NoteEvent("log " + record);
  return 1;
}

static void ReportProgress(void) {
  // Counted before the hook runs, so the first report passes 1.
  FakePosts++;
  NoteEvent("post");
  if (FakeOnPost) FakeOnPost(FakePosts);
}

static int Keep(const char* name) {
  OnWorker();
  return FakeKeep ? FakeKeep(name) : -1;
}

// Ask fills both question slots, so the two kinds share one queue of answers.
static const EngineHost FakeHost = {ShowError, Ask, Ask, WriteLog, ReportProgress, TakeInterrupt, Keep, nullptr, nullptr};
[[maybe_unused]] static const int HostHandedOver = (SetEngineHost(&FakeHost), 1);

// Names that the engine should never use (from the root, or with a drive)
// still land below FakeRoot, so that a regression cannot write outside the
// test's own directory.
static std::string HostPath(const char* path) {
  std::string host(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  // Must precede the leading-slash test, which then adds FakeRoot: "C:\APPS\b.txt" becomes
  // "/drive-C//APPS/b.txt" below it.
  if (host.size() >= 2 && host[1] == ':') host = "/drive-" + host.substr(0, 1) + "/" + host.substr(2);
  if (!host.empty() && host[0] == '/') host = FakeRoot + host;
  return host;
}

// A file written through a stream whose writes or whose close fail as the
// fakes say, after the bytes that did go out reached the file.
static ssize_t FailingWrite(void* cookie, const char* bytes, size_t size) {
  if (FakeWriteError) {
    // A cookie write function reports failure by returning 0, not a negative number.
    errno = FakeWriteError;
    return 0;
  }
  return (ssize_t)fwrite(bytes, 1, size, static_cast<FILE*>(cookie));
}

static int FailingClose(void* cookie) {
  // The real file is closed first, so its bytes are kept even when failure is reported.
  fclose(static_cast<FILE*>(cookie));
  if (!FakeCloseError) return 0;
  errno = FakeCloseError;
  return -1;
}

FILE* RtOpen(const char* path, const char* mode) {
  NoteEvent(std::string("open ") + path);
  FILE* file = fopen(HostPath(path).c_str(), mode);
  // The error settings are looked at here, so one set after a plain open does not affect that
  // stream.
  if (!file || mode[0] != 'w' || (!FakeWriteError && !FakeCloseError)) return file;
  setvbuf(file, nullptr, _IONBF, 0);
  return fopencookie(file, mode, {nullptr, FailingWrite, nullptr, FailingClose});
}
int RtRemove(const char* path) {
  NoteEvent(std::string("remove ") + path);
  return unlink(HostPath(path).c_str());
}
// Unlike opening and removing, directory calls and queries leave no entry in FakeEvents.
int RtRmdir(const char* path) {
  OnWorker();
  return rmdir(HostPath(path).c_str());
}
int RtMkdir(const char* path) {
  OnWorker();
  return mkdir(HostPath(path).c_str(), 0755);
}

int RtExists(const char* path) {
  OnWorker();
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0;
}

int RtIsDir(const char* path) {
  OnWorker();
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int RtPathState(const char* path) {
  OnWorker();
  std::string host = HostPath(path);
  struct stat st;
  int state = 0;
  if (stat(host.c_str(), &st) == 0) state |= RtPathExists | (S_ISDIR(st.st_mode) ? RtPathIsDir : 0);
  size_t slash = host.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "d/a.txt" gives "d"; the parent is checked even when
  // the path itself does not exist.
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) state |= RtPathParentIsDir;
  return state;
}
