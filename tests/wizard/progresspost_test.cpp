// The engine's progress posts to the wizard: one at a time, and only when
// the count has left what the bar last showed.
#include <gtest/gtest.h>

#include "core/installstate.h"
#include "tests/wizard/fakepm.h"
#include "wizard/installerhost.h"

namespace {

class ProgressPosts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFakePm();
    ForgetProgressDrawn();
    ProgressDrawn(0, 0);  // no post waits
    ForgetProgressDrawn();
    FilesDone = 0;
  }
  void TearDown() override { FilesDone = 0; }
  // The engine reaches its next member.
  void Reach(int32_t done) {
    FilesDone = done;
    InstallerHost.ReportProgress();
  }
  size_t Posts() const { return FakePm.posts.size(); }
};

TEST_F(ProgressPosts, PostOnceWhileOneWaits) {
  Reach(1);
  Reach(2);
  Reach(3);
  ASSERT_EQ(Posts(), 1u);
  EXPECT_EQ(FakePm.posts[0], static_cast<ULONG>(WM_USER));
  // The wizard draws 3, whose arm moves at 4.
  EXPECT_EQ(ProgressDrawn(3, 4), 0);
  Reach(4);
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(ProgressPosts, PostOnlyWhenTheArmWouldMove) {
  Reach(1);
  ProgressDrawn(1, 10);
  for (int32_t done = 2; done < 10; ++done) Reach(done);
  EXPECT_EQ(Posts(), 1u);
  Reach(10);
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(ProgressPosts, ANewPackagePostsAtItsFirstMember) {
  Reach(1);
  ProgressDrawn(1, INT32_MAX);  // a one-member package: the arm is at its end
  ForgetProgressDrawn();
  Reach(1);
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(ProgressPosts, ACountBelowTheDrawnOnePosts) {
  Reach(5);
  ProgressDrawn(5, 10);
  Reach(2);
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(ProgressPosts, TheWizardDrawsAgainWhenTheCountMovedWhileItDrew) {
  Reach(1);
  // The engine reached 12 while the wizard drew 1: its report found the
  // post still waiting, so the wizard must draw again itself.
  FilesDone = 12;
  InstallerHost.ReportProgress();
  EXPECT_EQ(ProgressDrawn(1, 10), 1);
  EXPECT_EQ(ProgressDrawn(12, 20), 0);
  EXPECT_EQ(Posts(), 1u);
}

}  // namespace
