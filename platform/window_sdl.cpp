// The window backend on SDL: the desktop's window, its events and message boxes.
#include "platform/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"
#include "platform/window_backend.h"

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
      return 38;
    case SDL_SCANCODE_DOWN:
      return 40;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    default:
      break;
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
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
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Made for OpenGL from the start where it can be: otherwise SDL throws the window away and
  // makes a new one when the OpenGL renderer is created, and the first one flashes on screen.
  g_window = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
  if (!g_window)
    g_window = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!g_window) std::fprintf(stderr, "mokurin: cannot open a window: %s\n", SDL_GetError());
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
        break;
      default:
        continue;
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
  if (g_window) SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

void shutdown() { SDL_Quit(); }

}  // namespace window_backend
