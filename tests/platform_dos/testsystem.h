// A fresh emulated system in a temporary directory for each test, with
// helpers to look at its drives from the host side.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/emu.h"

namespace fs = std::filesystem;

inline std::string MakeTempDir(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  return made ? fs::canonical(made).string() : std::string();
}

inline void WriteHostFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("tarven-sys");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(EmuInitSystem(dir.c_str(), 'C'), 1);
    EmuUseSystem(dir.c_str());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // The host directory of a drive of this system.
  fs::path Drive(char letter) const {
    return fs::path(dir) / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
  }
  std::string dir;
};
