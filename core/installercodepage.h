// The code page an installer's texts and members' names are in, as its
// extension record tells it.
#pragma once

#include "core/extensionrecord.h"

#define CodePageKey "codepage"

// The record's code page; NoCodePage for a record without one that is
// known (an installer made before there was one keeps its bytes as they are).
unsigned InstallerCodePage(const ExtensionRecord* record);

// The code page of the program's own installer file (SelfFile, after
// LoadSettings): its extension record stands where the chain of archives
// ends.
unsigned SelfCodePage(void);

// The system's code page, as its CONFIG.SYS gives it (DosQueryCp): the log
// and the desktop objects hold their texts in it. NoCodePage for a system
// made without one.
unsigned SystemCodePage(void);

// The code page the installer's texts and names are in, and the one the
// system keeps them in; NoCodePage when either has none.
extern unsigned InstallerTextCodePage;
extern unsigned SystemTextCodePage;

// Learns both at start-up and puts the settings' texts into the system's
// code page (a letter it lacks becomes '?'). The code page the window
// texts are then in.
unsigned TakeTextsIntoSystemCodePage(void);

// A member's name (zero-ended, in place) into the system's code page; 0
// when the system's code page lacks one of its letters.
int MemberNameInSystemCodePage(char* name);
