// An archive the builder writes, read back by the installer's engine and by
// the reference reader: both must give the members' exact bytes.
#pragma once

#include <gtest/gtest.h>

#include "ace/engine.h"
#include "builder/acewriter.h"
#include "tests/builder/enginestage.h"
#include "tests/builder/referencedecoder.h"

inline AceMember MemoryFile(std::string name, std::vector<unsigned char> data) {
  return {std::move(name), std::move(data), false, 0, 0x20};
}

// The engine's verdict is only expected, so the reference reader still runs after a failure there
// and shows whether both disagree with the writer.
inline void ExpectRoundTrip(const std::vector<AceMember>& members, const AceOptions& options,
                            DecodedArchive* decoded = nullptr) {
  std::vector<unsigned char> bytes = WriteAceArchive(members, options);
  EngineVerdict engine = TestWithEngine(bytes);
  EXPECT_TRUE(engine.messages.empty()) << engine.messages.front();
  EXPECT_EQ(engine.outcomes, std::vector<int>(members.size(), MemberPassed));
  DecodedArchive archive = DecodeArchive(bytes);
  // Asserted because the loop indexes both lists; on failure decoded is left untouched.
  ASSERT_EQ(archive.members.size(), members.size());
  for (size_t k = 0; k < members.size(); ++k) {
    EXPECT_EQ(archive.members[k].name, members[k].name);
    // Compared inside EXPECT_TRUE so that a mismatch prints the name and options, not the whole
    // contents.
    EXPECT_TRUE(archive.members[k].data == members[k].data)
        << members[k].name << " differs at level " << options.level << (options.solid ? " solid" : "");
  }
  // Moved out last, as the loop above still reads archive.
  if (decoded) *decoded = std::move(archive);
}
