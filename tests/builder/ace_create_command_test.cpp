// tarven ace a as a user runs it: its flags reach the archive, and the
// engine's own `tarven ace t` passes what it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <fstream>

#include "tests/builder/hostfiles.h"
#include "tests/builder/referencedecoder.h"
#include "tests/builder/testdata.h"

namespace fs = std::filesystem;

namespace {

const fs::path Tarven = TarvenProgram;

using AceCreateCommand = ScratchTest;

TEST_F(AceCreateCommand, FlagsReachTheArchiveAndTheEngineAcceptsIt) {
  fs::create_directories(root / "docs" / "sub");
  Bytes text = TextBytes(20000, 21);
  std::ofstream(root / "docs" / "a.txt", std::ios::binary).write(reinterpret_cast<const char*>(text.data()),
                                                                  static_cast<std::streamsize>(text.size()));
  std::ofstream(root / "docs" / "sub" / "b.txt", std::ios::binary) << "b";
  struct Case {
    const char* flags;
    uint16_t mainFlags;
    uint8_t textMethod;
  };
  for (const Case& c : {Case{"", 0x9000, 1}, Case{"--no-solid", 0x1000, 1}, Case{"--store", 0x9000, 0},
                        Case{"-l 1", 0x9000, 1}, Case{"-l 9 --no-solid", 0x1000, 1}}) {
    SCOPED_TRACE(c.flags);
    fs::path archive = root / "out.ace";
    fs::remove(archive);
    std::string quiet = " >/dev/null 2>&1";
    ASSERT_EQ(Shell("cd '" + root.string() + "' && '" + Tarven.string() + "' ace a out.ace docs " + c.flags + quiet), 0);
    std::string bytes = ReadFile(archive);
    DecodedArchive decoded = DecodeArchive(Bytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(decoded.mainFlags, c.mainFlags);
    ASSERT_EQ(decoded.members.size(), 4u);
    EXPECT_EQ(decoded.members[0].name, "docs");
    EXPECT_EQ(decoded.members[1].name, "docs\\a.txt");
    EXPECT_EQ(decoded.members[1].data, text);
    EXPECT_EQ(decoded.members[1].method, c.textMethod);
    EXPECT_EQ(decoded.members[3].name, "docs\\sub\\b.txt");
    EXPECT_EQ(Shell("'" + Tarven.string() + "' ace t '" + archive.string() + "'" + quiet), 0);
  }
  EXPECT_NE(Shell("'" + Tarven.string() + "' ace a '" + (root / "bad.ace").string() + "' '" +
                  (root / "missing").string() + "' >/dev/null 2>&1"),
            0);
  EXPECT_FALSE(fs::exists(root / "bad.ace"));
}

// The archive is written whole: an existing one is kept unless --force
// asks for it to be replaced.
TEST_F(AceCreateCommand, ExistingArchiveIsReplacedOnlyWithForce) {
  WriteFile(root / "a.txt", "a");
  WriteFile(root / "b.txt", "b");
  const std::string tool = "cd " + Quoted(root) + " && " + Quoted(Tarven) + " ace a ";
  const std::string create = tool + "out.ace ";
  ASSERT_EQ(Shell(create + "a.txt b.txt >/dev/null"), 0);
  std::string before = ReadFile(root / "out.ace");
  EXPECT_EQ(Shell(create + "a.txt >/dev/null 2>" + Quoted(root / "err.txt")), 1);
  EXPECT_EQ(ReadFile(root / "out.ace"), before);
  EXPECT_NE(ReadFile(root / "err.txt").find("out.ace exists; members are not added to an archive, give --force"),
            std::string::npos);
  // A directory is replaced by no archive, --force or not.
  fs::create_directory(root / "dir.ace");
  for (const char* force : {"", " --force"}) {
    EXPECT_EQ(Shell(tool + "dir.ace a.txt" + force + " 2>" + Quoted(root / "err.txt")), 1);
    EXPECT_EQ(ReadFile(root / "err.txt"), "tarven ace a: dir.ace is a directory; name the archive file to write\n");
  }
  ASSERT_EQ(Shell(create + "a.txt --force >/dev/null"), 0);
  std::string after = ReadFile(root / "out.ace");
  DecodedArchive decoded = DecodeArchive(Bytes(after.begin(), after.end()));
  ASSERT_EQ(decoded.members.size(), 1u);
  EXPECT_EQ(decoded.members[0].name, "a.txt");
}

// Names go from the host's UTF-8 into the archive's code page and back:
// ace a stores the code page's bytes, ace l shows and ace x makes the UTF-8
// names again. A name the code page cannot hold is refused before anything
// is written, even over an archive --force would replace.
TEST_F(AceCreateCommand, NamesRoundTripThroughTheCodePage) {
  struct Case {
    const char* what;
    const char* options;
    std::string path;     // the host's, below in/
    std::string stored;   // the last member's name in the archive; "" when refused
    std::string refusal;  // behind "tarven ace a: "
  };
  const Case cases[] = {
      {"letters of 850", "", "\u00d6rdner/\u00e4\u00f6\u00fc\u00df\u00e9\u00e8\u00e7\u00f1\u00c5\u00d8.txt",
       "\x99rdner\\\x84\x94\x81\xe1\x82\x8a\x87\xa4\x8f\x9d.txt", ""},
      {"a letter only 852 has", "--codepage 852", "\u0141\u00f3d\u017a.txt", "\x9d\xa2" "d\xab.txt", ""},
      {"the same without the option", "", "\u0141\u00f3d\u017a.txt", "",
       "\"\u0141\u00f3d\u017a.txt\": the name holds '\u0141' (U+0141), which code page 850 lacks; code page 852 "
       "has it (--codepage 852)"},
      {"a character no code page has", "--codepage 852", "\u5c0f.txt", "",
       "\"\u5c0f.txt\": the name holds '\u5c0f' (U+5C0F), which code page 852 lacks; no OS/2 code page has it, "
       "so rename the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    // A name the page holds stands before the refused one.
    WriteFile(root / "in" / "a.txt", "a");
    WriteFile(root / "in" / c.path, c.path);
    WriteFile(root / "out.ace", "an archive made before");
    std::string name = fs::path(c.path).begin()->string();
    int status = Shell("cd " + Quoted(root / "in") + " && " + Quoted(Tarven) + " ace a --force ../out.ace a.txt " +
                       Quoted(name) + " " + c.options + " >/dev/null 2>../err.txt");
    if (!c.refusal.empty()) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(ReadFile(root / "err.txt"), "tarven ace a: " + c.refusal + "\n");
      EXPECT_EQ(ReadFile(root / "out.ace"), "an archive made before");
      continue;
    }
    ASSERT_EQ(status, 0) << ReadFile(root / "err.txt");
    std::string bytes = ReadFile(root / "out.ace");
    DecodedArchive decoded = DecodeArchive(Bytes(bytes.begin(), bytes.end()));
    ASSERT_FALSE(decoded.members.empty());
    EXPECT_EQ(decoded.members.back().name, c.stored);
    std::string shown = std::string(c.path);
    std::replace(shown.begin(), shown.end(), '/', '\\');
    ASSERT_EQ(Shell(Quoted(Tarven) + " ace l " + Quoted(root / "out.ace") + " " + c.options + " >" +
                    Quoted(root / "list.txt")),
              0);
    EXPECT_NE(ReadFile(root / "list.txt").find("  " + shown + "\n"), std::string::npos) << ReadFile(root / "list.txt");
    // Whatever system the machine has, its code page names nothing here.
    ASSERT_EQ(Shell("TARVEN_SYSTEM=" + Quoted(root / "no system") + " " + Quoted(Tarven) + " ace x " + Quoted(root / "out.ace") + " -d " + Quoted(root / "x") + " " +
                    c.options + " >" + Quoted(root / "extracted.txt")),
              0);
    EXPECT_NE(ReadFile(root / "extracted.txt").find("  " + shown + "\n"), std::string::npos);
    EXPECT_EQ(ReadFile(root / "x" / c.path), c.path);
    EXPECT_FALSE(fs::exists(root / "no system"));
    // The engine's question names the file as the host does.
    Shell(Quoted(Tarven) + " ace x " + Quoted(root / "out.ace") + " -d " + Quoted(root / "x") + " " + c.options +
          " </dev/null >/dev/null 2>" + Quoted(root / "asked.txt"));
    EXPECT_NE(ReadFile(root / "asked.txt").find("Overwrite file \"" + (root / "x" / c.path).string() + "\"? No"),
              std::string::npos)
        << ReadFile(root / "asked.txt");
  }
}

// ace x gives each member the date, time and read-only attribute that
// ace a stored (DOS times hold even seconds).
TEST_F(AceCreateCommand, ExtractRestoresDateTimeAndReadOnly) {
  WriteFile(root / "in" / "docs" / "writable.txt", "w");
  WriteFile(root / "in" / "docs" / "locked.txt", "r");
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  const auto stamp = std::chrono::time_point_cast<std::chrono::seconds>(when);
  const auto even = stamp - std::chrono::seconds(stamp.time_since_epoch().count() % 2);
  for (const char* path : {"docs/writable.txt", "docs/locked.txt", "docs"})
    fs::last_write_time(root / "in" / path, even);
  fs::permissions(root / "in" / "docs" / "locked.txt", fs::perms::owner_write | fs::perms::group_write |
                                                           fs::perms::others_write, fs::perm_options::remove);
  ASSERT_EQ(Shell("cd " + Quoted(root / "in") + " && " + Quoted(Tarven) + " ace a ../out.ace docs >/dev/null"), 0);
  ASSERT_EQ(Shell(Quoted(Tarven) + " ace x " + Quoted(root / "out.ace") + " -d " + Quoted(root / "x") + " >/dev/null"),
            0);
  for (const char* path : {"docs/writable.txt", "docs/locked.txt", "docs"})
    EXPECT_EQ(fs::last_write_time(root / "x" / path), even) << path;
  auto writeBits = [](const fs::path& path) {
    return fs::status(path).permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  };
  EXPECT_EQ(writeBits(root / "x" / "docs" / "locked.txt"), fs::perms::none);
  EXPECT_NE(writeBits(root / "x" / "docs" / "writable.txt"), fs::perms::none);
}

// Times in a zone with summer time, members one after another in the same
// hour and across the change of offset: each comes back to the second it
// was stored at. (An hour that the change makes twice cannot come back
// exactly, as a DOS time does not say which of the two it was.)
TEST_F(AceCreateCommand, ExtractRestoresTimesAcrossHoursAndSummerTime) {
  const long long instants[] = {
      1743294600,  // 2025-03-30 01:30:00 winter time
      1743296398,  // 01:59:58, the last even second before the clocks go forward
      1743296400,  // 03:00:00 summer time
      1743298210,  // 03:30:10
      1749981600,  // 2025-06-15 12:00:00
      1749982064,  // 12:07:44
      1749985198,  // 12:59:58
      1761445800,  // 2025-10-26 03:30:00 winter time again
  };
  for (size_t i = 0; i < std::size(instants); ++i) {
    fs::path file = root / "in" / "times" / ("t" + std::to_string(i) + ".txt");
    WriteFile(file, "t");
    struct timeval times[2] = {{static_cast<time_t>(instants[i]), 0}, {static_cast<time_t>(instants[i]), 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
  }
  // Central European time by its rules, so no zone file is needed: summer
  // time from the last Sunday of March, 02:00, to the last of October, 03:00.
  const std::string zone = "TZ='CET-1CEST,M3.5.0,M10.5.0/3' ";
  ASSERT_EQ(Shell("cd " + Quoted(root / "in") + " && " + zone + Quoted(Tarven) + " ace a ../times.ace times >/dev/null"),
            0);
  ASSERT_EQ(Shell(zone + Quoted(Tarven) + " ace x " + Quoted(root / "times.ace") + " -d " + Quoted(root / "tx") +
                  " >/dev/null"),
            0);
  for (size_t i = 0; i < std::size(instants); ++i) {
    struct stat info;
    fs::path file = root / "tx" / "times" / ("t" + std::to_string(i) + ".txt");
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(static_cast<long long>(info.st_mtime), instants[i]) << file;
  }
}

}  // namespace
