/*
 * Holds the installer's shared state; what has no initializer starts as zero, so the settings'
 * texts are null until loaded.
 */
#include "core/installstate.h"

InstallSettingsRecord InstallSettings;

char InstallPath[InstallPathSize];
FILE* SelfFile;

std::atomic<int> InstallState{StateIdle};
std::atomic<int> AbortReason{ReasonNone};
std::atomic<int32_t> FilesDone{0};
std::atomic<HWND> WizardWindow{0};
std::atomic<HWND> SplashWindow{0};

int PackageSelected[MaxPackages];
int PackagesChosen;
int DriveChosen;

int32_t ArchiveStart;
int32_t ArchiveSize;
std::atomic<int32_t> ArchiveFileCount{0};

char BootDrive = 'C';
// Arrays, not pointers to literals, so the drive letter can be overwritten in place.
char LogPath[] = "C:\\OS2\\INSTALL\\TARVIX.LOG";
char ConfigBackupPath[] = "C:\\CONFIG.NST";
char ConfigSysPath[] = "C:\\CONFIG.SYS";

FILE* LogFile;
int LogClosed;
