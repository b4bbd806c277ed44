// What the engine's tests see of the installer around the engine: the
// messages shown, the questions asked and their answers, the log records,
// the progress posts. Files are the host's, below the current directory.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

extern std::vector<std::string> FakeMessages;    // ErrorBox texts, in order
extern std::vector<std::string> FakeQuestions;   // OverwritePrompt texts
extern std::deque<unsigned> FakeAnswers;         // answers to give; No when empty
extern std::string FakeLog;                      // LogRecord output
extern int FakePosts;                            // WinPostMsg calls
extern std::function<void(int post)> FakeOnPost; // runs inside each WinPostMsg

void ResetFakes(void);
