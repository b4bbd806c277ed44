#include "core/os2path.h"

#include <cstring>

namespace {

int IsSeparator(char c) { return c == '\\' || c == '/'; }

int IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Capital(char c, unsigned codePage) { return CodePageCapital(c, codePage); }

// The output with the index where the steps begin (after "X:\" or "X:").
struct Spelling {
  char* out;
  size_t size;
  size_t length;
  size_t stepsStart;
  int fits;
};

void Append(Spelling& s, const char* text, size_t n) {
  if (!s.fits || s.length + n >= s.size) {
    s.fits = 0;
    return;
  }
  memcpy(s.out + s.length, text, n);
  s.length += n;
}

// Takes the last step back; 0 when there is none (only leading ".." steps).
int TakeBack(Spelling& s) {
  if (s.length == s.stepsStart) return 0;
  size_t at = s.length;
  while (at > s.stepsStart && s.out[at - 1] != '\\') --at;
  if (s.length - at == 2 && s.out[at] == '.' && s.out[at + 1] == '.') return 0;
  s.length = at > s.stepsStart ? at - 1 : s.stepsStart;
  return 1;
}

void AddStep(Spelling& s, const char* step, size_t n, int absolute) {
  if (n == 1 && step[0] == '.') return;
  if (n == 2 && step[0] == '.' && step[1] == '.') {
    // Above the root there is nothing; a relative path keeps what it
    // cannot take back.
    if (TakeBack(s) || absolute) return;
  } else {
    while (n > 0 && (step[n - 1] == '.' || step[n - 1] == ' ')) --n;
    if (n == 0) return;
  }
  if (s.length > s.stepsStart) Append(s, "\\", 1);
  Append(s, step, n);
}

}  // namespace

int CanonicalPath(const char* path, unsigned codePage, int foldCase, char* out, size_t size) {
  if (!out || size == 0) return PathTooLong;
  Spelling s = {out, size, 0, 0, 1};
  const char* p = path ? path : "";
  int drive = IsLetter(p[0]) && p[1] == ':';
  int absolute = drive && IsSeparator(p[2]);
  if (drive) {
    char head[3] = {Capital(p[0], codePage), ':', '\\'};
    Append(s, head, absolute ? 3 : 2);
    p += absolute ? 3 : 2;
  } else if (IsSeparator(p[0])) {
    Append(s, "\\", 1);  // the current drive's root: still relative
  }
  s.stepsStart = s.length;
  while (*p) {
    size_t n = strcspn(p, "\\/");
    AddStep(s, p, n, absolute);
    p += n;
    while (IsSeparator(*p)) ++p;
  }
  if (!s.fits) {
    out[0] = 0;
    return PathTooLong;
  }
  out[s.length] = 0;
  if (foldCase)
    for (size_t i = 0; i < s.length; ++i) out[i] = Capital(out[i], codePage);
  return absolute ? PathAbsolute : PathRelative;
}

int SameOs2Path(const char* a, const char* b, unsigned codePage) {
  // Any path the system takes fits; a longer one is compared as it stands.
  char x[1024], y[1024];
  if (CanonicalPath(a, codePage, 1, x, sizeof x) == PathTooLong ||
      CanonicalPath(b, codePage, 1, y, sizeof y) == PathTooLong)
    return strcmp(a, b) == 0;
  return strcmp(x, y) == 0;
}

int JoinOs2Path(const char* dir, const char* name, char* out, size_t size) {
  char joined[2048];
  size_t n = strlen(dir), m = strlen(name);
  if (n + m + 2 > sizeof joined) {
    if (size) out[0] = 0;
    return PathTooLong;
  }
  memcpy(joined, dir, n);
  joined[n] = '\\';
  memcpy(joined + n + 1, name, m + 1);
  return CanonicalPath(joined, AsciiCodePage, 0, out, size);
}
