// A private X server (Xvfb) for the tests that put windows on a screen: it
// picks a free display number itself, DISPLAY is pointed at it, and it is
// stopped when the tests end.
#pragma once

#include <string>
#include <vector>

// Starts the server once per process; false when Xvfb or xdotool is not
// installed or the server does not come up (the caller skips).
// The screen is 1024 x 768 pixels unless TARVEN_GUI_SCREEN gives another
// WIDTHxHEIGHT; a test that stops the server may start it again at another
// size.
bool XServerStart(void);
void XServerStop(void);

// Closes the test's own connection until it is needed again: a server whose
// last client leaves resets itself, as a freshly started one does.
void XServerLetGo(void);

// Where an X window stands among the root window's children: the higher,
// the nearer the top; -1 when it is not one of them.
int XServerStackPosition(unsigned long window);

// Screen geometry of an X window: its top left corner on the root window.
struct XPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool viewable = false;
  bool unmanaged = false;  // override-redirect: no window manager handles it
};
XPlace XServerPlace(unsigned long window);

// The top-level windows the server shows, bottom first, with their names.
struct XSeen {
  std::string name;
  XPlace place;
};
std::vector<XSeen> XServerWindows(void);

// The colour of a screen pixel as 0xRRGGBB.
unsigned long XServerPixel(int x, int y);

// Runs a command with DISPLAY set to the server; its exit status.
int XServerRun(const std::string& command);

// Moves the pointer to a screen point and clicks the left button there.
void XServerClick(int x, int y);
