// Undoing a product's installations from their install log sections: files,
// the directories they made, CONFIG.SYS changes and desktop objects.
#pragma once

#include <string>

struct UninstallRequest {
  std::string product;
  std::string version;  // "" for every installation of the product, newest first
  int dryRun = 0;       // report what would be done, change nothing
  int unfinished = 0;   // also undo a section without "<End>" (a killed run)
  // Told one line at a time: each action as it is done, and what failed.
  void (*report)(const char* line) = nullptr;
  void (*complain)(const char* line) = nullptr;
};

// 0 when the installation is undone (or, for a dry run, could be); 1 with
// the reason complained about when the product is not installed, the log or
// CONFIG.SYS cannot be read, CONFIG.SYS cannot be written (then nothing at
// all has changed) or the log could not take the mark; 2 when something of
// the installation could not be removed (it stays recorded as installed).
int UninstallProduct(const UninstallRequest& request);
