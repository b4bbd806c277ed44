// Directory searches: the entries of a directory whose names match a
// pattern, taken in one listing when the search starts and handed out in
// turn.
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/codepage.h"
#include "platform/dos/hostnames.h"
#include "platform/dos/pathresolve.h"
#include "platform/machine/systemstate.h"

namespace {

struct FoundEntry {
  std::string name;
  ULONG size;
  bool isDir;
};

// One open search: the listing stays as DosFindFirst took it, and next is the first entry not
// handed out yet.
struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// Every use is under StateLock, as is that of NextHandle.
std::map<HDIR, Search>& Searches() {
  static std::map<HDIR, Search> searches;
  return searches;
}
HDIR NextHandle = 1;

// Both in the code page, which folds their letters.
bool Matches(const char* pattern, const char* name, unsigned codePage) {
  if (*pattern == '\0') return *name == '\0';
  // The star first takes nothing, then one character more at each retry: for A*C and ABC, C fails
  // against B, the star takes B, and C meets C.
  if (*pattern == '*')
    return Matches(pattern + 1, name, codePage) || (*name && Matches(pattern, name + 1, codePage));
  // A question mark needs a character too: AB? does not match AB.
  if (*name == '\0') return false;
  return (*pattern == '?' || CodePageCapital(*pattern, codePage) == CodePageCapital(*name, codePage)) &&
         Matches(pattern + 1, name + 1, codePage);
}

// The entries by their OS/2 names; one whose host name the code page
// cannot spell is not found, as OS/2 could not name it.
std::vector<FoundEntry> List(const std::string& hostDir, const std::string& pattern, ULONG attributes) {
  std::vector<FoundEntry> entries;
  unsigned codePage = emu::SystemCodePageLocked();
  DIR* dir = opendir(hostDir.c_str());
  // A directory that cannot be read lists as empty, so DosFindFirst answers ERROR_NO_MORE_FILES.
  if (!dir) return entries;
  while (dirent* entry = readdir(dir)) {
    std::string hostName = entry->d_name, name;
    if (hostName == "." || hostName == ".." || !emu::Os2NameOf(hostName, codePage, name) ||
        !Matches(pattern.c_str(), name.c_str(), codePage))
      continue;
    struct stat info;
    // Links are followed, so a link to a directory counts as one; a link to nothing, or an entry
    // gone since readdir, is left out.
    if (stat((hostDir + "/" + hostName).c_str(), &info) != 0) continue;
    bool isDir = S_ISDIR(info.st_mode);
    if (isDir && !(attributes & FILE_DIRECTORY)) continue;
    entries.push_back({name, isDir ? 0 : (ULONG)info.st_size, isDir});
  }
  closedir(dir);
  return entries;
}

ULONG Hand(Search& search, PVOID buffer, ULONG size, ULONG wanted) {
  ULONG given = 0;
  FILEFINDBUF3* out = static_cast<FILEFINDBUF3*>(buffer);
  // Stops at the count asked for, the buffer's room or the listing's end, whichever comes first;
  // next stays behind the last entry given.
  while (given < wanted && (given + 1) * sizeof(FILEFINDBUF3) <= size && search.next < search.entries.size()) {
    const FoundEntry& entry = search.entries[search.next++];
    FILEFINDBUF3& found = out[given];
    std::memset(&found, 0, sizeof found);
    found.cbFile = found.cbFileAlloc = entry.size;
    found.attrFile = entry.isDir ? FILE_DIRECTORY : FILE_ARCHIVED;
    // One byte is held back so that the zero from memset still ends the longest name.
    size_t length = std::min(entry.name.size(), (size_t)CCHMAXPATHCOMP - 1);
    std::memcpy(found.achName, entry.name.data(), length);
    found.cchName = (BYTE)length;
    ++given;
  }
  // The last record keeps offset 0, which ends the chain: of three records, the first two get an
  // offset. Testing i + 1 avoids given - 1, which would wrap at 0.
  for (ULONG i = 0; i + 1 < given; ++i) out[i].oNextEntryOffset = sizeof(FILEFINDBUF3);
  return given;
}

}  // namespace

APIRET DosFindFirst(PCSZ searched, HDIR* hdir, ULONG attributes, PVOID buffer, ULONG size, ULONG* count,
                    ULONG level) {
  if (!searched || !hdir || !buffer || !count || *count == 0 || level != FIL_STANDARD) return ERROR_INVALID_PARAMETER;
  if (size < sizeof(FILEFINDBUF3)) return ERROR_BUFFER_OVERFLOW;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  // The pattern is the last name; what stands before it is the directory.
  std::string text = searched;
  size_t cut = text.find_last_of("\\/");
  // Without a slash a drive's colon ends the directory part: C:*.TXT gives C: and *.TXT. A bare
  // pattern searches the current directory.
  if (cut == std::string::npos) cut = text.size() >= 2 && text[1] == ':' ? 1 : std::string::npos;
  std::string dirPart = cut == std::string::npos ? "." : text.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (pattern.empty() || pattern.size() > emu::MaxNameLength) return ERROR_INVALID_NAME;
  emu::ResolvedPath where;
  if (APIRET rc = emu::ResolvePathLocked(dirPart.c_str(), where)) return rc;
  if (!where.isDir) return ERROR_PATH_NOT_FOUND;
  Search search;
  search.entries = List(where.host, pattern, attributes);
  ULONG given = Hand(search, buffer, size, *count);
  *count = given;
  if (given == 0) return ERROR_NO_MORE_FILES;
  HDIR handle = NextHandle++;
  // Stored only after Hand has moved next, so DosFindNext goes on behind the entries given here. A
  // search that gave nothing has returned already and leaves no handle to close.
  Searches()[handle] = search;
  *hdir = handle;
  return NO_ERROR;
}

APIRET DosFindNext(HDIR hdir, PVOID buffer, ULONG size, ULONG* count) {
  if (!buffer || !count || *count == 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  auto search = Searches().find(hdir);
  if (search == Searches().end()) return ERROR_INVALID_HANDLE;
  *count = Hand(search->second, buffer, size, *count);
  // Reaching the end does not close the search: further calls give 0 entries until DosFindClose.
  return *count ? NO_ERROR : ERROR_NO_MORE_FILES;
}

APIRET DosFindClose(HDIR hdir) {
  std::lock_guard<emu::StateMutex> hold(emu::StateLock());
  return Searches().erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
