// The method-1 compressor against the reference reader: every archive it
// writes must decode to the members' exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "builder/acewriter.h"
#include "builder/bitwriter.h"
#include "builder/prefixcode.h"
#include "builder/widthlist.h"
#include "ace/engine.h"
#include "tests/builder/enginestage.h"
#include "tests/builder/referencedecoder.h"
#include "tests/builder/roundtrip.h"
#include "tests/builder/testdata.h"

namespace {

constexpr uint32_t Dictionary = 1u << 20;

AceMember File(std::string name, Bytes data) { return MemoryFile(std::move(name), std::move(data)); }

struct RoundTripCase {
  const char* what;
  std::vector<AceMember> members;
};

std::vector<RoundTripCase> RoundTripCases() {
  Bytes text = TextBytes(200000, 1);
  std::vector<AceMember> manySmall;
  for (int k = 0; k < 300; ++k)
    manySmall.push_back(File("small\\f" + std::to_string(k) + ".txt", TextBytes(20 + k % 97, k)));
  return {
      {"empty file", {File("empty", {})}},
      {"one byte", {File("one", {'x'})}},
      {"two bytes", {File("two", {'x', 'x'})}},
      {"long run", {File("run", Bytes(300000, 'a'))}},
      {"runs of two bytes", {File("ab", Concat({Bytes(1000, 'a'), Bytes(1000, 'b'), Bytes(3, 'a')}))}},
      {"random bytes", {File("random", RandomBytes(70000, 2))}},
      {"text", {File("text", text)}},
      {"larger than the dictionary",
       {File("big", Concat({TextBytes(Dictionary, 3), RandomBytes(5000, 4), TextBytes(Dictionary / 2, 3)}))}},
      {"many small files", manySmall},
      {"directories between files",
       {File("a.txt", TextBytes(3000, 5)), {"dir", {}, true, 0, 0}, File("dir\\b.txt", TextBytes(3000, 5))}},
  };
}

TEST(Compressor, RoundTripsAtEveryLevelSolidOrNot) {
  for (const auto& c : RoundTripCases())
    for (int level : {1, 5, 9})
      for (bool solid : {true, false}) {
        if (!solid && c.members.size() == 1) continue;  // the flag only matters between members
        SCOPED_TRACE(c.what);
        AceOptions options;
        options.level = level;
        options.solid = solid;
        ExpectRoundTrip(c.members, options);
      }
}

TEST(Compressor, ShrinksWhatRepeatsAndStoresWhatDoesNot) {
  AceOptions options;
  DecodedArchive archive;
  ExpectRoundTrip({File("text", TextBytes(100000, 6)), File("random", RandomBytes(10000, 7)),
                   File("run", Bytes(100000, 0))},
                  options, &archive);
  EXPECT_EQ(archive.members[0].method, 1);
  EXPECT_LT(archive.members[0].packedSize, 50000u);
  EXPECT_EQ(archive.members[1].method, 0);
  EXPECT_EQ(archive.members[1].packedSize, 10000u);
  EXPECT_EQ(archive.members[2].method, 1);
  EXPECT_LT(archive.members[2].packedSize, 1000u);
}

TEST(Compressor, ReachesTheWholeDictionaryAndTheLongestMatch) {
  // A random piece repeated exactly as far back as a match may start.
  Bytes piece = RandomBytes(600, 8);
  Bytes filler = TextBytes(Dictionary - 1 - piece.size(), 9);
  AceOptions options;
  options.level = 9;
  DecodedArchive archive;
  ExpectRoundTrip({File("far", Concat({piece, filler, piece}))}, options, &archive);
  EXPECT_EQ(archive.members[0].farthestBack, Dictionary - 1);
  EXPECT_EQ(archive.members[0].longestMatch, 259);
}

// The window slides as a long member goes through it and keeps the whole
// dictionary behind the parse: a random dictionary's worth repeated three
// times (as far back as a match reaches) is literals the first time only.
TEST(Compressor, KeepsTheWholeDictionaryAcrossTheWindowsSlides) {
  Bytes random = RandomBytes(Dictionary - 1, 12);
  for (int level : {1, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    AceOptions options;
    options.level = level;
    DecodedArchive archive;
    ExpectRoundTrip({File("thrice", Concat({random, random, random}))}, options, &archive);
    EXPECT_EQ(archive.members[0].method, 1);
    EXPECT_LE(archive.members[0].literals, Dictionary + 16);
  }
}

TEST(Compressor, SolidMembersReferToEarlierOnesStoredOrNot) {
  Bytes random = RandomBytes(20000, 10);
  AceOptions options;
  DecodedArchive archive;
  ExpectRoundTrip({File("first", random), {"dir", {}, true, 0, 0}, File("again", random)}, options, &archive);
  EXPECT_EQ(archive.members[0].method, 0);
  EXPECT_EQ(archive.members[2].method, 1);
  EXPECT_LT(archive.members[2].packedSize, 1000u);

  // A stored member longer than the dictionary: the next one reaches its end.
  Bytes long_random = RandomBytes(Dictionary + Dictionary / 2, 16);
  Bytes end(long_random.end() - 50000, long_random.end());
  ExpectRoundTrip({File("long", long_random), File("end", end)}, options, &archive);
  EXPECT_EQ(archive.members[0].method, 0);
  EXPECT_LT(archive.members[1].packedSize, 1000u);

  // Without the solid flag the decoder starts each member afresh, so the
  // second copy must not lean on the first.
  options.solid = false;
  ExpectRoundTrip({File("first", random), File("again", random)}, options, &archive);
  EXPECT_EQ(archive.members[1].method, 0);
  // Nor may a remembered distance, at either parser's level, reach back
  // into the member before: a member starts with four of 0, the byte before.
  for (const Bytes& content : {TextBytes(1000, 11), Bytes(1000, 'x')})
    for (int level : {1, 5, 9}) {
      SCOPED_TRACE("level " + std::to_string(level));
      options.level = level;
      ExpectRoundTrip({File("first", content), File("again", content)}, options);
    }
}

// A member longer than a piece is parsed in pieces, side by side where
// there are threads: the archive is the same for any number of them, the
// pieces reach back into the ones before, and the members after it into
// its last bytes.
TEST(Compressor, LongMembersInPiecesGiveOneArchiveWhateverTheThreads) {
  const size_t Piece = size_t{4} << 20;
  // A random run before the cut and again after it; a run of one byte
  // across the cut, which a remembered distance would take; the member's
  // end the next member repeats.
  Bytes repeated = RandomBytes(300000, 11);
  Bytes tail = TextBytes(100000, 14);
  Bytes big = Concat({TextBytes(Piece - 350000, 12), repeated, TextBytes(50000 - 10, 13), Bytes(1000, 'z'),
                      TextBytes(250000, 15), repeated, tail});
  std::vector<AceMember> members = {File("before", TextBytes(50000, 12)), File("big", big), File("after", tail)};
  // The highest levels parse the same way but slowly: once, on threads.
  for (int level : {1, 8}) {
    std::vector<unsigned char> first;
    for (unsigned threads : {1u, 3u}) {
      if (level == 8 && threads == 1) continue;
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(threads) + " threads");
      AceOptions options;
      options.level = level;
      options.threads = threads;
      std::vector<unsigned char> bytes = WriteAceArchive(members, options);
      if (!first.empty()) {
        EXPECT_TRUE(bytes == first);
        continue;
      }
      first = bytes;
      DecodedArchive archive;
      ExpectRoundTrip(members, options, &archive);
      ASSERT_EQ(archive.members.size(), 3u);
      // Only the random run repeats far enough for a longest match.
      EXPECT_EQ(archive.members[1].longestMatch, 259);
      EXPECT_LT(archive.members[2].packedSize, 2000u);
    }
  }
}

// Text that repeats from far back: each match runs as long as a token
// goes, and the highest level must not pay a new distance for each where
// the remembered one does.
TEST(Compressor, TheHighestLevelIsNoLargerThanTheDefaultOnRepeatedText) {
  Bytes period = TextBytes(30000, 17);
  Bytes text;
  for (int k = 0; k < 15; ++k) text.insert(text.end(), period.begin(), period.end());
  std::array<uint32_t, 2> sizes{};
  for (int k = 0; k < 2; ++k) {
    AceOptions options;
    options.level = k == 0 ? 5 : 9;
    DecodedArchive archive;
    ExpectRoundTrip({File("log", text)}, options, &archive);
    sizes[k] = archive.members[0].packedSize;
  }
  EXPECT_LE(sizes[1], sizes[0]);
}

TEST(Compressor, ReferenceReaderDecodesTheKnownStream) {
  // A method-1 member whose packed data is a known-good stream for "abcabcabc".
  const Bytes packed = {0x5E, 0x24, 0x09, 0x83, 0x7C, 0xFF, 0xBD, 0xF7, 0x7B, 0xEF, 0xBD, 0xF7,
                        0x04, 0x08, 0x58, 0xDE, 0x13, 0x00, 0x04, 0x91, 0x00, 0x00, 0x00, 0x90};
  const Bytes plain = {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'};
  BuildCrc32Table();
  Bytes archive = WriteAceArchive({}, AceOptions{});
  Bytes body = {1, 0x01, 0x80};
  auto put32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) body.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  put32(static_cast<uint32_t>(packed.size()));
  put32(static_cast<uint32_t>(plain.size()));
  put32(0);
  put32(0x20);
  put32(UpdateCrc32(0xFFFFFFFFu, plain.data(), plain.size()));
  body.insert(body.end(), {1, 3, 0x0A, 0, 0, 0, 3, 0, 'a', 'b', 'c'});
  uint32_t check = UpdateCrc32(0xFFFFFFFFu, body.data(), body.size());
  archive.insert(archive.end(), {static_cast<unsigned char>(check), static_cast<unsigned char>(check >> 8),
                                 static_cast<unsigned char>(body.size()), 0});
  archive.insert(archive.end(), body.begin(), body.end());
  archive.insert(archive.end(), packed.begin(), packed.end());
  EXPECT_EQ(DecodeArchive(archive).members.at(0).data, plain);
}

// ---- prefix codes -------------------------------------------------------------

TEST(PrefixCode, CodesEqualThoseOfTheDecodersTable) {
  std::vector<std::vector<uint8_t>> cases = {
      {2, 1, 3, 3},
      {3, 2, 3, 1},
      {3, 3, 3, 3, 3, 3, 3, 3},
      {2, 2, 2, 2},
      {2, 3, 3, 2, 2},
      {0, 2, 0, 2, 1},
      {4, 4, 4, 4, 3, 3, 3, 3, 2},
      std::vector<uint8_t>(256, 8),
  };
  // Many ties at several widths, spread over the whole main alphabet.
  std::vector<uint8_t> mixed(283, 0);
  for (int s = 0; s < 283; ++s) mixed[s] = s < 128 ? 8 : s < 192 ? 9 : s < 256 ? 10 : (s % 3 ? 11 : 0);
  cases.push_back(mixed);
  std::mt19937 random(11);
  for (int k = 0; k < 20; ++k) {
    std::vector<uint32_t> frequencies(283);
    for (auto& f : frequencies) f = random() % 4 == 0 ? 0 : 1 + random() % 3;  // many equal counts
    cases.push_back(LimitedCodeWidths(frequencies, 11));
  }
  for (const auto& widths : cases) {
    int bits = 11;
    std::vector<uint32_t> ours = DecoderCodes(widths, bits);
    std::vector<unsigned> engine = EngineCodes(widths, bits);
    std::vector<unsigned> reference = ReferenceCodes(widths, bits);
    for (size_t s = 0; s < widths.size(); ++s)
      if (widths[s]) {
        EXPECT_EQ(ours[s], engine[s]) << "symbol " << s << " of " << widths.size();
        EXPECT_EQ(ours[s], reference[s]) << "symbol " << s << " of " << widths.size();
      }
  }
}

TEST(PrefixCode, WidthsStayWithinTheLimitAndFillTheCode) {
  std::vector<uint32_t> fibonacci = {1, 1};
  while (fibonacci.size() < 40) fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
  std::vector<uint32_t> uniform(283, 5);
  std::vector<uint32_t> onlyOne(256, 0);
  onlyOne[7] = 100;
  for (const auto& frequencies : {fibonacci, uniform, onlyOne})
    for (int limit : {7, 11}) {
      if (limit == 7 && frequencies.size() > 128) continue;
      auto widths = LimitedCodeWidths(frequencies, limit);
      double kraft = 0;
      for (size_t s = 0; s < widths.size(); ++s) {
        EXPECT_LE(widths[s], limit);
        EXPECT_EQ(widths[s] == 0, frequencies[s] == 0);
        if (widths[s]) kraft += 1.0 / (1u << widths[s]);
      }
      if (frequencies != onlyOne) {
        EXPECT_DOUBLE_EQ(kraft, 1.0);
      }
    }
  EXPECT_EQ(LimitedCodeWidths(onlyOne, 11)[7], 1);
}

TEST(WidthList, DecodesToTheWidthsSent) {
  std::vector<std::vector<uint8_t>> cases = {
      std::vector<uint8_t>(283, 0),                         // nothing used
      {0, 0, 0, 1},                                         // one used symbol late
      {1},                                                  // one used symbol first
      std::vector<uint8_t>(283, 9),                         // one long run of repeats
      {11, 1, 11, 1, 11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11}, // wide spread, a run of unused
  };
  std::vector<uint8_t> tail(200, 0);
  tail[0] = 3;
  tail[1] = 3;
  tail[2] = 3;  // a short repeat at the list's end, cut by the decoder
  cases.push_back(tail);
  std::mt19937 random(12);
  std::vector<uint8_t> noisy(283);
  for (auto& w : noisy) w = random() % 3 ? static_cast<uint8_t>(1 + random() % 11) : 0;
  cases.push_back(noisy);
  for (const auto& widths : cases) {
    BitWriter out;
    WriteCodeWidths(out, widths);
    auto decoded = DecodeWidthList(out.Finish(), 282);
    if (std::count(widths.begin(), widths.end(), 0) == static_cast<long>(widths.size())) {
      // The decoder gives some symbol width 1 in a list that uses none.
      EXPECT_LE(std::count(decoded.begin(), decoded.end(), 1), 1);
      continue;
    }
    for (size_t s = 0; s < decoded.size(); ++s)
      EXPECT_EQ(decoded[s], s < widths.size() ? widths[s] : 0) << "symbol " << s;
  }
}

}  // namespace
