// Which system directory a process uses when none is given to it.
#include <cstdlib>
#include <optional>

#include "testsystem.h"

namespace {

// Sets or clears an environment variable for one test, then puts it back.
class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvSetting() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Each test changes the environment in its body; afterwards the process goes
// back to the system the restored environment names.
class SystemDirectory : public ::testing::Test {
 protected:
  void TearDown() override { EmuUseSystem(nullptr); }
};

TEST_F(SystemDirectory, ChosenFromTheEnvironmentInOrder) {
  struct Case {
    const char* system;
    const char* dataHome;
    const char* expected;
  } cases[] = {
      {"/srv/os2", "/data", "/srv/os2"},
      {"/srv/os2/./a/..", nullptr, "/srv/os2"},
      {"", "/data", "/data/tarven/system"},
      {nullptr, "/data", "/data/tarven/system"},
      {nullptr, "relative/data", "/home/someone/.local/share/tarven/system"},
      {nullptr, nullptr, "/home/someone/.local/share/tarven/system"},
  };
  EnvSetting home("HOME", "/home/someone");
  for (const Case& c : cases) {
    EnvSetting system("TARVEN_SYSTEM", c.system);
    EnvSetting data("XDG_DATA_HOME", c.dataHome);
    EmuUseSystem(nullptr);
    EXPECT_STREQ(EmuSystemDir(), c.expected) << (c.system ? c.system : "(unset)");
  }
}

TEST_F(SystemDirectory, ARelativeSettingIsTakenFromWhereTheProcessStarted) {
  EnvSetting system("TARVEN_SYSTEM", "relative/sys");
  EmuUseSystem(nullptr);
  EXPECT_EQ(fs::path(EmuSystemDir()), fs::current_path() / "relative" / "sys");
}

}  // namespace
