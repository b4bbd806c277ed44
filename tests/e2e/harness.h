// Makes an installer from the stub and a payload, runs it on a fresh
// emulated system under the script display, and reads back what it left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/acearchive.h"

// Host files ("" for one that cannot be read; a file written with its
// parents) and a path quoted for the shell.
std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);
std::string Quoted(const std::filesystem::path& path);

// The step between the kill and power-cut points of the longest sweeps:
// every point in a plain build; every third under AddressSanitizer, where
// each run of the installer is several times slower (the plain build still
// takes every point).
#if defined(__SANITIZE_ADDRESS__)
constexpr int SweepStride = 3;
#else
constexpr int SweepStride = 1;
#endif

// Fields 0..11 of the settings record followed by the package names.
std::vector<std::string> SampleSettings();

struct PackageArchive {
  int index;
  std::string archive;
  int memberCount;
};

std::string Payload(const std::vector<std::string>& fields, const std::vector<PackageArchive>& packages);

// The members of the archive of the complete example: doc, doc\readme.txt,
// sample.exe.
std::vector<StoredMember> SampleMembers();

// The first pages with what they offer: the first package, the first drive
// and the default destination; the wizard then stands ready to copy.
extern const std::vector<std::string> ChooseDefaults;
std::vector<std::string> Steps(std::vector<std::string> first, const std::vector<std::string>& then);

struct RunResult {
  int exitCode = -1;
  bool killed = false;  // ended as by a kill
  std::string transcript;
  std::string output;  // standard output and error
};

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the installer and runs it with the script's steps, one a line.
  RunResult Install(const std::string& payload, const std::vector<std::string>& steps);
  // Opens a program object as the desktop does (`tarven system open`), with
  // the script's steps for the program it starts.
  RunResult Open(const std::string& objectId, const std::vector<std::string>& steps);
  // Runs a shell command line on this test's system under the script display.
  RunResult Run(const std::string& command, const std::vector<std::string>& steps);

  // Runs `tarven system --system SYSTEM ARGS...`; output holds what it said
  // on standard output and error.
  RunResult Tool(const std::vector<std::string>& args);

  std::filesystem::path Host(const std::string& os2Path);  // host path of an OS/2 path
  std::string Read(const std::string& os2Path);            // "" when missing
  bool Exists(const std::string& os2Path);
  void Write(const std::string& os2Path, const std::string& bytes);  // with parents
  std::string Objects();                                   // the desktop objects, one a line
  // Every file and directory of the boot drive with its bytes, by its path
  // on the drive (host separators), except those named in skipped.
  std::string DriveSnapshot(const std::set<std::string>& skipped = {});
  void AddDrive(char letter);

  std::filesystem::path root;
  std::filesystem::path system;
  std::string faultPlan;  // TARVEN_FAULT for the runs, "" for none
  std::string powerCut;   // TARVEN_POWERCUT for the runs, "" for none
  std::string settings;  // more settings (NAME=VALUE ...) for the runs of Install

 private:
  // The payload of the installer file Install wrote last, and the file's
  // time then: a run of the same installer takes that file again instead of
  // writing it anew.
  std::string installerPayload;
  std::filesystem::file_time_type installerWritten;
};

// Every failure point, for a sweep: with each error (a kill, ENOSPC, EIO)
// and each kind of call, the first, second, ... call of that kind, for as
// long as the run meets its fault. run sets up and makes the run for plan
// (a TARVEN_FAULT value) and gives back its transcript. The number of faults
// made.
struct FailurePoint {
  std::string plan;
  bool kill;
};
int SweepFailurePoints(const std::function<std::string(const FailurePoint&)>& run);

inline const char* const LogFilePath = "C:\\OS2\\INSTALL\\TARVIX.LOG";

// The lines of a transcript that begin with prefix.
std::vector<std::string> Lines(const std::string& transcript, const std::string& prefix);
// The last of them, "" when there is none.
std::string LastLine(const std::string& transcript, const std::string& prefix);
// How often text stands in haystack.
int Occurrences(const std::string& haystack, const std::string& text);
