// A product's installations read as one history: products are told apart
// by their exact names, and the one that counts is the newest that still
// stands.
#pragma once

#include <string>
#include <vector>

#include "system/logsections.h"

// The product's newest section that still stands (complete or stopped);
// -1 when none does.
long CurrentInstallation(const std::vector<LogSection>& sections, const std::string& product);

// The section that tells where the product is: its current installation,
// else its newest section. One for each product, in the order the log first
// names them.
std::vector<size_t> ProductLines(const std::vector<LogSection>& sections);
