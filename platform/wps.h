// Workplace Shell: desktop objects.
#pragma once

#include "platform/os2types.h"

#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2

HOBJECT WinCreateObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location, ULONG flags);

// The handle of the object with that object id (such as "<SAMPLE>"), or
// NULLHANDLE when there is none.
HOBJECT WinQueryObject(PCSZ objectId);

// Not a shell call either: the handle of an object of that class, title,
// setup string and location (NULLHANDLE when none stands), for an object
// without an object id, which no id can find. An OS/2 build asks the
// folder's objects for their setup through the shell.
HOBJECT WpsFindAlikeObject(PCSZ className, PCSZ title, PCSZ setup, PCSZ location);

// Destroys the object; a folder is destroyed together with everything in it.
// TRUE when the object existed and is gone.
BOOL WinDestroyObject(HOBJECT object);

// Not a shell call of its own but this layer's look into a folder: the
// objects whose location is folder (an object id such as "<WP_DESKTOP>"),
// oldest first. Fills up to max entries and returns how many objects the
// folder holds, or -1 when the desktop cannot be read. An OS/2 build walks
// the folder's contents through the shell.
#define WPS_CLASSSIZE 32
#define WPS_TITLESIZE 256
typedef struct _WPSOBJECTINFO {
  HOBJECT handle;
  char className[WPS_CLASSSIZE];
  char title[WPS_TITLESIZE];
} WPSOBJECTINFO;
LONG WpsQueryFolderContents(PCSZ folder, WPSOBJECTINFO* objects, ULONG max);
