// Decoding ahead on a thread of its own must change nothing the host sees:
// every case runs once with it and once without, and the host's calls in
// their order (messages, questions, log records, progress reports, files
// opened and removed, the members' outcomes) and the files made must be
// the same.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "ace/decodeahead.h"
#include "ace/engine.h"
#include "ace/limits.h"
#include "ace/enginehost.h"
#include "core/installstate.h"
#include "platform/dos.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

namespace {

struct Transcript {
  std::vector<std::string> Events, Files;
  int Error;
  int CallsOffWorker;
};

void CollectReport(const MemberReportRecord* r) {
  NoteEvent("member " + std::string(r->Name) + " " + std::to_string(r->Outcome));
}

// The content of a member, different for every seed and size.
std::string Content(int seed, size_t size) {
  std::string s;
  uint32_t x = 2463534242u + (uint32_t)seed * 7919u;
  while (s.size() < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s += (char)('a' + x % 26);
    if (x % 7 == 0) s += "\n";
  }
  return s.substr(0, size);
}

// A method-1 member of literals and a few matches, into its own bytes or,
// in a solid archive, back into the bytes of the members before it.
struct Lz77Made {
  std::string Member, Content;
  size_t PackedSize;
};
Lz77Made Lz77Of(const std::string& name, int seed, const std::string& before = "") {
  std::vector<Op> ops;
  Expected e{before};
  std::string text = Content(seed, 300);
  for (char c : text) ops.push_back(Literal((unsigned char)c));
  e.Literals(text);
  for (int k = 0; k < 6; k++) {
    uint32_t d = before.empty() ? 250 - (uint32_t)k * 10 : (uint32_t)(before.size() + 300 - 1 - k);
    ops.push_back(NewDistance(d, 20 + k));
    e.Copy(d, 22 + k);
  }
  std::string packed = Lz77Stream({ops});
  std::string content = e.Bytes.substr(before.size());
  return {Lz77Member(name, packed, content), content, packed.size()};
}

struct Case {
  const char* What;
  std::string Archive;
  std::vector<std::string> Existing = {};  // files on the host before the run
  std::deque<unsigned> Answers = {};
  std::function<void(int)> OnPost = nullptr;
  size_t FailFrom = SIZE_MAX, FailTo = SIZE_MAX;  // reads that fail
};

class DecodeAhead : public EngineTest {
 protected:
  void TearDown() override {
    DecodeAheadEnabled = 1;
    EngineTest::TearDown();
  }

  Transcript RunOnce(const Case& c, int ahead) {
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) std::filesystem::remove_all(entry.path());
    ResetFakes();
    InstallState = StateRunning;
    AbortReason = ReasonNone;
    for (const std::string& name : c.Existing) WriteHostFile(name, "kept");
    FakeAnswers = c.Answers;
    FakeOnPost = c.OnPost;
    MemberHook = CollectReport;
    DecodeAheadEnabled = ahead;
    if (c.FailFrom != SIZE_MAX) RunFailing(c.Archive, c.FailFrom, c.FailTo);
    else Run(c.Archive);
    Transcript t{FakeEvents, {}, EngineError, FakeCallsOffWorker.load()};
    for (const std::string& name : FilesBelow(Dir)) t.Files.push_back(name + "=" + ReadHostFile(name));
    return t;
  }

  void ExpectSameBothWays(const Case& c) {
    Transcript serial = RunOnce(c, 0);
    Transcript ahead = RunOnce(c, 1);
    EXPECT_EQ(ahead.Events, serial.Events) << c.What;
    EXPECT_EQ(ahead.Error, serial.Error) << c.What;
    EXPECT_TRUE(ahead.Files == serial.Files) << c.What << ": the files differ";
    EXPECT_EQ(ahead.CallsOffWorker, 0) << c.What << ": the host was called from the engine's thread";
  }
};

// The engine decodes ahead only where it may run on two processors at least.
bool DecodesAhead() {
  ULONG processors = 0;
  DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &processors, sizeof processors);
  return processors >= 2;
}

const std::string NonSolid = MainHeader(0x1000);
const std::string Solid = MainHeader(0x9000);

std::string StoredRun(int first, int count, size_t size) {
  std::string members;
  for (int k = first; k < first + count; k++) members += StoredMember("s" + std::to_string(k) + ".txt", Content(k, size));
  return members;
}

TEST_F(DecodeAhead, ChangesNothingTheHostSees) {
  if (!DecodesAhead()) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  std::string mixed;
  for (int k = 0; k < 12; k++)
    mixed += k % 3 ? StoredMember("m" + std::to_string(k), Content(k, 5000 + 900 * k)) : Lz77Of("z" + std::to_string(k), k).Member;
  std::string produced = Content(1, 300);
  std::string solidChain = StoredMember("a.txt", produced);
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) {
    Lz77Made m = Lz77Of(name, (int)produced.size(), produced);
    solidChain += m.Member;
    produced += m.Content;
  }
  MemberFields encrypted{"locked.txt", "xxxx", 4, Crc32Of("abcd"), 0, 0x8001 | 0x4000};
  MemberFields wrongCrc{"bad.txt", "some bytes", 10, 12345};
  std::string damagedHeader = "\x12\x34\x05\x00\x01\x00\x00\x00\x00";
  const Case cases[] = {
      {"many members, the ring filled and begun again", NonSolid + StoredRun(0, 40, 90000) + mixed},
      {"a member larger than its share of the ring", NonSolid + StoredRun(0, 3, 100) +
                                                        StoredMember("big.bin", Content(9, 1500000)) + StoredRun(3, 3, 100)},
      {"solid members, each from the one before", Solid + solidChain},
      {"solid, a declined member still decoded", Solid + solidChain, {"b.txt"}, {OverwriteNo}},
      {"not solid, a declined member passed over", NonSolid + mixed, {"m4"}, {OverwriteNo}},
      {"All for the rest of the package", NonSolid + mixed, {"m1", "m4", "m5"}, {OverwriteAll}},
      {"Cancel at the overwrite question", NonSolid + mixed, {"m4"}, {OverwriteCancel}},
      {"a damaged member read ahead", NonSolid + StoredRun(0, 3, 100) + Member(wrongCrc) + StoredRun(3, 3, 100)},
      {"a damaged header behind members read ahead", NonSolid + StoredRun(0, 4, 100) + damagedHeader},
      {"refused and directory members between", NonSolid + StoredRun(0, 2, 100) + Member(encrypted) + StoredRun(2, 2, 100)},
      {"directories between", NonSolid + StoredRun(0, 2, 100) + DirectoryMember("dir") + StoredMember("dir\\in.txt", "x") +
                                  StoredRun(2, 2, 100)},
      {"a user break at the third member", NonSolid + mixed, {}, {},
       [](int post) {
         if (post == 3) std::raise(SIGINT);
       }},
      {"the wizard's Cancel at the fourth member", NonSolid + mixed, {}, {},
       [](int post) {
         if (post == 4) InstallState = StateAborted;
       }},
      {"the disk full from the fifth member on", NonSolid + mixed, {}, {},
       [](int post) {
         if (post == 5) FakeWriteError = ENOSPC;
       }},
      {"the log full at the sixth member", NonSolid + mixed, {}, {},
       [](int post) {
         if (post == 6) FakeLogFails = 1;
       }},
  };
  for (const Case& c : cases) ExpectSameBothWays(c);
}

// Where reads of the archive fail: the failure is told where the member
// loop would have met it, or not at all when it would never have read there.
TEST_F(DecodeAhead, ReadFailuresKeepTheirPlace) {
  if (!DecodesAhead()) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  const std::string head = NonSolid + StoredRun(0, 2, 3000);
  const std::string third = StoredMember("third.txt", Content(3, 40000));
  const Lz77Made lz = Lz77Of("lz.txt", 5);
  const std::string tail = StoredRun(10, 2, 3000);
  size_t thirdData = head.size() + third.size() - 40000;
  size_t lzData = head.size() + lz.Member.size() - lz.PackedSize;
  const std::string big = StoredMember("big.bin", Content(9, 1500000));
  size_t bigData = head.size() + big.size() - 1500000;
  const std::string solidHead = Solid + StoredRun(0, 2, 3000);
  size_t solidThirdData = solidHead.size() + third.size() - 40000;
  const Case cases[] = {
      {"inside a member read ahead", head + third + tail, {}, {}, nullptr, thirdData + 20000, thirdData + 20001},
      {"at the start of a method-1 member", head + lz.Member + tail, {}, {}, nullptr, lzData, lzData + 1},
      {"from a member read ahead to the end", head + third + tail, {}, {}, nullptr, thirdData + 100},
      {"beyond the share of a member larger than it", head + big + tail, {}, {}, nullptr, bigData + 1400000, bigData + 1400001},
      {"in a declined member of a solid archive", solidHead + third + tail, {"third.txt"}, {OverwriteNo}, nullptr,
       solidThirdData + 20000, solidThirdData + 20001},
      {"in a declined member, never read", head + third + tail, {"third.txt"}, {OverwriteNo}, nullptr, thirdData + 20000,
       thirdData + 20001},
  };
  for (const Case& c : cases) ExpectSameBothWays(c);

  // The last one again, on its own terms: the members behind the passed-over
  // one are extracted whole.
  LimitsReached[LimitArchiveTakenBack] = 0;
  RunOnce(cases[5], 1);
  EXPECT_EQ(LimitsReached[LimitArchiveTakenBack].load(), 1u);
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("third.txt"), "kept");
  EXPECT_EQ(ReadHostFile("s11.txt"), Content(11, 3000));
}

}  // namespace

namespace {

// The worker held at its first member, with the slot and the ring bytes of
// that member still its own, until the thread has gone as far ahead as it
// may and waits: whatever it wrote meanwhile must have left that member
// alone. Without the thread nothing is held.
std::function<void(int)> HoldFirstMemberUntil(int limit) {
  return [limit](int post) {
    if (post == 1 && DecodeAheadEnabled)
      while (LimitsReached[limit].load() == 0) std::this_thread::yield();
  };
}

TEST_F(DecodeAhead, AThreadFarAheadWaitsForTheWorker) {
  if (!DecodesAhead()) GTEST_SKIP() << "one processor: nothing is decoded ahead";
  struct Limit {
    const char* What;
    int Kind;
    std::string Archive;
  } limits[] = {
      {"every slot full", LimitFreeSlotWait, NonSolid + StoredRun(0, AheadSlotCount + 8, 100)},
      {"the ring full", LimitRingRoomWait, NonSolid + StoredRun(0, 20, 200000)},
  };
  for (const Limit& l : limits) {
    LimitsReached[l.Kind] = 0;
    ExpectSameBothWays({l.What, l.Archive, {}, {}, HoldFirstMemberUntil(l.Kind)});
    EXPECT_GT(LimitsReached[l.Kind].load(), 0u) << l.What;
    EXPECT_EQ(FakeMessages, std::vector<std::string>{}) << l.What;
  }
}

}  // namespace
