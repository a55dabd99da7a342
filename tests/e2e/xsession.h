// A private X server (Xvfb) and the game running on it, driven like a player: real key events
// through XTest, the window manager's close request, screenshots of the window.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

class XServer {
 public:
  // Starts Xvfb on a free display with a screen of the given size; check ok().
  explicit XServer(const std::string& screen = "1600x1200x24");
  ~XServer();
  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }

  // Waits for a top-level window whose title is exactly title; 0 when none came in time.
  unsigned long wait_window(const std::string& title, int timeout_ms);
  // Whether a window titled exactly title is on screen now (nothing is focused).
  bool shown(const std::string& title);
  std::string title(unsigned long win);
  // WM_NAME as a window manager that reads only it gets it, decoded by its type, in UTF-8.
  std::string old_title(unsigned long win);
  void client_size(unsigned long win, int* w, int* h);
  void focus(unsigned long win);
  // Presses or releases a key by its X keysym name ("Return", "Left", "1", "space", "Escape").
  void key(unsigned long win, const std::string& keysym, bool down);
  // Held long enough to be seen by a frame even in a slow (sanitizer) build: the game polls the
  // keyboard once a frame, and a tap between two polls is not seen.
  void tap(unsigned long win, const std::string& keysym, int hold_ms = 150);
  void close(unsigned long win);  // WM_DELETE_WINDOW, as a window manager sends it
  void resize(unsigned long win, int w, int h);
  void iconify(unsigned long win);  // minimize, through the window manager
  // The 32-bit items of a window property (e.g. _NET_WM_ICON); empty when it is not set.
  std::vector<unsigned long> property(unsigned long win, const std::string& name);
  // The window's client area as 0xAARRGGBB pixels.
  std::vector<std::uint32_t> shot(unsigned long win, int* w, int* h);
  // Ways a program loses its display: its connection cut by another client (as xkill does), its
  // window destroyed by another client, the server ending (after which this object holds none).
  void kill_client(unsigned long win);
  void destroy(unsigned long win);
  void stop();
  // The flags of the window's WM_NORMAL_HINTS (USPosition, PPosition, ...).
  long normal_hints(unsigned long win);

 private:
  pid_t pid_ = -1;
  std::string name_;
  ::_XDisplay* display_ = nullptr;
};

// A child process with its own environment; exit status once it has ended. Its standard output
// and error go to dir/game-output.txt, or to output_fd when one is given.
class Process {
 public:
  Process(const std::string& exe, const std::string& dir, const std::vector<std::string>& env,
          const std::vector<std::string>& args = {}, int output_fd = -1);
  ~Process();
  // Waits up to timeout_ms for the process to end; returns its exit code, or -1 if still running.
  int wait(int timeout_ms);
  bool running();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

bool save_png(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h);

}  // namespace e2e
