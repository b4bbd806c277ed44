/*
 * Runs an Xvfb process, points DISPLAY at it and reads window places and pixels back over an Xlib
 * connection, while clicks go through xdotool in a shell. The server's process id, its display
 * name and the connection are shared state; a non-empty name means a server is up. XServerStart
 * has to succeed before the queries, which hand Connection() straight to Xlib. After XServerLetGo
 * the next query reconnects by itself.
 */
#include "tests/gui/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

pid_t ServerPid = 0;
std::string ServerName;
Display* Link = nullptr;

// The test's own connection, made again after XServerLetGo (the server may
// be resetting for a moment then).
Display* Connection() {
  // Up to 100 tries 20 ms apart wait about two seconds; with no server name the loop ends at once
  // and the result is null.
  for (int tries = 0; !Link && !ServerName.empty() && tries < 100; ++tries) {
    Link = XOpenDisplay(ServerName.c_str());
    if (!Link) usleep(20000);
  }
  return Link;
}

// The server, and xdotool for the pointer and the keys.
bool HaveTools() { return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0; }

// Xvfb writes its display number to the pipe once it takes connections.
int ReadDisplayNumber(int fd) {
  std::string number;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') number += c;
  // "12" and a newline give 12; a pipe that closes before any character arrives gives -1.
  return number.empty() ? -1 : std::atoi(number.c_str());
}

}  // namespace

bool XServerStart(void) {
  if (!ServerName.empty()) return Connection() != nullptr;
  if (!HaveTools()) return false;
  int fds[2];
  if (pipe(fds) != 0) return false;
  const char* screen = std::getenv("TARVEN_GUI_SCREEN");
  std::string geometry = std::string(screen && *screen ? screen : "1024x768") + "x24";
  ServerPid = fork();
  if (ServerPid == 0) {
    // The server goes with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached when execlp fails; _exit skips the exit handlers and stream buffers the child
    // inherited from the test process.
    _exit(127);
  }
  // While the parent held this write end, the read below would never see end of file if the child
  // died.
  close(fds[1]);
  int number = ServerPid > 0 ? ReadDisplayNumber(fds[0]) : -1;
  close(fds[0]);
  if (number < 0) {
    XServerStop();
    return false;
  }
  ServerName = ":" + std::to_string(number);
  setenv("DISPLAY", ServerName.c_str(), 1);
  XInitThreads();
  if (!Connection()) XServerStop();
  // The static initialiser registers the handler once, even when the server is started again.
  static const int stopAtExit = std::atexit(XServerStop);
  (void)stopAtExit;
  return Link != nullptr;
}

void XServerLetGo(void) {
  if (Link) XCloseDisplay(Link);
  Link = nullptr;
}

void XServerStop(void) {
  XServerLetGo();
  ServerName.clear();
  if (ServerPid > 0) {
    kill(ServerPid, SIGTERM);
    // Waiting reaps the child, so the old server is gone before another can be started.
    waitpid(ServerPid, nullptr, 0);
  }
  ServerPid = 0;
}

int XServerStackPosition(unsigned long window) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(Connection(), DefaultRootWindow(Connection()), &root, &parent, &children, &count);
  int position = -1;
  // XQueryTree lists children from bottom to top, so the index is the stacking position.
  for (unsigned i = 0; i < count; ++i)
    if (children[i] == window) position = static_cast<int>(i);
  if (children) XFree(children);
  return position;
}

XPlace XServerPlace(unsigned long window) {
  XPlace place;
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(Connection(), window, &attributes)) return place;
  Window child;
  XTranslateCoordinates(Connection(), window, DefaultRootWindow(Connection()), 0, 0, &place.x, &place.y, &child);
  place.w = attributes.width;
  place.h = attributes.height;
  place.viewable = attributes.map_state == IsViewable;
  place.unmanaged = attributes.override_redirect != 0;
  return place;
}

std::vector<XSeen> XServerWindows(void) {
  std::vector<XSeen> seen;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(Connection(), DefaultRootWindow(Connection()), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XSeen window;
    window.place = XServerPlace(children[i]);
    if (!window.place.viewable) continue;
    char* name = nullptr;
    if (XFetchName(Connection(), children[i], &name) && name) {
      window.name = name;
      XFree(name);
    }
    seen.push_back(window);
  }
  if (children) XFree(children);
  return seen;
}

unsigned long XServerPixel(int x, int y) {
  XImage* image = XGetImage(Connection(), DefaultRootWindow(Connection()), x, y, 1, 1, AllPlanes, ZPixmap);
  // A real colour is masked to 24 bits below, so this value cannot be mistaken for one.
  if (!image) return 0xFFFFFFFFul;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
  XDestroyImage(image);
  return pixel;
}

int XServerRun(const std::string& command) {
  int status = std::system(command.c_str());
  // A command that exits with 1 gives 1; one ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void XServerClick(int x, int y) {
  XServerRun("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}
