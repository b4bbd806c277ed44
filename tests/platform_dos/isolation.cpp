// Every test of this program runs against a system in a temporary directory,
// also those that make none of their own: without this, a first system call
// would make the user's default system.
#include <cstdlib>

#include "testsystem.h"

namespace {

class TemporaryDefaultSystem : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = MakeTempDir("tarven-default");
    setenv("TARVEN_SYSTEM", (dir_ + "/system").c_str(), 1);
    EmuUseSystem(nullptr);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TemporaryDefaultSystem);

}  // namespace
