#include "tests/ace/fakes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "ace/enginehost.h"
#include "ace/userbreak.h"
#include "core/installstate.h"
#include "platform/runtime.h"

std::vector<std::string> FakeMessages;
std::vector<std::string> FakeQuestions;
std::deque<unsigned> FakeAnswers;
std::string FakeLog;
int FakePosts;
std::function<void(int)> FakeOnPost;

void ResetFakes(void) {
  FakeMessages.clear();
  FakeQuestions.clear();
  FakeAnswers.clear();
  FakeLog.clear();
  FakePosts = 0;
  FakeOnPost = nullptr;
}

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
  AbortReason = ReasonError;
  InstallState = StateAborted;
  return 1;
}

static unsigned Ask(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FakeQuestions.push_back(Format(format, args));
  va_end(args);
  if (FakeAnswers.empty()) return OverwriteNo;
  unsigned answer = FakeAnswers.front();
  FakeAnswers.pop_front();
  if (answer == OverwriteCancel) {
    AbortReason = ReasonUserAbort;
    InstallState = StateAborted;
  }
  return answer;
}

static void WriteLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FakeLog += Format(format, args);
  va_end(args);
}

static void ReportProgress(void) {
  FakePosts++;
  if (FakeOnPost) FakeOnPost(FakePosts);
}

static const EngineHost FakeHost = {ShowError, Ask, Ask, WriteLog, ReportProgress, TakeInterrupt};
[[maybe_unused]] static const int HostHandedOver = (SetEngineHost(&FakeHost), 1);

static std::string HostPath(const char* path) {
  std::string host(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

FILE* RtOpen(const char* path, const char* mode) { return fopen(HostPath(path).c_str(), mode); }
int RtRemove(const char* path) { return unlink(HostPath(path).c_str()); }
int RtRmdir(const char* path) { return rmdir(HostPath(path).c_str()); }
int RtMkdir(const char* path) { return mkdir(HostPath(path).c_str(), 0755); }

int RtExists(const char* path) {
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0;
}

int RtIsDir(const char* path) {
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
