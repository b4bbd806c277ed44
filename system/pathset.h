// A set of OS/2 paths that holds one entry per file, however its paths are
// spelt, and answers in constant time: an uninstall compares every file it
// removes with every other installation's, and a product has thousands.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// Whether a and b name one file: case is not significant in OS/2 names,
// nor are the other spellings FoldedPathKey folds. Paths too long for a
// key are compared as they stand.
int SamePath(const std::string& a, const std::string& b);

struct PathSet {
  std::unordered_set<std::string> keys;  // FoldedPathKey of each path
  std::vector<std::string> unspelt;      // paths too long for a key, compared in full
};

// 1 when path was not in it yet.
int AddPath(PathSet& set, const std::string& path);
int HoldsPath(const PathSet& set, const std::string& path);

// Every directory that holds one of paths, at any depth (a drive's root
// aside).
PathSet DirectoriesAbove(const std::vector<std::string>& paths);
