// The decoder's fast loop against its careful loop: the same bytes, the same
// messages and the same error for sound streams and for streams that end
// early, run past their data or carry damage, wherever that falls relative
// to the places where the decoder changes from one loop to the other (the
// bit buffer's refill, the end of the member's data, a new block, the
// dictionary's end).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ace/blockreader.h"
#include "ace/driver.h"
#include "ace/engine.h"
#include "ace/limits.h"
#include "ace/lz77.h"
#include "ace/member.h"
#include "ace/setup.h"
#include "core/archivewindow.h"
#include "core/installstate.h"
#include "tests/ace/archivemaker.h"
#include "tests/ace/enginetest.h"
#include "tests/ace/fakes.h"

namespace {

struct Outcome {
  std::vector<std::string> Messages;
  int Error = 0;
  std::vector<std::string> Members;  // every member's bytes as the decoder gave them
};

// Runs the engine's member loop by hand so that the bytes of a member are
// seen even when they are damaged (the extraction would delete the file).
class FastLoop : public EngineTest {
 protected:
  void TearDown() override {
    FastLoopEnabled = 1;
    EngineTest::TearDown();
  }

  Outcome Decode(const std::string& archive, int fast) {
    ResetFakes();
    InstallState = StateRunning;
    AbortReason = ReasonNone;
    FastLoopEnabled = fast;
    if (SelfFile) fclose(SelfFile);
    SelfFile = tmpfile();
    fwrite(archive.data(), 1, archive.size(), SelfFile);
    ArchiveStart = 0;
    ArchiveSize = (int32_t)archive.size();
    ResetEngine();
    Outcome o;
    if (SetUpEngine()) {
      if (OpenArchive()) {
        while (EngineError == 0 && ReadBlockHeader()) {
          if (BlockHeader.Type != BlockFile) continue;
          PrepareMember();
          std::string bytes;
          for (int n; EngineError == 0 && (n = ReadMemberData(OutputBuffer, OutputBufferSize)) > 0;)
            bytes.append((const char*)OutputBuffer, (size_t)n);
          o.Members.push_back(bytes);
        }
        ArchiveClose(0);
      }
      ReleaseEngine();
    }
    FastLoopEnabled = 1;
    o.Messages = FakeMessages;
    o.Error = EngineError;
    return o;
  }

  // Decodes with the fast loop and with the careful loop alone, expects the
  // two to agree and returns what they gave.
  Outcome BothLoops(const std::string& archive, const std::string& what) {
    Outcome fast = Decode(archive, 1), careful = Decode(archive, 0);
    EXPECT_EQ(fast.Messages, careful.Messages) << what;
    EXPECT_EQ(fast.Error, careful.Error) << what;
    EXPECT_EQ(fast.Members.size(), careful.Members.size()) << what;
    for (size_t k = 0; k < fast.Members.size() && k < careful.Members.size(); k++)
      EXPECT_TRUE(SameBytes(fast.Members[k], careful.Members[k])) << what << ", member " << k;
    return fast;
  }
};

std::string Lz77Archive(const std::string& packed, const std::string& content, uint16_t parameter = 0x000A) {
  MemberFields m;
  m.Name = "out.bin";
  m.Packed = packed;
  m.UnpackedSize = (uint32_t)content.size();
  m.Crc = Crc32Of(content);
  m.Method = 1;
  m.MethodParameter = parameter;
  return MainHeader(0x9000) + Member(m);
}

unsigned char ByteAt(unsigned k) { return (unsigned char)(k * 131 + k / 7 + (k >> 9)); }

// The bytes a stream must give, with the distance history kept the simple
// way: most recent first, four zeros at the start of a member.
struct Model {
  Expected Out;
  std::vector<uint32_t> Recent = std::vector<uint32_t>(4, 0);
  std::vector<Op> Ops;

  void Literal(unsigned char c) {
    Ops.push_back(::Literal(c));
    Out.Literals(std::string(1, (char)c));
  }
  void New(uint32_t d, unsigned length) {
    unsigned base = d <= 255 ? 2 : d <= 8191 ? 3 : 4;
    if (length < base) length = base;
    if (length > 255 + base) length = 255 + base;
    Ops.push_back(NewDistance(d, length - base));
    Out.Copy(d, length);
    Recent.insert(Recent.begin(), d);
    Recent.pop_back();
  }
  void Reuse(unsigned k, unsigned lengthSymbol) {
    Ops.push_back(Op{256 + k, 0, lengthSymbol});
    uint32_t d = Recent[k];
    Out.Copy(d, lengthSymbol + (k <= 1 ? 2 : 3));
    Recent.erase(Recent.begin() + k);
    Recent.insert(Recent.begin(), d);
  }
  void Literals(unsigned count, unsigned seed) {
    for (unsigned k = 0; k < count; k++) Literal(ByteAt(k + seed));
  }
  // Matches of every distance from 1 to 8 back at short, word-sized and
  // longest lengths, with literals between them, far distances and the four
  // history symbols.
  void MixedSymbols(unsigned rounds) {
    static const unsigned lengths[] = {2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 100, 259};
    for (unsigned r = 0; r < rounds; r++) {
      for (unsigned d = 1; d <= 8; d++) {
        New(d - 1, lengths[(r + d) % std::size(lengths)]);
        Literal(ByteAt(r * 8 + d));
      }
      New(300 + (r * 977) % 3000, lengths[r % std::size(lengths)]);
      Reuse(r % 4, r % 7);
    }
  }
  // The ops so far as one block; the next ones start another.
  std::vector<Op> Block() {
    std::vector<Op> block;
    block.swap(Ops);
    return block;
  }
};

}  // namespace

// A leading run of 0 to 40 literals of 9 bits moves every later symbol
// through all 32 bit positions of a word, so that the refills and the end of
// the data meet each kind of symbol at each offset. Both loops give the
// bytes worked out the simple way.
TEST_F(FastLoop, SoundStreamsAtEveryAlignment) {
  for (unsigned lead = 0; lead <= 40; lead++) {
    Model m;
    m.Literals(4096 + lead, lead);
    m.MixedSymbols(120);
    std::vector<Op> first = m.Block();
    m.Literals(50, 7);
    m.MixedSymbols(20);
    std::vector<Op> second = m.Block();
    Outcome o = BothLoops(Lz77Archive(Lz77Stream({first, second}), m.Out.Bytes), "lead " + std::to_string(lead));
    EXPECT_EQ(o.Messages, std::vector<std::string>{}) << lead;
    EXPECT_TRUE(SameBytes(o.Members.at(0), m.Out.Bytes)) << lead;
  }
}

// The packed data cut short at every byte near the first refill and near its
// end, the unpacked size left as it was: the decoder runs out of data, and
// both loops stop at the same byte with the same message.
TEST_F(FastLoop, StreamsThatEndEarly) {
  Model m;
  m.Literals(3000, 1);
  m.MixedSymbols(80);
  std::string packed = Lz77Stream({m.Block()});
  std::vector<size_t> cuts;
  for (size_t cut = 4060; cut <= 4110; cut++) cuts.push_back(cut);
  for (size_t cut = packed.size() - 24; cut < packed.size(); cut++) cuts.push_back(cut);
  for (size_t cut : cuts) BothLoops(Lz77Archive(packed.substr(0, cut), m.Out.Bytes), "cut at " + std::to_string(cut));
}

// One byte damaged, at every position around the second block's header (its
// code width lists, so that its tables come out over-full or wrong), around
// the first refill and around the end of the data, for block boundaries at
// three bit offsets just ahead of the refill.
TEST_F(FastLoop, DamagedStreamsNearTheSwitch) {
  for (unsigned lead = 0; lead < 3; lead++) {
    Model m;
    m.Literals(3350 + lead * 3, lead);
    std::vector<Op> first = m.Block();
    size_t secondStart = Lz77Stream({first}).size() - 8;  // less the padding
    m.Literals(20, 5);
    m.MixedSymbols(60);
    std::string packed = Lz77Stream({first, m.Block()});
    std::vector<size_t> positions;
    for (size_t p = secondStart - 6; p < secondStart + 40; p++) positions.push_back(p);
    for (size_t p = 4070; p < 4100; p++) positions.push_back(p);
    for (size_t p = packed.size() - 20; p < packed.size(); p++) positions.push_back(p);
    for (size_t p : positions) {
      std::string damaged = packed;
      damaged[p] = (char)(damaged[p] ^ 0x5A);
      BothLoops(Lz77Archive(damaged, m.Out.Bytes), "lead " + std::to_string(lead) + ", byte " + std::to_string(p));
    }
  }
}

// A dictionary of 2^12 bytes wraps every few chunks, so matches run across
// its end from either side, distances reach all the way round, and the fast
// loop keeps handing over to the careful one near the end. A stored member
// of a solid archive wraps it as well, and the next member copies from it.
static size_t DictionaryLimit;
static int Allocations;
static void* SmallDictionary(size_t count, size_t size) {
  return ++Allocations > 4 && size > DictionaryLimit ? nullptr : std::calloc(count, size);
}

TEST_F(FastLoop, MatchesAcrossTheDictionarysWrap) {
  EngineAllocate = SmallDictionary;
  DictionaryLimit = 4096;
  static const uint32_t distances[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 255, 1000, 2047, 3000, 4000, 4094, 4095};
  static const unsigned lengths[] = {2, 3, 4, 7, 8, 9, 16, 17, 40, 200, 259};
  Model m;
  m.Literals(4200, 3);
  for (unsigned k = 0; k < 600; k++) {
    m.New(distances[k % std::size(distances)], lengths[(k / 3) % std::size(lengths)]);
    if (k % 5 == 0) m.Literal(ByteAt(k));
    // Sources that start just before, at and just after the dictionary's end.
    uint32_t pos = (uint32_t)(m.Out.Bytes.size() % 4096);
    if (k % 7 == 0 && pos + 1 < 4095) m.New(pos + k % 3, 2 + k % 9);
  }
  Allocations = 0;
  Outcome o = BothLoops(Lz77Archive(Lz77Stream({m.Block()}), m.Out.Bytes, 0x0002), "one member");
  EXPECT_EQ(o.Messages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(o.Members.at(0), m.Out.Bytes));

  Model solid;
  for (unsigned k = 0; k < 10000; k++) solid.Out.Bytes += (char)ByteAt(k * 3);
  std::string stored = solid.Out.Bytes;
  for (uint32_t d : distances) solid.New(d, 9);
  std::string second = solid.Out.Bytes.substr(stored.size());
  MemberFields lz;
  lz.Name = "second.bin";
  lz.Packed = Lz77Stream({solid.Block()});
  lz.UnpackedSize = (uint32_t)second.size();
  lz.Crc = Crc32Of(second);
  lz.Method = 1;
  lz.MethodParameter = 0x0002;
  Allocations = 0;
  o = BothLoops(MainHeader(0x9000) + StoredMember("first.bin", stored) + Member(lz), "stored, then copies");
  EXPECT_EQ(o.Messages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(o.Members.at(0), stored));
  EXPECT_TRUE(SameBytes(o.Members.at(1), second));
  EngineAllocate = std::calloc;
}

// A distance that reaches round to a source within sixteen bytes of the
// dictionary's end, the match itself ending before it: the fast loop's
// pieces would read past the end, so the careful copy takes it.
TEST_F(FastLoop, SourcesJustShortOfTheDictionarysEnd) {
  EngineAllocate = SmallDictionary;
  DictionaryLimit = 4096;
  Model m;
  m.Literals(4096 + 200, 11);
  for (uint32_t fromEnd = 16; fromEnd >= 2; fromEnd--) {
    for (unsigned length = 2; length <= fromEnd; length++) {
      uint32_t pos = (uint32_t)(m.Out.Bytes.size() % 4096);
      m.New(pos + fromEnd - 1, length);
      m.Literals(3, length);
    }
  }
  LimitsReached[LimitCopyNearDictionaryEnd] = 0;
  Allocations = 0;
  Outcome o = BothLoops(Lz77Archive(Lz77Stream({m.Block()}), m.Out.Bytes, 0x0002), "sources near the end");
  EXPECT_EQ(o.Messages, std::vector<std::string>{});
  EXPECT_TRUE(SameBytes(o.Members.at(0), m.Out.Bytes));
  EXPECT_GT(LimitsReached[LimitCopyNearDictionaryEnd].load(), 0u);
  EngineAllocate = std::calloc;
}

// The fast loop stores whole pieces past a match and takes a chunk only when
// the dictionary has room for them; at the edge of that room (the chunk's
// last match, 257 bytes long, ending just short of the dictionary's end)
// nothing may be written past the end. A stored first member of a solid
// archive puts the second one's chunk at each position around the edge.
TEST_F(FastLoop, NoPiecePastTheDictionarysEnd) {
  EngineAllocate = SmallDictionary;
  DictionaryLimit = 4096;
  for (unsigned stored = 2000; stored <= 2070; stored++) {
    std::string first(stored, 'x');
    std::vector<Op> ops = {Literal('a')};
    for (int k = 0; k < 6; k++) ops.push_back(NewDistance(0, 255));  // 257 bytes each
    ops.push_back(NewDistance(0, 242));  // 244: the chunk's last match starts at 1787
    for (int k = 0; k < 3; k++) ops.push_back(NewDistance(0, 255));
    MemberFields lz;
    lz.Name = "second.bin";
    lz.Packed = Lz77Stream({ops});
    lz.UnpackedSize = 1787 + 3 * 257;
    lz.Method = 1;
    lz.MethodParameter = 0x0002;
    Allocations = 0;
    BothLoops(MainHeader(0x9000) + StoredMember("first.bin", first) + Member(lz), "stored " + std::to_string(stored));
  }
  EngineAllocate = std::calloc;
}
