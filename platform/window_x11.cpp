#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/ending.h"

namespace window_x11 {
namespace {

int on_io_error(Display*) { ending::now(ending::kDisplayLost, "mokurin: lost the connection to the display\n"); }

int on_error(Display* display, XErrorEvent* e) {
  char what[128] = {};
  XGetErrorText(display, e->error_code, what, sizeof what);
  char line[256];
  std::snprintf(line, sizeof line, "mokurin: the display refused a request (%s, request %d): the window is gone\n",
                what, e->request_code);
  ending::now(ending::kDisplayLost, line);
}

}  // namespace

void guard_display() {
  XSetIOErrorHandler(on_io_error);
  XSetErrorHandler(on_error);
}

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

}  // namespace window_x11
