// The window backend on SDL: the desktop's window, its events and message boxes.
#include "platform/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gamepad_sdl.h"
#include "platform/win32.h"
#include "platform/window_backend.h"
#ifdef MOKURIN_X11
#include "platform/window_x11.h"
#endif

namespace window_backend {
namespace {

SDL_Window* g_window = nullptr;

int vk_from_scancode(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_F11:
      return VK_F11;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:  // the key that gives + with Shift
      return VK_OEM_PLUS;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    default:
      break;
  }
  // The keypad's digits are the digit row's keys to the game.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return '1' + (sc - SDL_SCANCODE_KP_1);
  if (sc == SDL_SCANCODE_0 || sc == SDL_SCANCODE_KP_0) return '0';
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  return 0;
}

}  // namespace

SDL_Window* sdl_window() { return g_window; }

bool open(const std::string& title_utf8, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "mokurin: no display: %s\n", SDL_GetError());
    return false;
  }
  if (!std::getenv("SDL_VIDEODRIVER")) {
    // SDL falls back to an invisible surface when there is no display; a player would see nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      std::fprintf(stderr, "mokurin: no display: no display to open a window on\n");
      return false;
    }
  }
#ifdef MOKURIN_X11
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver && std::strcmp(driver, "x11") == 0;
  if (x11) window_x11::guard_display();
#endif
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click is a click, not the start of a drag, and touches arrive as fingers only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Made for OpenGL from the start where it can be: otherwise SDL throws the window away and
  // makes a new one when the OpenGL renderer is created, and the first one flashes on screen.
  g_window = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
  if (!g_window)
    g_window = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!g_window) std::fprintf(stderr, "mokurin: cannot open a window: %s\n", SDL_GetError());
  if (g_window) SDL_SetWindowMinimumSize(g_window, width / 2, height / 2);  // half the game's screen
  gamepad_sdl::start();
#ifdef MOKURIN_X11
  if (x11 && g_window) {
    window_x11::watch_window(g_window);
    window_x11::let_window_manager_place(g_window);
    window_x11::name_window(g_window, title_utf8);
  }
#endif
  // With the video system up the game goes on even without a window: creating its device fails.
  return true;
}

bool is_open() { return g_window != nullptr; }

void show() {
  if (g_window) SDL_ShowWindow(g_window);
}
void hide() {
  if (g_window) SDL_HideWindow(g_window);
}
void raise() {
  if (g_window) SDL_RaiseWindow(g_window);
}
void set_client_size(int width, int height) {
  if (g_window) SDL_SetWindowSize(g_window, width, height);
}
void window_size(int* width, int* height) {
  *width = *height = 0;
  if (g_window) SDL_GetWindowSize(g_window, width, height);
}
void set_fullscreen(bool on) {
  if (g_window && SDL_SetWindowFullscreen(g_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    std::fprintf(stderr, "mokurin: cannot change to %s: %s\n", on ? "full screen" : "a window", SDL_GetError());
}
void set_icon(const std::uint32_t* argb, int size) {
  if (!g_window || !argb || size <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), size, size, 32, size * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(g_window, s);
  SDL_FreeSurface(s);
}

bool poll(Event* event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Event out;
    switch (e.type) {
      case SDL_QUIT:
        out.type = Event::Type::close;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          out.type = Event::Type::close;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          out.type = Event::Type::resized;
          out.width = e.window.data1;
          out.height = e.window.data2;
        } else {
          continue;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = Event::Type::key;
        out.vk = vk_from_scancode(e.key.keysym.scancode);
        out.down = e.type == SDL_KEYDOWN;
        out.repeat = e.key.repeat != 0;
        out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) continue;
        out.type = Event::Type::pointer;
        out.down = e.type == SDL_MOUSEBUTTONDOWN;
        out.x = e.button.x;
        out.y = e.button.y;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        // Fingers come in fractions of the window.
        int w = 0, h = 0;
        window_size(&w, &h);
        out.type = Event::Type::pointer;
        out.down = e.type == SDL_FINGERDOWN;
        out.x = static_cast<double>(e.tfinger.x) * w;
        out.y = static_cast<double>(e.tfinger.y) * h;
        out.id = static_cast<long long>(e.tfinger.fingerId) + 1;  // never the mouse's 0
        break;
      }
      default:
        if (!gamepad_sdl::translate(e, &out)) continue;
    }
    *event = out;
    return true;
  }
  return false;
}

void wait(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

std::uint32_t ticks() { return SDL_GetTicks(); }

void message_box(const std::string& caption_utf8, const std::string& text_utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption_utf8.c_str(), text_utf8.c_str(), nullptr);
}

void close() {
  gamepad_sdl::stop();
#ifdef MOKURIN_X11
  window_x11::watch_window(nullptr);
#endif
  if (g_window) SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

void shutdown() { SDL_Quit(); }

}  // namespace window_backend
