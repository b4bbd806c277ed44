// Start-up and shut-down of the installer.
#pragma once

// The plain information box (style 0x4030), captioned InstallerTitle.
int ShowInfoBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

int ProgramMain(int argc, char** argv, char** envp);
