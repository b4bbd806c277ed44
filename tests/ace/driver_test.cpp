// The member loop: solid archives, the overwrite prompt's answers, stops,
// damaged members and the dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>

#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using Driver = EngineTest;

static const std::string First = "the first member's bytes, shared by the others";

// A method-1 member that starts with a match into the member before it.
static std::string SecondMember(const std::string& name, std::string* content) {
  std::vector<Op> ops = {NewDistance((uint32_t)First.size() - 1, 8), Literal('!')};
  Expected e{First};
  e.Copy((uint32_t)First.size() - 1, 10);
  e.Literals("!");
  *content = e.Bytes.substr(First.size());
  return Lz77Member(name, Lz77Stream({ops}), *content);
}

// A third member that copies from the second.
static std::string ThirdMember(const std::string& second, std::string* content) {
  std::vector<Op> ops = {NewDistance(10, 1)};
  Expected e{First + second};
  e.Copy(10, 3);
  *content = e.Bytes.substr(First.size() + second.size());
  return Lz77Member("c.txt", Lz77Stream({ops}), *content);
}

TEST_F(Driver, SolidMembersShareTheDictionary) {
  std::string second, third;
  std::string b = SecondMember("b.txt", &second);
  Run(MainHeader(0x9000) + StoredMember("a.txt", First) + b + ThirdMember(second, &third));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("b.txt"), second);
  EXPECT_EQ(ReadHostFile("c.txt"), third);
}

// Not solid: the second member starts at dictionary position 0 and its match
// reads other bytes, which its CRC-32 shows.
TEST_F(Driver, MembersOfANonSolidArchiveStartAfresh) {
  std::string second;
  Run(MainHeader(0x1000) + StoredMember("a.txt", First) + SecondMember("b.txt", &second));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nCRC error in b.txt, file is damaged.\n"});
  EXPECT_FALSE(HostExists("b.txt"));
}

TEST_F(Driver, DeclinedMemberOfASolidArchiveIsStillDecoded) {
  std::string second, third;
  std::string b = SecondMember("b.txt", &second);
  WriteHostFile("b.txt", "keep me");
  FakeAnswers = {OverwriteNo};
  Run(MainHeader(0x9000) + StoredMember("a.txt", First) + b + ThirdMember(second, &third));
  EXPECT_EQ(FakeQuestions, std::vector<std::string>{"Overwrite file \"C:\\APPS\\b.txt\"?"});
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("b.txt"), "keep me");
  EXPECT_EQ(ReadHostFile("c.txt"), third);
  EXPECT_EQ(FakeLog.find("b.txt"), std::string::npos);
}

TEST_F(Driver, AnswersAtTheOverwritePrompt) {
  const std::string archive =
      MainHeader(0x1000) + StoredMember("a.txt", "new a") + StoredMember("b.txt", "new b") + StoredMember("c.txt", "new c");
  struct Case {
    const char* What;
    std::deque<unsigned> Answers;
    int Questions;
    const char* A;
    const char* B;
    const char* C;
    int State;
    int Reason;
  } cases[] = {
      {"Yes to each", {OverwriteYes, OverwriteYes, OverwriteYes}, 3, "new a", "new b", "new c", StateRunning, ReasonNone},
      {"No keeps", {OverwriteNo, OverwriteYes, OverwriteNo}, 3, "old", "new b", "old", StateRunning, ReasonNone},
      {"All lasts", {OverwriteAll}, 1, "new a", "new b", "new c", StateRunning, ReasonNone},
      {"Cancel stops", {OverwriteYes, OverwriteCancel}, 2, "new a", "old", "old", StateAborted, ReasonUserAbort},
      {"no dialog", {0xFFFF, 0xFFFF, 0xFFFF}, 3, "old", "old", "old", StateRunning, ReasonNone},
  };
  for (const Case& c : cases) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteHostFile(name, "old");
    ResetFakes();
    FakeAnswers = c.Answers;
    InstallState = StateRunning;
    AbortReason = ReasonNone;
    Run(archive);
    EXPECT_EQ((int)FakeQuestions.size(), c.Questions) << c.What;
    EXPECT_EQ(ReadHostFile("a.txt"), c.A) << c.What;
    EXPECT_EQ(ReadHostFile("b.txt"), c.B) << c.What;
    EXPECT_EQ(ReadHostFile("c.txt"), c.C) << c.What;
    EXPECT_EQ(InstallState, c.State) << c.What;
    EXPECT_EQ(AbortReason, c.Reason) << c.What;
    EXPECT_EQ(FakeMessages, std::vector<std::string>{}) << c.What;
  }
}

TEST_F(Driver, AllLastsOnePackage) {
  const std::string archive = MainHeader(0x1000) + StoredMember("a.txt", "new a") + StoredMember("b.txt", "new b");
  for (const char* name : {"a.txt", "b.txt"}) WriteHostFile(name, "old");
  FakeAnswers = {OverwriteAll, OverwriteAll};
  Run(archive);
  EXPECT_EQ(FakeQuestions.size(), 1u);
  Run(archive);  // the next package asks again, once
  EXPECT_EQ(FakeQuestions.size(), 2u);
  EXPECT_EQ(ReadHostFile("a.txt"), "new a");
}

// Damage that only the member's CRC-32 shows: the file is not left behind,
// and the installation stops.
TEST_F(Driver, MembersThatDoNotMatchTheirCrcAreRemoved) {
  BitWriter overFull;
  PutCodeWidths(overFull, {12, 3, 3}, 11);  // a width beyond the 11 table bits
  MemberFields wrongCrc;
  wrongCrc.Name = "d.txt";
  wrongCrc.Packed = "stored bytes";
  wrongCrc.UnpackedSize = 12;
  wrongCrc.Crc = Crc32Of("stored bytez");
  const std::string whole = StoredMember("g.txt", "whole");
  struct Case {
    const char* What;
    std::string Member;
    std::string Name;
    bool Last = false;  // nothing may follow it in the archive
  } cases[] = {
      {"stored bytes changed", Member(wrongCrc), "d.txt"},
      {"over-full code table", Lz77Member("e.txt", overFull.Bytes(), "abcabcabc"), "e.txt"},
      {"packed data ends early", Lz77Member("f.txt", AbcStream, "abcabcabcabcabcabcab"), "f.txt"},
      {"stored data cut short", whole.substr(0, whole.size() - 2), "g.txt", true},
  };
  for (const Case& c : cases) {
    ResetFakes();
    InstallState = StateRunning;
    Run(MainHeader(0x1000) + c.Member + (c.Last ? "" : StoredMember("z.txt", "after")));
    EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nCRC error in " + c.Name + ", file is damaged.\n"}) << c.What;
    EXPECT_FALSE(HostExists(c.Name)) << c.What;
    EXPECT_FALSE(HostExists("z.txt")) << c.What;
    EXPECT_NE(FakeLog.find("<FileInst>,C:\\APPS\\" + c.Name), std::string::npos) << "the record stays: " << c.What;
  }
}

// The interrupt is only noted by its handler; the engine shows the message
// at its next look and removes the file being written.
TEST_F(Driver, UserBreakStopsAtTheNextChunk) {
  std::string big(10000, 'x');
  FakeOnPost = [](int post) {
    if (post == 1) std::raise(SIGINT);
  };
  Run(MainHeader(0x1000) + StoredMember("a.txt", big) + StoredMember("b.txt", "second"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nUser break\n"});
  EXPECT_EQ(EngineError, 255);
  EXPECT_FALSE(HostExists("a.txt"));
  EXPECT_FALSE(HostExists("b.txt"));
}

TEST_F(Driver, StopRequestEndsTheLoopAtTheNextHeader) {
  FakeOnPost = [](int post) {
    if (post == 1) InstallState = StateAborted;  // the wizard's Cancel
  };
  Run(MainHeader(0x1000) + StoredMember("a.txt", "done first") + StoredMember("b.txt", "never"));
  EXPECT_EQ(ReadHostFile("a.txt"), "done first");
  EXPECT_FALSE(HostExists("b.txt"));
  EXPECT_EQ(FilesDone, 1);
  FakeOnPost = nullptr;
  Run(MainHeader(0x1000) + StoredMember("c.txt", "next package"));  // stops at its first header
  EXPECT_FALSE(HostExists("c.txt"));
  EXPECT_EQ(FilesDone, 0);
}

// The four buffers come first, then the dictionary, which gets the limit.
static size_t AllocationLimit;
static int Allocations;
static void* LimitedAllocate(size_t count, size_t size) {
  return ++Allocations > 4 && size > AllocationLimit ? nullptr : std::calloc(count, size);
}

// Short of memory the dictionary is halved down to 2^10 bytes; a member
// that asks for more is refused, one that fits decodes even though its
// chunks are larger than such a dictionary.
TEST_F(Driver, SmallDictionaries) {
  std::vector<Op> ops;
  Expected e;
  for (int k = 0; k < 300; k++) {
    ops.push_back(Literal((unsigned char)('a' + k % 23)));
    e.Literals(std::string(1, (char)('a' + k % 23)));
  }
  for (int k = 0; k < 20; k++) {
    ops.push_back(NewDistance(200 + k, 250));
    e.Copy(200 + k, 252);
  }
  MemberFields small;
  small.Name = "small.bin";
  small.Packed = Lz77Stream({ops});
  small.UnpackedSize = (uint32_t)e.Bytes.size();
  small.Crc = Crc32Of(e.Bytes);
  small.Method = 1;
  small.MethodParameter = 0;  // a 2^10 dictionary
  MemberFields large = small;
  large.Name = "large.bin";
  large.MethodParameter = 1;  // 2^11

  EngineAllocate = LimitedAllocate;
  AllocationLimit = 1024;
  Allocations = 0;
  Run(MainHeader(0x1000) + Member(small));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(ReadHostFile("small.bin"), e.Bytes));

  Allocations = 0;
  Run(MainHeader(0x1000) + Member(large));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nNot enough memory or dictionary of archive too large.\n"});
  EXPECT_FALSE(HostExists("large.bin"));

  ResetFakes();
  AllocationLimit = 512;  // not even the smallest dictionary
  Allocations = 0;
  Run(MainHeader(0x1000) + StoredMember("s.txt", "x"));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nNot enough memory or dictionary of archive too large.\n"});
  EXPECT_EQ(EngineError, 1);
  EXPECT_FALSE(HostExists("s.txt"));
  EngineAllocate = std::calloc;
}

TEST_F(Driver, ReadErrorInMemberDataRemovesThePartialFile) {
  RunFailing(MainHeader(0x1000) + StoredMember("a.txt", std::string(20000, 'r')), 10000);
  EXPECT_EQ(FakeMessages, std::vector<std::string>{"\nRead error\n"});
  EXPECT_EQ(EngineError, 6);
  EXPECT_FALSE(HostExists("a.txt"));
}
