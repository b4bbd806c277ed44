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
  // One record of the install log, line end included.
  void (*WriteLog)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // A member was reached: FilesDone has grown by one.
  void (*ReportProgress)(void);
  // 1 when the user asked for a break since the last look (the look takes it).
  int (*TakeUserBreak)(void);
};

void SetEngineHost(const EngineHost* host);
extern const EngineHost* Host;
