#include "builder/keysuggestion.h"

#include <algorithm>
#include <cctype>

namespace {

// The edits (a character inserted, removed, replaced, or two neighbours
// swapped) that turn a into b, letter case aside.
size_t EditDistance(const std::string& a, const std::string& b) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string KeySuggestion(const std::string& key, const std::vector<std::string>& known) {
  const std::string* nearest = nullptr;
  size_t best = 0;
  for (const std::string& candidate : known) {
    size_t distance = EditDistance(key, candidate);
    if (!nearest || distance < best) nearest = &candidate, best = distance;
  }
  // A third of the key's letters may be wrong, at least one, at most three.
  size_t allowed = std::clamp<size_t>(key.size() / 3, 1, 3);
  if (nearest && best <= allowed) return "did you mean \"" + *nearest + "\"?";
  std::string list;
  for (const std::string& candidate : known) list += (list.empty() ? "" : ", ") + candidate;
  return "the keys here are " + list;
}
