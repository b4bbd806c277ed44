/*
 * Scans the section list, backward for the newest standing one, and hands out indices into it,
 * which hold while the list keeps its order.
 */
#include "system/producthistory.h"

long CurrentInstallation(const std::vector<LogSection>& sections, const std::string& product) {
  for (size_t i = sections.size(); i-- > 0;)
    if (sections[i].product == product && SectionStands(sections[i])) return (long)i;
  return -1;
}

std::vector<size_t> ProductLines(const std::vector<LogSection>& sections) {
  std::vector<size_t> lines;
  for (size_t i = 0; i < sections.size(); ++i) {
    int named = 0;
    // With A uninstalled, B standing and A standing, i=0 gives 2, i=1 gives 1 and i=2 is skipped.
    for (size_t line : lines) named |= sections[line].product == sections[i].product;
    if (named) continue;
    long current = CurrentInstallation(sections, sections[i].product);
    if (current >= 0) {
      lines.push_back((size_t)current);
      continue;
    }
    size_t newest = i;
    for (size_t j = i; j < sections.size(); ++j)
      if (sections[j].product == sections[i].product) newest = j;
    lines.push_back(newest);
  }
  return lines;
}
