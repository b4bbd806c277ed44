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
