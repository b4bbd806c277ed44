// The extension record's one writer and one reader: what one writes the
// other reads back, later data is passed over, and what is not a whole
// record of a known version is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extensionrecord.h"

namespace {

// Both calls must return 1, the sign that an entry was taken. EXPECT is used because ASSERT cannot
// stand in a function that returns a value.
ExtensionRecord Sample() {
  ExtensionRecord record{};
  record.version = ExtensionVersion;
  EXPECT_EQ(SetExtensionEntry(&record, "check", "0000ABCD"), 1);
  EXPECT_EQ(SetExtensionEntry(&record, "codepage", "850"), 1);
  return record;
}

// The text is built from the returned length, since the writer puts no closing zero behind a
// record that fills its buffer. A refused record has length 0 and comes out as an empty string.
std::string Formatted(const ExtensionRecord& record) {
  char buffer[256];
  size_t length = FormatExtensionRecord(&record, buffer, sizeof buffer);
  return std::string(buffer, length);
}

TEST(ExtensionRecord, WhatIsWrittenIsReadBack) {
  std::string text = Formatted(Sample());
  // The 28 counts the body behind the semicolon, line ends included: 15 bytes for the check entry
  // and 13 for the codepage entry.
  EXPECT_EQ(text, "TARVEN-EXT1-28;check=0000ABCD\ncodepage=850\n");

  std::string file = text + "bytes behind it";
  ExtensionRecord read{};
  // The result is the record's own 43 bytes, not the whole input, so a caller can tell where the
  // later data begins.
  ASSERT_EQ(ParseExtensionRecord(file.data(), file.size(), &read), text.size());
  EXPECT_EQ(read.count, 2);
  const ExtensionEntry* check = FindExtensionEntry(&read, "check");
  ASSERT_NE(check, nullptr);
  EXPECT_STREQ(check->value, "0000ABCD");
  // valueAt counts from the record's first byte, not the body's: 15 bytes of header and 6 of
  // "check=" give 21.
  EXPECT_EQ(text.substr(static_cast<size_t>(check->valueAt), 8), "0000ABCD");
  EXPECT_STREQ(FindExtensionEntry(&read, "codepage")->value, "850");
  EXPECT_EQ(FindExtensionEntry(&read, "flags"), nullptr);

  // Setting a key again replaces its value.
  ExtensionRecord again = Sample();
  // 437 is as long as 850, so the body length stays 28.
  ASSERT_EQ(SetExtensionEntry(&again, "codepage", "437"), 1);
  EXPECT_EQ(again.count, 2);
  EXPECT_EQ(Formatted(again), "TARVEN-EXT1-28;check=0000ABCD\ncodepage=437\n");
}

TEST(ExtensionRecord, OnlyWholeRecordsOfAKnownVersionAreRead) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t length;  // what the reader gives
  } cases[] = {
      {"an unknown key among known ones", "TARVEN-EXT1-20;later.key=x\ncheck=1\n", 35},
      {"an empty body", "TARVEN-EXT1-0;", 14},
      {"a later version", "TARVEN-EXT2-8;check=1\n", 0},
      {"a body that runs past the bytes", "TARVEN-EXT1-30;check=1\n", 0},
      {"an entry without its line end", "TARVEN-EXT1-7;check=1", 0},
      {"an entry without '='", "TARVEN-EXT1-6;check\n", 0},
      {"a key in capitals", "TARVEN-EXT1-8;CHECK=1\n", 0},
      {"no length", "TARVEN-EXT1-;", 0},
      {"a length of more digits than any body needs", "TARVEN-EXT1-0000000000;", 0},
      {"another tag", "TARVEN-ACE01-2;xy", 0},
      {"too few bytes for the tag", "TARVEN", 0},
  };
  // A length of 0 means refused; even an empty body gives 14, the length of its header.
  for (const Case& c : cases) {
    ExtensionRecord read{};
    EXPECT_EQ(ParseExtensionRecord(c.bytes.data(), c.bytes.size(), &read), c.length) << c.what;
  }
}

TEST(ExtensionRecord, WriterRefusesWhatTheReaderCouldNotRead) {
  ExtensionRecord record = Sample();
  // Keys may hold neither capitals nor blanks, and a line break in a value would end its entry
  // early.
  EXPECT_EQ(SetExtensionEntry(&record, "Bad Key", "1"), 0);
  EXPECT_EQ(SetExtensionEntry(&record, "key", "two\nlines"), 0);
  EXPECT_EQ(SetExtensionEntry(&record, "key", std::string(ExtensionValueSize, 'v').c_str()), 0);
  char small[20];
  EXPECT_EQ(FormatExtensionRecord(&record, small, sizeof small), 0u);
  // A buffer of the record's length takes it; one byte less takes nothing.
  size_t length = Formatted(record).size();
  for (size_t size : {length, length - 1}) {
    std::vector<char> exact(size);
    EXPECT_EQ(FormatExtensionRecord(&record, exact.data(), exact.size()), size == length ? length : 0u) << size;
  }
  ExtensionRecord full{};
  full.version = ExtensionVersion;
  // The keys must differ, as a repeated one would replace its value instead of filling another
  // entry.
  for (int i = 0; i < ExtensionMaxEntries; ++i)
    ASSERT_EQ(SetExtensionEntry(&full, ("k" + std::to_string(i)).c_str(), "v"), 1);
  EXPECT_EQ(SetExtensionEntry(&full, "one.more", "v"), 0);
}

}  // namespace
