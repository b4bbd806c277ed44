// What the engine's tests see of the installer around the engine: the
// messages shown, the questions asked and their answers, the log records,
// the progress reports. Files are the host's, below the current directory.
// The engine is handed this host when the test program starts.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

extern std::vector<std::string> FakeMessages;    // error texts, in order
// Everything above as it came, one line each: messages, questions, log
// records, progress reports, and the output files opened and removed.
extern std::vector<std::string> FakeEvents;
extern std::vector<std::string> FakeQuestions;   // both questions' texts, in order
extern std::deque<unsigned> FakeAnswers;         // answers to give; No when empty
extern std::string FakeLog;                      // the log records
extern int FakeLogFails;
extern std::string FakeRoot;                     // where absolute and drive names land
extern int FakeWriteError;                       // errno with which output files refuse their bytes
extern int FakeCloseError;                       // errno with which closing an output file fails
extern std::function<int(const char*)> FakeKeep; // the host's keeping of replaced files; none: -1                         // records are refused, with the message "log full"
extern int FakePosts;                            // progress reports
extern std::function<void(int post)> FakeOnPost; // runs inside each progress report

// Calls of the host or of the file functions made on a thread other than
// the one that called ResetFakes last: the engine's worker.
extern std::atomic<int> FakeCallsOffWorker;

// Adds to FakeEvents, from the worker.
void NoteEvent(const std::string& event);
void ResetFakes(void);
