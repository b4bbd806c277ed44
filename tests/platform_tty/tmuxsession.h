// A program run in a detached tmux session of its own (a private server
// socket), for driving the text display with keys and reading its screen.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct TmuxSession {
  std::string socket;  // the private server's name
  std::string dir;     // a scratch directory: configuration, transcript, system
  std::string transcript;
  std::string status;  // where the program's exit status is written when it ends

  // Starts command (already quoted for the shell) with the environment
  // settings given (NAME=VALUE) plus the display, transcript and locale.
  // 1 on success.
  int Start(const std::string& command, const std::vector<std::string>& env, int cols = 80, int rows = 25);
  ~TmuxSession();

  std::string Screen() const;                  // capture-pane of the visible screen
  std::string ScreenAndHistory() const;        // the same with the lines scrolled off it
  std::string Transcript() const;              // the whole transcript so far
  std::string ExitStatus() const;              // "" until the program has ended
  std::string Query(const std::string& format) const;  // display-message -p
  void Keys(const std::vector<std::string>& keys) const;  // send-keys, tmux key names
  void Type(const std::string& text) const;                // send-keys -l
  void Resize(int cols, int rows) const;
  // A press and release of the first mouse button on a cell (row and column
  // from 0), as the terminal reports it in the X10 protocol.
  void Click(int row, int col) const;
  // A press on one cell and the release on another: a drag.
  void Drag(int row, int col, int toRow, int toCol) const;
  // Where text first stands on the screen; row -1 when it is not there.
  // last: the lowest occurrence on the screen instead of the first.
  void Find(const std::string& text, int* row, int* col, bool last = false) const;

  // 1 when text stands on the screen inside a box drawn whole, or in its
  // top border as its title: a window that runs past the terminal's edge
  // has lost a corner.
  int InWholeBox(const std::string& text) const;

  // Polls until done() holds, at most timeout. 1 when it did.
  static int WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  int WaitForScreen(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  int WaitForTranscript(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;  // until it has ended
};

// 1 when tmux can be run here.
int TmuxAvailable(void);
