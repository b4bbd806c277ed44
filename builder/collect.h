// Archive members from files and directories of the host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/acewriter.h"

// Every directory and file below root, with names relative to root, in
// sorted order, each directory before what it holds, with times no later
// than LatestMemberTime. Throws
// std::runtime_error naming the path when one cannot be read or its name
// cannot stand in an archive for the installer.
std::vector<AceMember> CollectTree(const std::filesystem::path& root);

// A file, or a directory with everything below it, named as the path is
// given (leading "/" and "./" dropped, "/" turned into "\"); ".." refused.
std::vector<AceMember> CollectPath(const std::filesystem::path& path);

// The same members one at a time, holding only the listings of the
// directories on the way down, so that a tree of any size is walked in
// little memory. With a prefix, every name starts with it and a backslash.
class TreeWalk {
 public:
  TreeWalk(const std::filesystem::path& root, std::string prefix = "");
  // The next member; false after the last. Throws as CollectTree does.
  bool Next(AceMember& member);

 private:
  struct Level {
    std::vector<std::filesystem::path> entries;
    size_t next = 0;
    // The directory's device and inode: a link back to a directory on the
    // way down would make the walk endless.
    uint64_t device = 0, inode = 0;
  };
  void Enter(const std::filesystem::path& directory);

  std::filesystem::path root_;
  std::string prefix_;
  std::vector<Level> levels_;
};

// CollectPath's members one at a time: the path's own, then what is below
// it, walked as TreeWalk walks.
class PathWalk {
 public:
  explicit PathWalk(const std::filesystem::path& path);
  bool Next(AceMember& member);

 private:
  std::filesystem::path path_;
  std::unique_ptr<TreeWalk> below_;
  bool started_ = false;
};

// The file a command is writing, and the temporary file beside it that
// becomes it, are no members of any later walk, though they may stand in a
// directory walked (an archive written into one of its own sources).
void PassOverInWalks(const std::filesystem::path& output);

// The latest DOS date and time a member may carry: SOURCE_DATE_EPOCH (a
// count of seconds since 1970) when it is set, so that a build from the
// same files gives the same bytes whenever they were touched last; else no
// limit.
uint32_t LatestMemberTime(void);

// The host's modification time as a DOS date and time (local time; the
// DOS range is 1980 to 2107, times outside it are held at its ends).
uint32_t DosTimeOf(std::filesystem::file_time_type time);
