// What to say of a key that is not known: the known key nearest to it in
// spelling, or the known keys when none is near.
#pragma once

#include <string>
#include <vector>

// "did you mean \"NEAREST\"?" when one known key is within a few edits of
// key (letter case aside), else "the keys here are A, B, ...".
std::string KeySuggestion(const std::string& key, const std::vector<std::string>& known);
