/*
 * Appends a payload to a stub program, runs the result through the shell on an emulated system in
 * a temporary directory, and reads back what the run left. Install and Open both end in Run, which
 * writes the script, hands the settings over in the environment and gathers exit code, transcript
 * and output; Tool starts its command itself, without script or transcript. root holds the files
 * of one test and system the emulated drives below it, so SetUp has to come before the other
 * methods. The child changes the drives behind this process's back, so the emulator is told to use
 * the system anew after a run.
 */
#include "tests/e2e/harness.h"

#include <sys/wait.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/emu.h"

namespace fs = std::filesystem;

// A file that cannot be opened reads like an empty one; use Exists where the difference matters.
// Binary mode keeps \r\n as it stands.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The unnamed stream is destroyed at the end of its statement, so the file is closed on return and
// can be run or read at once.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Inside single quotes the shell leaves blanks, $, < and backslashes alone. The text itself must
// not hold a single quote, which would end the quoting.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Tests replace fields by their index: 3 is the destination, 7 the USER entry, 12 the name of the
// only package. Inserting a field would shift them.
std::vector<std::string> SampleSettings() {
  return {"Sample", "1.0", "Sample Installer", "C:\\APPS\\SAMPLE", "", "Sample,sample.exe,,<WP_DESKTOP>,,", "",
          "USER,guest,2", "LIBPATH,%INSTALLPATH%", "525", "127", "1", "Sample 1.0"};
}

// A package with index 0, 3 members and an archive of 120 bytes becomes "TARVEN-ACE03-120;" and
// then the bytes. The member count is taken as given, not from the archive, so a test can claim
// more members than are stored.
std::string Payload(const std::vector<std::string>& fields, const std::vector<PackageArchive>& packages) {
  std::string payload = "TARVEN-HEADER";
  for (size_t i = 0; i < fields.size(); ++i) payload += (i ? "-" : "") + fields[i];
  payload += ";";
  for (const PackageArchive& package : packages)
    payload += "TARVEN-ACE" + std::to_string(package.index) + std::to_string(package.memberCount) + "-" +
               std::to_string(package.archive.size()) + ";" + package.archive;
  return payload;
}

// sample.exe stands last on purpose of the sweep: without it the archive is a prefix of the whole
// one.
std::vector<StoredMember> SampleMembers() {
  return {{"doc", "", true}, {"doc\\readme.txt", "Read me first.\r\n"}, {"sample.exe", std::string(3000, 'x')}};
}

// The last step confirms the destination dialog; a test that types another destination drops it
// and adds its own.
const std::vector<std::string> ChooseDefaults = {
    "press 256 260", "select 305 306 0", "press 305 313", "cursor 311 312 0", "press 311 313", "press 300 304",
};

// first is a copy, so shared lists such as ChooseDefaults stay as they are.
std::vector<std::string> Steps(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

void InstallerTest::SetUp() {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char name[] = "/tmp/tarven-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  root = name;
  system = root / "system";
  ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
  ASSERT_EQ(EmuUseSystem(system.c_str()), 1);
}

void InstallerTest::TearDown() {
  if (!HasFailure()) fs::remove_all(root);
  else fprintf(stderr, "kept %s for a look\n", root.c_str());
}

RunResult InstallerTest::Install(const std::string& payload, const std::vector<std::string>& steps) {
  fs::path installer = root / "install.exe";
  // Read once for the whole test program, as the stub stays the same between tests.
  static const std::string stub = ReadHostFile(STUB_PATH);
  // The installations sync their drive, and so the installer file with it:
  // a sweep of runs that wrote the same file every time would have the disk
  // write it every time (tens of megabytes in a build for the sanitizers).
  std::error_code error;
  // With no file there, file_size reports the error as the largest possible value, which matches
  // no real size, so the first run writes the file. Size and time also catch a file changed since
  // the last run.
  bool same = payload == installerPayload && fs::file_size(installer, error) == stub.size() + payload.size() &&
              fs::last_write_time(installer, error) == installerWritten;
  if (!same) {
    // A new file, not the last run's rewritten: the system may keep a
    // program that has just ended busy for writing a little longer.
    fs::remove(installer);
    WriteHostFile(installer, stub + payload);
    // A file made by a stream has no execute permission, and the shell could not start it.
    fs::permissions(installer, fs::perms::owner_all);
    installerPayload = payload;
    installerWritten = fs::last_write_time(installer);
  }
  return Run(Quoted(installer), steps);
}

// The object id is quoted because one in angle brackets would be read as a redirection.
RunResult InstallerTest::Open(const std::string& objectId, const std::vector<std::string>& steps) {
  return Run(Quoted(TARVEN_PATH) + " system --system " + Quoted(system) + " open " + Quoted(objectId), steps);
}

RunResult InstallerTest::Run(const std::string& command, const std::vector<std::string>& steps) {
  std::string script;
  for (const std::string& step : steps) script += step + "\n";
  WriteHostFile(root / "script.txt", script);
  fs::path transcript = root / "transcript.txt";
  // Otherwise a run that dies before it writes a transcript would hand back the previous run's,
  // and a sweep could find an old fault line in it.
  fs::remove(transcript);
  // settings goes in unquoted so that the shell splits it into several NAME=VALUE words for env. A
  // hanging program is ended after 120 seconds, and timeout then exits with 124.
  std::string line = "env TARVEN_FAULT=" + Quoted(faultPlan) + " TARVEN_POWERCUT=" + Quoted(powerCut) + " TARVEN_SYSTEM=" + Quoted(system) +
                     " TARVEN_DISPLAY=script:" + Quoted(root / "script.txt") + " TARVEN_TRANSCRIPT=" +
                     Quoted(transcript) + " " + settings + " timeout 120 " + command + " </dev/null >" +
                     Quoted(root / "output.txt") + " 2>&1";
  int status = std::system(line.c_str());
  RunResult result;
  // -1 means the shell itself did not exit normally. A program ended by SIGKILL (9) shows here as
  // 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // timeout(1) passes on the signal that ended the program as 128 + signal.
  result.killed = result.exitCode == 128 + SIGKILL;
  result.transcript = ReadHostFile(transcript);
  result.output = ReadHostFile(root / "output.txt");
  EmuUseSystem(system.c_str());  // forget what this process cached of the system
  return result;
}

// faultPlan, powerCut and settings are not passed on here, and no time limit applies.
RunResult InstallerTest::Tool(const std::vector<std::string>& args) {
  std::string command = Quoted(TARVEN_PATH) + " system --system " + Quoted(system);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  int status = std::system((command + " </dev/null >" + Quoted(root / "tool.txt") + " 2>&1").c_str());
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadHostFile(root / "tool.txt");
  EmuUseSystem(system.c_str());
  return result;
}

std::string InstallerTest::DriveSnapshot(const std::set<std::string>& skipped) {
  fs::path drive = Host("C:\\");
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(drive)) paths.push_back(entry.path());
  // The directory iterator promises no order; sorting makes two snapshots comparable as strings.
  std::sort(paths.begin(), paths.end());
  std::string all;
  for (const fs::path& path : paths) {
    std::string name = path.lexically_relative(drive).string();
    // Skipping a directory leaves out only its own line; what is below it has other names and
    // still appears.
    if (skipped.count(name)) continue;
    all += name + (fs::is_directory(path) ? "/\n" : "\n" + ReadHostFile(path) + "\n");
  }
  return all;
}

fs::path InstallerTest::Host(const std::string& os2Path) {
  char host[4096];
  // A path the emulator cannot map gives an empty path, which Read turns into "", Exists into
  // false and Write into a test failure.
  if (!EmuHostPath(os2Path.c_str(), host, sizeof host)) return {};
  return host;
}

std::string InstallerTest::Read(const std::string& os2Path) { return ReadHostFile(Host(os2Path)); }

bool InstallerTest::Exists(const std::string& os2Path) {
  fs::path host = Host(os2Path);
  return !host.empty() && fs::exists(host);
}

void InstallerTest::Write(const std::string& os2Path, const std::string& bytes) {
  fs::path host = Host(os2Path);
  // The assertion leaves only Write; the calling test goes on.
  ASSERT_FALSE(host.empty()) << os2Path;
  WriteHostFile(host, bytes);
}

std::string InstallerTest::Objects() {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  EmuListObjects(out);
  // text and size are settled only once the stream is closed, and the buffer is then ours to free.
  fclose(out);
  std::string objects(text, size);
  free(text);
  return objects;
}

void InstallerTest::AddDrive(char letter) {
  // Drive 'E' lives in drives/e, so the letter is lowered first.
  fs::create_directories(system / "drives" / std::string(1, static_cast<char>(tolower(letter))));
  EmuUseSystem(system.c_str());
}

std::vector<std::string> Lines(const std::string& transcript, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

std::string LastLine(const std::string& transcript, const std::string& prefix) {
  std::vector<std::string> found = Lines(transcript, prefix);
  return found.empty() ? std::string() : found.back();
}

// Matches do not overlap. text must not be empty, or the search would never move on.
int Occurrences(const std::string& haystack, const std::string& text) {
  int count = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size())) ++count;
  return count;
}

int SweepFailurePoints(const std::function<std::string(const FailurePoint&)>& run) {
  const char* const kinds[] = {"open", "write", "flush", "close", "move", "copy", "delete", "mkdir"};
  const char* const errors[] = {"kill", "ENOSPC", "EIO"};
  int faultsMade = 0;
  for (const char* error : errors)
    for (const char* kind : kinds)
      for (int n = 1;; ++n) {
        // The blank at the end keeps call 1 from matching "fault write 10 ".
        std::string at = std::string(kind) + " " + std::to_string(n) + " ";
        std::string transcript = run({std::string(kind) + ":" + std::to_string(n) + ":" + error,
                                      std::string(error) == "kill"});
        // The first call number a run does not reach ends this kind: if write 8 is not met, seven
        // write faults were made with this error.
        if (transcript.find("fault " + at) == std::string::npos) break;
        ++faultsMade;
      }
  return faultsMade;
}
