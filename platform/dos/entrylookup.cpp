/*
 * Compares, hashes and looks up names under one code page. It sits in an atomic that each
 * comparison or hash reads once at its start, so a change midway cannot mix two foldings. Host
 * names are compared and hashed through the same folding step, which is what makes matching names
 * hash alike.
 */
#include "platform/dos/entrylookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>

#include "platform/codepage.h"

namespace emu {

namespace {

std::atomic<unsigned> NameCodePage{NoCodePage};

// The character at name[*at] as its capital, *at moved behind it.
unsigned FoldedCharacterAt(const std::string& name, size_t* at, unsigned codePage) {
  unsigned char first = static_cast<unsigned char>(name[*at]);
  if (first < 0x80 || codePage == NoCodePage) {
    ++*at;
    return static_cast<unsigned char>(CodePageCapital(static_cast<char>(first), codePage));
  }
  size_t taken;
  unsigned character = NextUtf8Character(name.data() + *at, name.size() - *at, &taken);
  *at += taken;
  unsigned char byte;
  // A character the code page lacks stands for itself, so its two cases stay different. Others
  // return from byte to character, so both kinds compare as characters.
  if (!CodePageByte(character, codePage, &byte)) return character;
  return CodePageCharacter(static_cast<unsigned char>(CodePageCapital(static_cast<char>(byte), codePage)), codePage);
}

}  // namespace

void SetNameCodePage(unsigned codePage) { NameCodePage = codePage; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned codePage = NameCodePage;
  for (size_t i = 0; i < a.size(); ++i)
    if (CodePageCapital(a[i], codePage) != CodePageCapital(b[i], codePage)) return false;
  return true;
}

bool SameHostNameIgnoringCase(const std::string& a, const std::string& b) {
  unsigned codePage = NameCodePage;
  size_t i = 0, j = 0;
  // Byte lengths are not compared first: a letter and its capital may differ in UTF-8 length.
  while (i < a.size() && j < b.size())
    if (FoldedCharacterAt(a, &i, codePage) != FoldedCharacterAt(b, &j, codePage)) return false;
  return i == a.size() && j == b.size();
}

size_t FoldedHostNameHash(const std::string& name) {
  unsigned codePage = NameCodePage;
  uint64_t hash = 14695981039346656037ull;
  for (size_t at = 0; at < name.size();) hash = (hash ^ FoldedCharacterAt(name, &at, codePage)) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

std::string FindEntryName(const std::string& hostDir, const std::string& name) {
  struct stat info;
  return FindEntryName(hostDir, name, info);
}

std::string FindEntryName(const std::string& hostDir, const std::string& name, struct stat& info) {
  if (lstat((hostDir + "/" + name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return "";
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    std::string candidate = entry->d_name;
    // The directory's order is arbitrary, so the smallest match is kept, not the first.
    if (SameHostNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  closedir(dir);
  // The first lstat failed, so info is filled here; an entry gone since the scan counts as none.
  if (!best.empty() && lstat((hostDir + "/" + best).c_str(), &info) != 0) return "";
  return best;
}

}  // namespace emu
