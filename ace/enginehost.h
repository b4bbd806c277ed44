// What the extraction engine asks of the program around it: the installer,
// the tarven command, a test or the fuzz target each fill in one EngineHost
// and hand it over once with SetEngineHost before the first ExtractArchive.
// The engine keeps the pointer; the record must outlive every use.
#pragma once

// The answers to the overwrite question and to the next-volume question.
enum { OverwriteYes = 0, OverwriteAll = 1, OverwriteNo = 2, OverwriteCancel = 3 };

struct EngineHost {
  // Shows an error (printf rules) and stops the installation: AbortReason
  // ReasonError, InstallState StateAborted.
  int (*ShowError)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // "Overwrite file ...?": an OverwriteYes etc.; Cancel also stops the
  // installation as the user's abort.
  unsigned (*AskOverwrite)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // "Ready to process ...?" when a member goes on in a volume that is not
  // there yet; answered like the overwrite question.
  unsigned (*AskNextVolume)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // One record of the install log, line end included. 1 when it is in the
  // log; 0 when it could not be written (the host has said so and stopped
  // the installation).
  int (*WriteLog)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // A member was reached: FilesDone has grown by one.
  void (*ReportProgress)(void);
  // 1 when the user asked for a break since the last look (the look takes it).
  int (*TakeUserBreak)(void);
  // A file that the user chose to replace: the host may keep it until the
  // run ends instead of the engine deleting it. 0 when it was moved out of
  // the way; -1 when it is no file to keep (the engine deletes it as
  // usual); 1 when keeping it failed and the host has said so; 2 when it
  // could not be moved (the engine says so). nullptr: always deleted.
  int (*KeepReplacedFile)(const char* name);
  // The output file of a member was created under its name, its record
  // written. nullptr: nobody needs to know.
  void (*FileCreated)(const char* name);
  // Makes the directory name (below the current directory) and records it:
  // 0 when made; 1 when it could not be made (the engine says so); 2 when
  // its record could not be written (the host has said so). nullptr: the
  // engine makes it and then writes its record through WriteLog.
  int (*MakeDirectory)(const char* name);
};

void SetEngineHost(const EngineHost* host);
extern const EngineHost* Host;
