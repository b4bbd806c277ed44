/*
 * Draws one line on standard error and keeps redrawing it in place. All functions share the single
 * Progress state: ProgressStart resets it and decides whether anything is drawn, ProgressUpdate
 * draws, and ProgressEnd removes the line and stops further drawing.
 */
#include "tools/progress.h"

#include "tools/verbosity.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FirstDraw = std::chrono::milliseconds(500);
constexpr auto Redraw = std::chrono::milliseconds(100);

struct ProgressState {
  bool active = false;
  bool shown = false;
  std::string what;
  uint64_t total = 0;
  Clock::time_point start, lastDraw;
};
ProgressState Progress;

std::string Bytes(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // Stops at the last unit: 1536 becomes "1.5 KiB", and amounts past 1024 TiB stay in TiB.
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  snprintf(text, sizeof text, unit ? "%.1f %s" : "%.0f %s", bytes, units[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Rounds to whole seconds: 3724.6 gives 3725, shown as "1:02:05".
  long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

void ProgressStart(const char* what, uint64_t total) {
  Progress = ProgressState{};
  Progress.active = isatty(STDERR_FILENO) && ToolVerbosity != Verbosity::Quiet;
  Progress.what = what;
  Progress.total = total;
  Progress.start = Progress.lastDraw = Clock::now();
}

void ProgressSetTotal(uint64_t total) { Progress.total = total; }

void ProgressUpdate(uint64_t done) {
  if (!Progress.active) return;
  Clock::time_point now = Clock::now();
  // The wait between redraws counts only while a line is shown, so the first draw, or one after
  // ProgressClear, need not wait for it.
  if (now - Progress.start < FirstDraw || (Progress.shown && now - Progress.lastDraw < Redraw)) return;
  Progress.lastDraw = now;
  Progress.shown = true;
  double seconds = std::chrono::duration<double>(now - Progress.start).count();
  double rate = done / seconds;
  // The subtraction is unsigned and would wrap once done passes the total, so that case shows "?",
  // as does a rate of zero.
  std::string left = rate > 0 && done <= Progress.total ? Duration((Progress.total - done) / rate) : "?";
  fprintf(stderr, "\r\033[K%s: %s of %s, %s/s, %s left", Progress.what.c_str(), Bytes(done).c_str(),
          Bytes(Progress.total).c_str(), Bytes(rate).c_str(), left.c_str());
  fflush(stderr);
}

void ProgressClear(void) {
  if (!Progress.shown) return;
  fprintf(stderr, "\r\033[K");
  fflush(stderr);
  Progress.shown = false;
  Progress.lastDraw = Clock::now() - Redraw;
}

// Calling it again changes nothing, so a caller may end the line early and still end it on its
// common way out.
void ProgressEnd(void) {
  ProgressClear();
  Progress.active = false;
}
