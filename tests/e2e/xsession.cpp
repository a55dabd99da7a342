/*
 * Runs a private Xvfb server as a child process and drives the game's window on it through Xlib,
 * and runs the game itself as a second child through Process. The XServer constructor forks Xvfb,
 * reads back the display number it chose, then polls until a connection opens. Every other XServer
 * method uses that one connection, so callers check ok() first. Window lookups walk the whole
 * window tree for an exact _NET_WM_NAME match. Process forks and execs with its own output file
 * and environment, and keeps the exit status once waitpid has reported it.
 */
#include "tests/e2e/xsession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tools/formats/png_write.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Only a _NET_WM_NAME stored as UTF8_STRING is read, up to 1024 32-bit units; with another type or
// no property, n stays 0 and the result is empty.
std::string window_title(Display* d, Window w) {
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string t;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
    t.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return t;
}

// Depth-first search below root that tests a window before its children and returns the first
// viewable match, or 0 when XQueryTree fails or nothing matches.
Window find(Display* d, Window root, const std::string& title) {
  Window r = 0, parent = 0, *kids = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    if (window_title(d, kids[i]) == title) {
      XWindowAttributes a{};
      // Only mapped, viewable windows count, so a titled window that is unmapped or iconified is
      // passed over.
      if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable) found = kids[i];
    }
    // The search still descends into a titled window that was not viewable.
    if (!found) found = find(d, kids[i], title);
  }
  // The child list is allocated by Xlib and freed here on every path after a successful query.
  if (kids) XFree(kids);
  return found;
}

// Installed in place of Xlib's default handler, which exits the process; a window vanishing
// between XQueryTree and a property read would otherwise end the test run.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XServer::XServer(const std::string& screen) {
  XSetErrorHandler(ignore_errors);
  // Xvfb picks a free display itself and tells us which (-displayfd): tests running side by side
  // never end up on each other's server, where their same-titled windows would be confused.
  int fds[2];
  // On pipe failure pid_ stays -1 and display_ null, so ok() reports false.
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Linux-only: the kernel kills Xvfb if the test process dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    ::close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    // Xvfb's own stdout and stderr are discarded so they do not mix into the test output.
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    // With -displayfd Xvfb writes its display number and a newline to that fd; -noreset keeps the
    // server up when the last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // When exec fails the child exits with 127, the pipe closes unwritten and number stays empty.
    _exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (pid_ > 0 && !number.empty()) {
    name_ = ":" + number;
    // The server may accept connections a little after it reports its number, so the connection is
    // retried every 50 ms for up to 10 s.
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!display_ && Clock::now() < until) {
      display_ = XOpenDisplay(name_.c_str());
      if (!display_) sleep_ms(50);
    }
  }
}

// The client connection is closed before the server is terminated, then the server is reaped so no
// zombie remains.
XServer::~XServer() {
  if (display_) XCloseDisplay(display_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls the window tree every 30 ms; the found window is focused here once, since key() never sets
// focus.
unsigned long XServer::wait_window(const std::string& title, int timeout_ms) {
  auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < until) {
    if (Window w = find(display_, DefaultRootWindow(display_), title)) {
      focus(w);
      return w;
    }
    sleep_ms(30);
  }
  return 0;
}

// Unlike wait_window, this neither waits nor changes focus.
bool XServer::shown(const std::string& title) { return find(display_, DefaultRootWindow(display_), title) != 0; }

std::string XServer::title(unsigned long win) { return window_title(display_, win); }

// WM_NAME is converted from whatever encoding its property type declares into UTF-8; unset or
// unconvertible names give an empty string.
std::string XServer::old_title(unsigned long win) {
  XTextProperty name{};
  if (!XGetWMName(display_, win, &name) || !name.value) return {};
  char** list = nullptr;
  int count = 0;
  std::string t;
  // Xutf8TextPropertyToTextList returns Success or a positive count of unconvertible characters,
  // so >= Success also accepts a partial conversion.
  if (Xutf8TextPropertyToTextList(display_, &name, &list, &count) >= Success && list && count > 0) t = list[0];
  if (list) XFreeStringList(list);
  XFree(name.value);
  return t;
}

// The size of the window itself, without frame decorations; a failed query leaves 0 from the
// zeroed struct.
void XServer::client_size(unsigned long win, int* w, int* h) {
  XWindowAttributes a{};
  XGetWindowAttributes(display_, win, &a);
  *w = a.width;
  *h = a.height;
}

void XServer::focus(unsigned long win) {
  // RevertToParent moves focus to the parent if this window stops being viewable.
  XSetInputFocus(display_, win, RevertToParent, CurrentTime);
  XFlush(display_);
}

// Focus is set once: setting it again makes SDL drop the keys it holds as down.
void XServer::key(unsigned long, const std::string& keysym, bool down) {
  // Keysym name to keysym, then to a keycode in the server's current keyboard map; XTest injects
  // the event as real input to whichever window holds focus.
  KeySym sym = XStringToKeysym(keysym.c_str());
  KeyCode code = XKeysymToKeycode(display_, sym);
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  XFlush(display_);
}

// Press, hold hold_ms, release; the pause after the release keeps the next tap from being read as
// a repeat.
void XServer::tap(unsigned long win, const std::string& keysym, int hold_ms) {
  key(win, keysym, true);
  sleep_ms(hold_ms);
  key(win, keysym, false);
  // A release followed at once by a press of the same key reads as auto-repeat to SDL; no
  // player's finger is that fast.
  sleep_ms(40);
}

// Builds the ClientMessage a window manager sends on close: WM_PROTOCOLS with WM_DELETE_WINDOW in
// data.l[0]; with NoEventMask it goes to the window's owner.
void XServer::close(unsigned long win) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = win;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, win, False, NoEventMask, &e);
  XFlush(display_);
}

void XServer::resize(unsigned long win, int w, int h) {
  // Kept on screen: a screenshot of a window that reaches past the screen's edge fails.
  XMoveResizeWindow(display_, win, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  // XSync waits until the server has processed the request, so a following shot already sees the
  // new size.
  XSync(display_, False);
}

void XServer::iconify(unsigned long win) {
  // Asks for iconification through the root window; XSync makes sure the request is processed
  // before returning.
  XIconifyWindow(display_, win, DefaultScreen(display_));
  XSync(display_, False);
}

// Reads up to 1 << 20 32-bit units of any type; properties of format 8 or 16 give an empty vector.
std::vector<unsigned long> XServer::property(unsigned long win, const std::string& name) {
  std::vector<unsigned long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, win, XInternAtom(display_, name.c_str(), False), 0, 1 << 20, False, AnyPropertyType,
                         &type, &format, &count, &left, &data) == Success &&
      data && format == 32) {
    // On a 64-bit build each item fills a whole long, so count longs are read, not count 32-bit
    // words.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

std::vector<std::uint32_t> XServer::shot(unsigned long win, int* w, int* h) {
  // Size is taken first so w and h describe the window now; on a failed capture they are still set
  // and the vector comes back empty.
  client_size(win, w, h);
  std::vector<std::uint32_t> px;
  XImage* img =
      XGetImage(display_, win, 0, 0, static_cast<unsigned>(*w), static_cast<unsigned>(*h), AllPlanes, ZPixmap);
  if (!img) return px;
  px.resize(static_cast<size_t>(*w) * static_cast<size_t>(*h));
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x)
      px[static_cast<size_t>(y * *w + x)] = 0xFF000000u | static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

void XServer::kill_client(unsigned long win) {
  // Closes the connection of whichever client owns win, the way xkill does.
  XKillClient(display_, win);
  XSync(display_, False);
}

void XServer::destroy(unsigned long win) {
  // Destroys the window from this connection, not from its owner.
  XDestroyWindow(display_, win);
  XSync(display_, False);
}

// Ends the server at once; afterwards ok() is false, and the destructor neither closes nor kills
// again, since display_ is null and pid_ is -1.
void XServer::stop() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

// Returns the flags field, or 0 when WM_NORMAL_HINTS cannot be read.
long XServer::normal_hints(unsigned long win) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display_, win, &hints, &supplied)) return 0;
  return hints.flags;
}

Process::Process(const std::string& exe, const std::string& dir, const std::vector<std::string>& env,
                 const std::vector<std::string>& args, int output_fd) {
  // If fork fails, pid_ stays -1 and running() is false from the start.
  pid_ = fork();
  if (pid_ == 0) {
    // Never outlive the test, and keep off its output pipe: CTest waits for that pipe to close.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Opened in append mode, so runs sharing a dir add to one log; the fd is then placed on stdout
    // and stderr.
    int log =
        output_fd >= 0 ? output_fd : open((dir + "/game-output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    // 126 marks a dir that cannot be entered, 127 below a failed exec.
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The player's remembered settings stay out of the tests, and the tests' out of the home folder.
    putenv(strdup(("XDG_CONFIG_HOME=" + dir + "/config").c_str()));
    for (const std::string& kv : env) putenv(strdup(kv.c_str()));
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so exe must be a path to the binary.
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

// A child still running is killed with SIGKILL and reaped.
Process::~Process() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// The status is stored once waitpid reports the exit: the exit code, or 128 plus the signal
// number, e.g. 137 for SIGKILL; later calls then return false without waiting.
bool Process::running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int st = 0;
  if (waitpid(pid_, &st, WNOHANG) == pid_) {
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

// Polls every 10 ms; running() is asked once more after the loop so an exit at the deadline is
// still reported.
int Process::wait(int timeout_ms) {
  auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (running() && Clock::now() < until) sleep_ms(10);
  return running() ? -1 : status_;
}

// An empty pixel vector is never written and gives false, as does a failed write.
bool save_png(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
  std::string err;
  return !px.empty() && formats::write_png(path, px.data(), w, h, false, &err);
}

}  // namespace e2e
