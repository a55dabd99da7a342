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
