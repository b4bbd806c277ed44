/*
 * Runs a program inside a private tmux server and observes it by shelling out to the tmux command
 * line. Start picks the socket name and scratch directory that the other member calls depend on,
 * so it has to come first. Input goes in through send-keys, while the screen, transcript and exit
 * status are read afresh on each call and never cached. The program runs on its own clock, so the
 * WaitFor family polls those readers until a condition holds. InWholeBox goes further than a text
 * search: it decodes the captured UTF-8 into cells and looks for line-drawing borders around the
 * text.
 */
#include "tmuxsession.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A quote inside s closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. That lets Start quote a line that already contains quoted parts.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The exit status from pclose is dropped, so a command that fails reads like one that printed
// nothing.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// args reach the shell as they are, so callers quote whatever comes from outside.
std::string Tmux(const TmuxSession& s, const std::string& args) {
  return Run("tmux -L " + s.socket + " " + args + " 2>/dev/null");
}

}  // namespace

int TmuxAvailable(void) { return std::system("tmux -V >/dev/null 2>&1") == 0; }

int TmuxSession::Start(const std::string& command, const std::vector<std::string>& env, int cols, int rows) {
  // Process id plus counter keeps sessions apart, both within one test process and between
  // processes running in parallel.
  static std::atomic<int> counter{0};
  socket = "tarven-tty-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  dir = (std::filesystem::temp_directory_path() / socket).string();
  // Process ids come round again. A status file left under the same name would make WaitForExit
  // return at once.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  transcript = dir + "/transcript.txt";
  // remain-on-exit keeps the pane after the program ends, so its last state can still be queried.
  // Without the status bar the program gets every row asked for.
  std::ofstream(dir + "/tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
  std::string line = "env TARVEN_DISPLAY=tty TARVEN_TRANSCRIPT=" + Quote(transcript) + " LANG=C.UTF-8 LC_ALL=C.UTF-8";
  for (const std::string& setting : env) line += " " + Quote(setting);
  // The shell waits for the program and writes down its exit status: tmux
  // itself does not always learn it (a pane whose process lets go of the
  // terminal well before it ends, as under the leak checker, can stay dead
  // without a status).
  status = dir + "/status";
  // The whole line is quoted once more below, so $? is expanded by the shell in the pane, after
  // the command, and not by the one that launches tmux.
  line += " " + command + "; echo $? >" + Quote(status);
  std::string start = "tmux -L " + socket + " -f " + Quote(dir + "/tmux.conf") + " new-session -d -x " +
                      std::to_string(cols) + " -y " + std::to_string(rows) + " -s tty " + Quote(line);
  // Success means that tmux created the detached session; the program may not have drawn anything
  // yet.
  return std::system(start.c_str()) == 0;
}

TmuxSession::~TmuxSession() {
  if (socket.empty()) return;
  Tmux(*this, "kill-server");
  std::filesystem::remove_all(dir);
}

std::string TmuxSession::Screen() const { return Tmux(*this, "capture-pane -p -t tty"); }

std::string TmuxSession::ScreenAndHistory() const { return Tmux(*this, "capture-pane -p -S - -t tty"); }

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string TmuxSession::Transcript() const { return ReadText(transcript); }

std::string TmuxSession::ExitStatus() const {
  // echo ends the status with a line feed: "5\n" becomes "5". A file that is created but still
  // empty counts as not ended.
  std::string text = ReadText(status);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string TmuxSession::Query(const std::string& format) const {
  std::string out = Tmux(*this, "display-message -p -t tty " + Quote(format));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void TmuxSession::Keys(const std::vector<std::string>& keys) const {
  std::string args = "send-keys -t tty";
  for (const std::string& key : keys) args += " " + Quote(key);
  Tmux(*this, args);
}

void TmuxSession::Type(const std::string& text) const { Tmux(*this, "send-keys -t tty -l " + Quote(text)); }

void TmuxSession::Resize(int cols, int rows) const {
  Tmux(*this, "resize-window -t tty -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

// Each report is ESC [ M, a button byte (20 press, 23 release), then column before row, each as 33
// plus the zero-based cell. Row 4, column 9 gives 2a 25. Columns above 222 no longer fit in a
// byte.
void TmuxSession::Click(int row, int col) const {
  char args[128];
  std::snprintf(args, sizeof args, "send-keys -t tty -H 1b 5b 4d 20 %02x %02x 1b 5b 4d 23 %02x %02x", 33 + col,
                33 + row, 33 + col, 33 + row);
  Tmux(*this, args);
}

void TmuxSession::Drag(int row, int col, int toRow, int toCol) const {
  // Apart, as a person's hand makes them: a press and a release that come
  // together at different cells reach the program as the release alone.
  char args[128];
  std::snprintf(args, sizeof args, "send-keys -t tty -H 1b 5b 4d 20 %02x %02x", 33 + col, 33 + row);
  Tmux(*this, args);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::snprintf(args, sizeof args, "send-keys -t tty -H 1b 5b 4d 23 %02x %02x", 33 + toCol, 33 + toRow);
  Tmux(*this, args);
}

// When the text is absent only row is set; col keeps the caller's value.
void TmuxSession::Find(const std::string& text, int* row, int* col, bool last) const {
  std::istringstream screen(Screen());
  std::string line;
  *row = -1;
  for (int r = 0; std::getline(screen, line); ++r) {
    // Columns are cells: count the characters of a UTF-8 line, not its bytes.
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    *row = r;
    *col = 0;
    // Continuation bytes (10xxxxxx) are skipped. In "│ ab" the text "ab" starts at byte 4 but in
    // column 2.
    for (size_t i = 0; i < at; ++i) *col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (!last) return;
  }
}

namespace {

using Cells = std::vector<std::u32string>;

// The screen as rows of characters, one a cell.
Cells CellsOf(const std::string& screen) {
  Cells rows;
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line)) {
    std::u32string row;
    for (size_t i = 0; i < line.size();) {
      unsigned char lead = static_cast<unsigned char>(line[i]);
      // The lead byte tells how many bytes follow. For e2 94 8c, more is 2 and the mask 0x0F
      // leaves 2; adding six bits twice gives 0x94, then 0x250C, the upper left corner.
      int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      char32_t c = more ? lead & (0x3F >> more) : lead;
      for (int k = 1; k <= more && i + k < line.size(); ++k) c = (c << 6) | (line[i + k] & 0x3F);
      row += c;
      i += 1 + more;
    }
    rows.push_back(row);
  }
  return rows;
}

// Captured rows differ in length, so a cell outside them reads as a blank. Border walks then stop
// at the edge instead of running past it.
char32_t At(const Cells& cells, size_t row, size_t col) {
  return row < cells.size() && col < cells[row].size() ? cells[row][col] : U' ';
}

struct Box {
  size_t top, left, bottom, right;
};

// Every box on the screen with its four corners, its sides and its bottom
// border drawn whole (the top border carries the title).
std::vector<Box> WholeBoxes(const Cells& cells) {
  std::vector<Box> boxes;
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t c = 0; c < cells[r].size(); ++c) {
      if (cells[r][c] != U'\u250C') continue;
      // Follows the left side down; the first cell that is not a vertical line must be the lower
      // left corner.
      size_t bottom = r + 1;
      while (At(cells, bottom, c) == U'\u2502') ++bottom;
      if (At(cells, bottom, c) != U'\u2514') continue;
      for (size_t right = c + 1; right < cells[r].size(); ++right) {
        if (cells[r][right] != U'\u2510' || At(cells, bottom, right) != U'\u2518') continue;
        bool whole = true;
        for (size_t k = r + 1; k < bottom && whole; ++k) whole = At(cells, k, right) == U'\u2502';
        for (size_t k = c + 1; k < right && whole; ++k) whole = At(cells, bottom, k) == U'\u2500';
        if (whole) boxes.push_back({r, c, bottom, right});
      }
    }
  return boxes;
}

}  // namespace

int TmuxSession::InWholeBox(const std::string& text) const {
  Cells cells = CellsOf(Screen());
  std::u32string wanted = CellsOf(text).empty() ? U"" : CellsOf(text)[0];
  std::vector<Box> boxes = WholeBoxes(cells);
  // The top border counts as inside, for titles, but the bottom and both sides do not. Between
  // left 10 and right 20, a text of 9 cells fits only at column 11, as 11 + 9 = 20.
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t at = cells[r].find(wanted); at != std::u32string::npos; at = cells[r].find(wanted, at + 1))
      for (const Box& b : boxes)
        if (r >= b.top && r < b.bottom && at > b.left && at + wanted.size() <= b.right) return 1;
  return 0;
}

int TmuxSession::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a zero timeout tests the condition once.
    if (done()) return 1;
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int TmuxSession::WaitForScreen(const std::string& text, std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout);
}

int TmuxSession::WaitForTranscript(const std::string& line, std::chrono::milliseconds timeout) const {
  // The added line feeds force whole-line matches, the first line included: "exit 0" is not found
  // in "exit 01". A line written long before the call matches too.
  return WaitFor([&] { return ("\n" + Transcript()).find("\n" + line + "\n") != std::string::npos; }, timeout);
}

int TmuxSession::WaitForExit(std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return !ExitStatus().empty(); }, timeout);
}
