// What the engine's tests see of the installer around the engine: the
// messages shown, the questions asked and their answers, the log records,
// the progress reports. Files are the host's, below the current directory.
// The engine is handed this host when the test program starts.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

extern std::vector<std::string> FakeMessages;    // error texts, in order
extern std::vector<std::string> FakeQuestions;   // both questions' texts, in order
extern std::deque<unsigned> FakeAnswers;         // answers to give; No when empty
extern std::string FakeLog;                      // the log records
extern int FakePosts;                            // progress reports
extern std::function<void(int post)> FakeOnPost; // runs inside each progress report

void ResetFakes(void);
