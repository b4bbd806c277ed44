// The tags that begin the install log's records, in one place for the engine
// that writes the records of the files and directories it makes, and for
// the system that writes the rest and reads them all back. String literals,
// so that a record's format is the tag followed by its fields.
#pragma once

// A section: its header, the run's start and its end.
#define LogTagVersion "<Version>"
#define LogTagStart "<Start>"
#define LogTagEnd "<End>"
#define LogTagRemoved "<Removed>"  // a stopped run whose files the wizard deleted
#define LogTagStopped "<Stopped>"  // a stopped run whose copied files the user kept

// What an installation made and replaced.
#define LogTagFileInst "<FileInst>"
#define LogTagNewDir "<NewDir>"
#define LogTagFileKept "<FileKept>"

// The sections of an uninstall and of a restore.
#define LogTagUninstall "<Uninstall>"
#define LogTagUninstalled "<Uninstalled>"
#define LogTagRestore "<Restore>"
#define LogTagFileBack "<FileBack>"

// CONFIG.SYS lines taken out and put in.
#define LogTagCSRemLine "<CSRemLine>"
#define LogTagCSAddLine "<CSAddLine>"

// Desktop objects made.
#define LogTagWPSFolderAdd "<WPSFolderAdd>"
#define LogTagWPSProgramAdd "<WPSProgramAdd>"
#define LogTagWPSShadowAdd "<WPSShadowAdd>"
