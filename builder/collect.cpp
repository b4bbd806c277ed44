/*
 * Describes host files and directories as archive members, recording a file's path, size and time
 * but leaving its contents unread. TreeWalk keeps a stack of sorted listings and returns one entry
 * per call, pushing a directory's listing as it returns that directory; PathWalk returns the path
 * itself and then hands over to a TreeWalk. CollectTree and CollectPath drain these walks into
 * vectors. Both walks consult the shared PassedOver list, so PassOverInWalks has to run before a
 * walk reaches the output file.
 */
#include "builder/collect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t AttributeReadOnly = 0x01;
constexpr uint32_t AttributeArchive = 0x20;

[[noreturn]] void Refuse(const fs::path& path, const std::string& why) {
  throw std::runtime_error(path.string() + ": " + why);
}

// Characters that OS/2 file names cannot hold, and the archive's separator.
void CheckNameComponent(const fs::path& path, const std::string& component) {
  if (component.find_first_of("\\:*?\"<>|") != std::string::npos)
    Refuse(path, "the name holds a character OS/2 file names cannot hold");
  // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and be
  // refused as control characters.
  for (unsigned char c : component)
    if (c < 0x20) Refuse(path, "the name holds a control character");
}

// Joins the components with backslashes, so "./a/b/" becomes "a\b". A path of nothing but "."
// gives an empty name, which PathWalk::Next refuses. The length limit counts bytes.
std::string ArchiveName(const fs::path& path, const fs::path& relative) {
  std::string name;
  for (const auto& part : relative) {
    std::string component = part.string();
    if (component.empty() || component == ".") continue;
    if (component == "..") Refuse(path, "\"..\" cannot stand in an archive member's name");
    CheckNameComponent(path, component);
    if (!name.empty()) name += '\\';
    name += component;
  }
  if (name.size() > AceMaxNameLength) Refuse(path, "the member name is longer than 511 characters");
  return name;
}

AceMember MemberOf(const fs::path& path, const std::string& name) {
  std::error_code error;
  // Follows links, so a link is described as whatever it points at. A loop is told apart first,
  // because the next test would report it as a missing target.
  auto status = fs::status(path, error);
  if (error && error.value() == ELOOP && fs::is_symlink(path))
    Refuse(path, "is a link that leads back to itself through links, so it points at no file; remove the link");
  if (error && fs::is_symlink(path)) {
    std::error_code unreadable;
    Refuse(path, "is a link to \"" + fs::read_symlink(path, unreadable).string() +
                     "\", which does not exist; remove the link or put back what it points at");
  }
  if (error) Refuse(path, error.message());
  AceMember member;
  member.name = name;
  member.modified = fs::last_write_time(path, error);
  // The date sits in the high bits, so comparing the packed numbers compares the times. The
  // modified field keeps the unlimited time, which is needed to notice a later change.
  member.dosTime = std::min(DosTimeOf(member.modified), LatestMemberTime());
  if (fs::is_directory(status)) {
    member.directory = true;
    member.attributes = AceDirectoryAttribute;
    return member;
  }
  if (!fs::is_regular_file(status)) Refuse(path, "is neither a file nor a directory");
  // The contents are read only while the archive is written.
  if (access(path.c_str(), R_OK) != 0) Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  member.source = path;
  member.size = fs::file_size(path, error);
  if (error) Refuse(path, error.message());
  member.attributes = AttributeArchive;
  // Only the owner's write bit decides this; group and other permissions play no part.
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) member.attributes |= AttributeReadOnly;
  return member;
}

// Holds the absolute output path and its temporary neighbour, replaced together by each
// PassOverInWalks call that succeeds; while empty, nothing is skipped.
std::vector<fs::path> PassedOver;

// Compared by name within the same directory, however the directory is
// spelt: only a name that matches costs a look at the disk.
bool IsPassedOver(const fs::path& entry) {
  for (const fs::path& file : PassedOver) {
    if (entry.filename() != file.filename()) continue;
    std::error_code error;
    fs::path directory = entry.parent_path().empty() ? fs::path(".") : entry.parent_path();
    // Compares the directories on disk, so "." and its absolute spelling match. If the comparison
    // fails, the entry stays in the walk.
    if (fs::equivalent(directory, file.parent_path(), error)) return true;
  }
  return false;
}

}  // namespace

void PassOverInWalks(const fs::path& output) {
  std::error_code error;
  fs::path file = fs::absolute(output, error).lexically_normal();
  // A path ending in a slash has no file name to match, so the list is left as it was.
  if (error || file.filename().empty()) return;
  fs::path temporary = file;
  // Appends to the name itself, giving "out.ace.partial"; the / operator would name a file inside
  // out.ace.
  temporary += ".partial";
  PassedOver = {file, temporary};
}

uint32_t LatestMemberTime(void) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  // UINT32_MAX exceeds every packed time DosTimeOf returns, so std::min in MemberOf then changes
  // nothing. Trailing characters, as in "12x", or a negative count also mean no limit.
  if (!epoch || !*epoch) return UINT32_MAX;
  char* end = nullptr;
  long long seconds = std::strtoll(epoch, &end, 10);
  if (*end || seconds < 0) return UINT32_MAX;
  auto when = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  return DosTimeOf(std::chrono::file_clock::from_sys(when));
}

uint32_t DosTimeOf(fs::file_time_type time) {
  auto system = std::chrono::file_clock::to_sys(time);
  std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
  std::tm local{};
  localtime_r(&seconds, &local);
  int year = local.tm_year + 1900;
  // Month and day count from 1, so the lowest date is 1 January 1980 and not zero.
  if (year < 1980) return (0u << 25) | (1u << 21) | (1u << 16);
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  // Seconds are kept in steps of two. For example, 2024-03-05 12:34:56 packs year 44, month 3, day
  // 5, hour 12, minute 34 and 28 into 0x5865645C.
  return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(local.tm_mon + 1) << 21) |
         (static_cast<uint32_t>(local.tm_mday) << 16) | (static_cast<uint32_t>(local.tm_hour) << 11) |
         (static_cast<uint32_t>(local.tm_min) << 5) | static_cast<uint32_t>(local.tm_sec / 2);
}

TreeWalk::TreeWalk(const fs::path& root, std::string prefix) : root_(root), prefix_(std::move(prefix)) {
  if (!fs::is_directory(root)) Refuse(root, "is not a directory");
  Enter(root);
}

// Reads the whole listing before pushing it, so files created in the directory afterwards are not
// seen.
void TreeWalk::Enter(const fs::path& directory) {
  Level level;
  struct stat seen;
  if (stat(directory.c_str(), &seen) != 0) Refuse(directory, std::strerror(errno));
  level.device = seen.st_dev;
  level.inode = seen.st_ino;
  // Only directories still open on the way down are compared, so two sibling links to one
  // directory are both walked.
  for (const Level& above : levels_)
    if (above.device == level.device && above.inode == level.inode)
      Refuse(directory, "is a link to a directory that holds it, so the tree would never end; remove the link");
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    level.entries.push_back(it->path());
  if (error) Refuse(directory, error.message());
  // The host lists entries in no fixed order; sorting makes the member order repeatable.
  std::sort(level.entries.begin(), level.entries.end());
  levels_.push_back(std::move(level));
}

// Finished levels are popped first, so the top level has an entry left when one is taken. A
// directory's level is pushed last, which puts its contents before its next sibling.
bool TreeWalk::Next(AceMember& member) {
  while (!levels_.empty() && levels_.back().next == levels_.back().entries.size()) levels_.pop_back();
  if (levels_.empty()) return false;
  fs::path entry = std::move(levels_.back().entries[levels_.back().next++]);
  if (IsPassedOver(entry)) return Next(member);
  member = MemberOf(entry, ArchiveName(entry, entry.lexically_relative(root_)));
  if (!prefix_.empty()) {
    member.name = prefix_ + "\\" + member.name;
    // ArchiveName checked the length without the prefix, so the full name is measured again.
    if (member.name.size() > AceMaxNameLength) Refuse(entry, "the member name is longer than 511 characters");
  }
  // A link to a directory brings in what it holds, as a link to a file
  // brings in the file: OS/2 has no links to keep.
  if (member.directory) Enter(entry);
  return true;
}

PathWalk::PathWalk(const fs::path& path) : path_(path) {}

bool PathWalk::Next(AceMember& member) {
  if (!started_) {
    // Set before the checks, so after a passed-over path later calls also return false, below_
    // being still null.
    started_ = true;
    if (IsPassedOver(path_)) return false;
    fs::path relative = path_.relative_path();  // drops a leading "/"
    std::string name = ArchiveName(path_, relative);
    // Both "/" and "." end up here with an empty name.
    if (name.empty()) Refuse(path_, "names no file or directory to put in the archive");
    member = MemberOf(path_, name);
    if (member.directory) below_ = std::make_unique<TreeWalk>(path_, name);
    return true;
  }
  return below_ && below_->Next(member);
}

std::vector<AceMember> CollectTree(const fs::path& root) {
  TreeWalk walk(root);
  std::vector<AceMember> members;
  // Next assigns the member as a whole, so the moved-from object can be filled again.
  for (AceMember member; walk.Next(member);) members.push_back(std::move(member));
  return members;
}

std::vector<AceMember> CollectPath(const fs::path& path) {
  PathWalk walk(path);
  std::vector<AceMember> members;
  for (AceMember member; walk.Next(member);) members.push_back(std::move(member));
  return members;
}
