// Method-1 streams decoded by the engine, checked against their bytes.
#include <gtest/gtest.h>

#include "ace/engine.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

using Lz77 = EngineTest;

static std::string Archive(const std::string& members, uint16_t mainFlags = 0x9000) {
  return MainHeader(mainFlags) + members;
}

TEST_F(Lz77, TheTwentyFourByteStreamGivesAbcabcabc) {
  Run(Archive(Lz77Member("abc.txt", AbcStream, "abcabcabc")));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("abc.txt"), "abcabcabc");
}

// Matches is what gets encoded and Copies what it must do, written out by hand so that the decoder
// is not checked against its own rules. Distances count from zero: 0 is the last byte, 1 the one
// before it.
struct MatchCase {
  const char* What;
  std::string Prefix;        // literals before the match
  std::vector<Op> Matches;
  std::vector<std::pair<uint32_t, unsigned>> Copies;  // distance and length each match copies
};

// Neighbouring letters differ and each row of 26 is shifted by one from the row before (a at 0, b
// at 26), so a distance that is off by one copies other letters. The pattern repeats after 676
// letters.
static std::string Pattern(size_t n) {
  std::string s;
  for (size_t k = 0; k < n; k++) s += (char)('a' + (k * 7 + k / 26) % 26);
  return s;
}

// In the long history case the four new distances leave 40, 30, 20, 10, most recent first. Symbol
// 257 takes 30 and moves it to the front, 256 takes 30 again, 257 now finds 40, 258 finds 20 and
// 259 finds 10. Length symbol 0 means 2 bytes for 256 and 257, but 3 for 258 and 259.
TEST_F(Lz77, DistancesLengthBasesAndTheHistory) {
  const std::string p = Pattern(9000);
  // Long enough for the farthest case, distance 8192, which needs 8193 bytes before the match.
  const MatchCase cases[] = {
      {"260 repeats the last byte", "ab", {Op{260, 0, 0}}, {{0, 2}}},
      {"261 copies from two back", "ab", {Op{261, 0, 0}}, {{1, 2}}},
      {"262 with its extra bit", "abcd", {Op{262, 1, 0}}, {{3, 2}}},
      {"255 has base 2", p, {NewDistance(255, 1)}, {{255, 3}}},
      {"256 has base 3", p, {NewDistance(256, 1)}, {{256, 4}}},
      {"8191 has base 3", p, {NewDistance(8191, 0)}, {{8191, 3}}},
      {"8192 has base 4", p, {NewDistance(8192, 0)}, {{8192, 4}}},
      {"longest match", p.substr(0, 10), {NewDistance(9, 255)}, {{9, 257}}},
      {"the history starts as four zeros", "x", {Op{256, 0, 0}}, {{0, 2}}},
      {"257 moves the second most recent to the front",
       p.substr(0, 100),
       {NewDistance(10, 0), NewDistance(20, 0), NewDistance(30, 0), NewDistance(40, 0), Op{257, 0, 0}, Op{256, 0, 0},
        Op{257, 0, 0}, Op{258, 0, 0}, Op{259, 0, 0}},
       {{10, 2}, {20, 2}, {30, 2}, {40, 2}, {30, 2}, {30, 2}, {40, 2}, {20, 3}, {10, 3}}},
      {"259 takes the oldest", p.substr(0, 100),
       {NewDistance(10, 0), NewDistance(20, 0), NewDistance(30, 0), NewDistance(40, 0), Op{259, 0, 0}, Op{257, 0, 0}},
       {{10, 2}, {20, 2}, {30, 2}, {40, 2}, {10, 3}, {40, 2}}},
  };
  for (const MatchCase& c : cases) {
    std::vector<Op> ops;
    for (unsigned char ch : c.Prefix) ops.push_back(Literal(ch));
    ops.insert(ops.end(), c.Matches.begin(), c.Matches.end());
    Expected expected;
    expected.Literals(c.Prefix);
    for (auto [d, length] : c.Copies) expected.Copy(d, length);
    ResetFakes();
    // Each case writes a file of its own; an existing one would raise the overwrite question,
    // which is answered No when no answer is queued.
    std::string name = std::string("out") + std::to_string(&c - cases);
    Run(Archive(Lz77Member(name, Lz77Stream({ops}), expected.Bytes)));
    EXPECT_EQ(FakeMessages, std::vector<std::string>{}) << c.What;
    EXPECT_TRUE(SameBytes(ReadHostFile(name), expected.Bytes)) << c.What;
  }
}

// 21 extra bits, a distance beyond the dictionary (base 4): it wraps around,
// and the stream goes on behind the match.
TEST_F(Lz77, Symbol282ReadsTwentyOneExtraBits) {
  // With its extra bits zero the distance is 2097152, which wraps round to the a; length symbol 0
  // plus base 4 adds four more. The z comes out right only if the reader stops exactly behind the
  // match.
  std::vector<Op> ops = {Literal('a'), Op{282, 0, 0}, Literal('z')};
  Run(Archive(Lz77Member("out.bin", Lz77Stream({ops}), "aaaaaz")));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_EQ(ReadHostFile("out.bin"), "aaaaaz");
}

// Larger than the 4096-byte bit buffer, in two blocks; the first has 65536
// symbols, whose count field of 15 bits reads 0.
TEST_F(Lz77, LongMembersAcrossRefillsAndBlocks) {
  std::vector<Op> big, small;
  std::string content;
  for (int k = 0; k < 65536; k++) {
    // As 31 is odd, every run of 256 symbols holds each byte value once, and k / 256 shifts each
    // run by one from the last.
    big.push_back(Literal((unsigned char)(k * 31 + k / 256)));
    content += (char)(k * 31 + k / 256);
  }
  for (int k = 0; k < 3; k++) {
    small.push_back(NewDistance(1000 + k, 40));
    Expected e{content};
    // Distances from 1000 have base 3, so length symbol 40 copies 43 bytes. They reach back into
    // the first block's output, which must outlive the change of block.
    e.Copy(1000 + k, 43);
    content = e.Bytes;
  }
  Run(Archive(Lz77Member("big.bin", Lz77Stream({big, small}), content)));
  EXPECT_EQ(FakeMessages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(ReadHostFile("big.bin"), content));
}
