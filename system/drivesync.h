// Putting on the disk what earlier steps wrote, before a step that relies on
// it: one sync of each drive involved, not one for each file.
#pragma once

#include <initializer_list>

// Syncs the drive of each path (an OS/2 path; empty ones are passed over),
// each drive once. 1 when every one was synced.
int SyncDrives(std::initializer_list<const char*> paths);
