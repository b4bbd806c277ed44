// The system's lock for an installation, asked for where the user starts
// the copying, and for the uninstaller before it looks at the log.
#pragma once

// Takes the system's lock; while another installation holds it, the user
// is asked to retry or to cancel. 1 when it is held, 0 when the user
// cancelled or the lock cannot be had (the user was told).
int TakeLockForInstall(void);

// The same, its boxes captioned caption.
int TakeLockAsking(const char* caption);
