// Host files, scratch directories and child processes for the builder's
// tests that run the tarven command.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline const std::filesystem::path TarvenProgram = std::filesystem::path(TARVEN_BIN_DIR) / "tarven";

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The command's exit code through the shell; -1 when it did not exit.
inline int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh directory under /tmp for each test, removed afterwards.
class ScratchTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tarven-builder-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};
