// The tests' stage: a fresh directory as the current one, the shared words
// as the worker leaves them before a package, and an archive given as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class EngineTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts the bytes behind `prefix` in a file of their own, shows them through
  // the archive window and runs the engine as the worker does for a package.
  void Run(const std::string& archive, int mode = 2, const std::string& prefix = "");
  // As Run, from a file whose reads fail when they start at an offset in
  // [failFrom, failTo), as a failing disk's would.
  void RunFailing(const std::string& archive, size_t failFrom, size_t failTo = SIZE_MAX, int mode = 2);
  std::string Root;  // the test's own directory: everything the test makes is below it
  std::string Dir;   // Root/stage/dest, the current directory: ".." twice stays inside Root
  std::string Home;
};

std::string ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::string& bytes);
bool HostExists(const std::string& path);
// Every file below dir (not directories), relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& dir);
std::string FixturePath(const std::string& name);
// Equal bytes, or where the first difference lies (without printing megabytes).
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);
