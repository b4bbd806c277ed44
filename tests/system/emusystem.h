// A fresh emulated system (boot drive C) for each test, with the install log
// captured in a temporary stream and settings texts the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/installstate.h"
#include "platform/emu.h"
#include "system/installlog.h"

class EmuSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarven-system-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    ASSERT_EQ(EmuUseSystem(root.c_str()), 1);
    ASSERT_EQ(EmuInitSystem(root.c_str(), 'C'), 1);
    SetText(&InstallSettings.ProductName, 0, "Sample");
    SetText(&InstallSettings.ProductVersion, 1, "1.0");
    for (char** field : {&InstallSettings.FolderObjects, &InstallSettings.ProgramObjects,
                         &InstallSettings.ShadowObjects, &InstallSettings.ConfigSetVariables,
                         &InstallSettings.ConfigPathVariables})
      *field = empty;
    snprintf(InstallPath, sizeof InstallPath, "C:\\SAMPLE");
    LogFile = tmpfile();
    LogTakeBack(0);  // a new stream can reuse an earlier test's address
    LogClosed = 0;
    LogFailed = 0;  // a log that failed in an earlier test
    LogFailureError = 0;
    FilesDone = 0;
  }

  void TearDown() override {
    // A test may have closed the log and left null here, which fclose must not be given.
    if (LogFile) fclose(LogFile);
    LogFile = nullptr;
    EmuUseSystem(nullptr);
    std::filesystem::remove_all(root);
  }

  // Settings texts live in the fixture; slot picks one of its buffers.
  void SetText(char** field, int slot, const std::string& text) {
    // The field points into this string, so filling the same slot again can leave an earlier field
    // dangling. SetUp takes slots 0 and 1.
    storage[slot] = text;
    *field = storage[slot].data();
  }

  std::string Logged() {
    // Flushing before the rewind puts buffered records into the file, and reading to the end
    // leaves the position where the next record belongs.
    fflush(LogFile);
    rewind(LogFile);
    std::string bytes;
    for (int c; (c = getc(LogFile)) != EOF;) bytes += (char)c;
    return bytes;
  }

  void ClearLog() {
    fclose(LogFile);
    LogFile = tmpfile();
    LogTakeBack(0);  // the log's length is measured afresh
  }

  std::filesystem::path Host(const std::string& os2Path) {
    char host[4096];
    EXPECT_EQ(EmuHostPath(os2Path.c_str(), host, sizeof host), 1) << os2Path;
    return host;
  }

  bool Exists(const std::string& os2Path) { return std::filesystem::exists(Host(os2Path)); }

  std::string Read(const std::string& os2Path) {
    std::ifstream in(Host(os2Path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  void Write(const std::string& os2Path, const std::string& bytes) {
    std::filesystem::path host = Host(os2Path);
    std::filesystem::create_directories(host.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(host, std::ios::binary) << bytes;
  }

  std::filesystem::path root;
  std::string storage[8];
  char empty[1] = "";
};
