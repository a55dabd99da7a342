#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>

#include "platform/ending.h"

namespace window_x11 {
namespace {

std::atomic<SDL_Window*> g_window{nullptr};
bool g_error_told = false;

int on_io_error(Display*) { ending::now(ending::kDisplayLost, "mokurin: lost the connection to the display\n"); }

// The game's own window as the X server knows it (SDL may make it anew for its renderer).
::Window own_window() {
  SDL_Window* window = g_window.load();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// An error naming the game's own window as missing means another client destroyed it. Errors about
// other windows come and go with the window manager (the frame it puts round the window is gone
// by the time a request about it arrives, when the window is unmapped and mapped): play goes on.
int on_error(Display* display, XErrorEvent* e) {
  char what[128] = {};
  XGetErrorText(display, e->error_code, what, sizeof what);
  char line[256];
  const ::Window own = own_window();
  const bool gone = own != 0 && e->resourceid == own &&
                    (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code >= 128);
  if (gone || own == 0) {
    std::snprintf(line, sizeof line, "mokurin: the display refused a request (%s, request %d): the window is gone\n",
                  what, e->request_code);
    ending::now(ending::kDisplayLost, line);
  }
  if (!g_error_told) {
    g_error_told = true;
    std::snprintf(line, sizeof line, "mokurin: the display refused a request (%s, request %d); play goes on\n", what,
                  e->request_code);
    std::fputs(line, stderr);
  }
  return 0;
}

}  // namespace

void guard_display() {
  XSetIOErrorHandler(on_io_error);
  XSetErrorHandler(on_error);
}

void watch_window(SDL_Window* window) { g_window.store(window); }

void let_window_manager_place(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  const ::Window w = info.info.x11.window;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (XGetWMNormalHints(d, w, hints, &supplied)) {
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(d, w, hints);
  }
  XFree(hints);
}

void name_window(SDL_Window* window, const std::string& title_utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  char* list[] = {const_cast<char*>(title_utf8.c_str())};
  XTextProperty name{};
  // Compound text carries any script in the encodings every X client knows; only where it cannot
  // hold a character does Xlib fall back to UTF8_STRING, which newer window managers read too.
  if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &name) < Success || !name.value) return;
  XSetWMName(d, info.info.x11.window, &name);
  XFree(name.value);
}

}  // namespace window_x11
