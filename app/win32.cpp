#include "app/win32.h"

#include <SDL.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "app/backend.h"
#include "app/keyboard.h"

struct Window {
  WNDPROC proc = nullptr;
  SDL_Window* sdl = nullptr;
  bool destroyed = false;
  int width = 640;
  int height = 480;
};

namespace {

struct ClassEntry {
  std::string name;
  WNDPROC proc;
};

std::deque<ClassEntry> g_classes;
std::deque<MSG> g_queue;
Window* g_window = nullptr;  // the game has one window
bool g_video = false;
int g_period_depth = 0;
int g_quit_requests = 0;
keyboard::Keys g_keys;  // the keyboard as the game's frames see it, by virtual key
// Physical keys held per virtual key: both Enter keys are one key to the game.
std::array<std::uint8_t, keyboard::Keys::kCount> g_held{};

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

void key_event(int vk, bool down) {
  if (vk <= 0 || vk >= keyboard::Keys::kCount) return;
  std::uint8_t& held = g_held[static_cast<std::size_t>(vk)];
  if (down && held < 255) ++held;
  if (!down && held > 0) --held;  // a key already down when the window got the keyboard
  g_keys.transition(vk, held > 0);
}

void post(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = g_video ? SDL_GetTicks() : 0;
  g_queue.push_back(m);
}

// Turns what the outside world did since the last look into window messages.
void pump() {
  if (backend::hl::take_close_request() && g_window && !g_window->destroyed) post(g_window, WM_CLOSE, 0, 0);
  if (backend::headless() || !g_video) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HWND w = (g_window && !g_window->destroyed) ? g_window : nullptr;
    if (!w) continue;
    switch (e.type) {
      case SDL_QUIT:
        post(w, WM_CLOSE, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          post(w, WM_CLOSE, 0, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          w->width = e.window.data1;
          w->height = e.window.data2;
          post(w, WM_SIZE, 0, static_cast<LPARAM>((e.window.data2 << 16) | (e.window.data1 & 0xFFFF)));
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) key_event(vk_from_scancode(e.key.keysym.scancode), true);
        post(w, WM_KEYDOWN, static_cast<WPARAM>(vk_from_scancode(e.key.keysym.scancode)), 0);
        break;
      case SDL_KEYUP:
        key_event(vk_from_scancode(e.key.keysym.scancode), false);
        post(w, WM_KEYUP, static_cast<WPARAM>(vk_from_scancode(e.key.keysym.scancode)), 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  g_classes.push_back({wc->lpszClassName, wc->lpfnWndProc});
  return static_cast<ATOM>(g_classes.size());
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD, int, int, int width, int height, HWND,
                     HMENU, HINSTANCE, void*) {
  if (!className) return nullptr;
  WNDPROC proc = nullptr;
  for (const auto& c : g_classes)
    if (c.name == className) proc = c.proc;
  if (!proc) return nullptr;
  auto* w = new Window;
  w->proc = proc;
  w->width = width;
  w->height = height;
  if (!backend::headless()) {
    // Without a display the window still exists for the game; creating Direct3D then fails.
    g_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (g_video && !std::getenv("SDL_VIDEODRIVER")) {
      // SDL falls back to an invisible surface when there is no display; a player would see nothing.
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display to open a window on");
        g_video = false;
      }
    }
    if (g_video) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
      std::string utf8 = win::sjis_to_utf8(title ? title : "");
      // Made for OpenGL from the start where it can be: otherwise SDL throws the window away and
      // makes a new one when the OpenGL renderer is created, and the first one flashes on screen.
      w->sdl = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
      if (!w->sdl)
        w->sdl = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
      if (!w->sdl) std::fprintf(stderr, "mokurin: cannot open a window: %s\n", SDL_GetError());
    } else {
      std::fprintf(stderr, "mokurin: no display: %s\n", SDL_GetError());
    }
  }
  g_window = w;
  return w;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!hwnd || hwnd->destroyed) return FALSE;
  hwnd->destroyed = true;
  hwnd->proc(hwnd, WM_DESTROY, 0, 0);
  // The SDL window stays (hidden) until the process ends: the renderer still refers to it.
  if (hwnd->sdl) SDL_HideWindow(hwnd->sdl);
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int) {
  if (!hwnd) return FALSE;
  if (hwnd->sdl) SDL_ShowWindow(hwnd->sdl);
  return TRUE;
}

// The renderer owns the window's pixels from the first frame on; there is nothing to paint before.
BOOL UpdateWindow(HWND hwnd) { return hwnd ? TRUE : FALSE; }

HWND SetFocus(HWND hwnd) {
  if (hwnd && hwnd->sdl) SDL_RaiseWindow(hwnd->sdl);
  return nullptr;
}

// SDL measures windows by their client area, so the frame adds nothing here.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect ? TRUE : FALSE; }

BOOL SetWindowPos(HWND hwnd, HWND, int, int, int cx, int cy, UINT flags) {
  if (!hwnd) return FALSE;
  hwnd->width = cx;
  hwnd->height = cy;
  if (hwnd->sdl) {
    SDL_SetWindowSize(hwnd->sdl, cx, cy);
    if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(hwnd->sdl);
  }
  return TRUE;
}

HICON LoadIconA(HINSTANCE, const char*) { return nullptr; }
HCURSOR LoadCursorA(HINSTANCE, const char*) { return nullptr; }
HGDIOBJ GetStockObject(int) { return nullptr; }

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
  if (g_queue.empty()) pump();
  if (g_queue.empty()) {
    g_keys.step();  // nothing left to handle: a frame follows, and it sees the keys moved on once
    return FALSE;
  }
  if (msg) *msg = g_queue.front();
  if (removeMsg & PM_REMOVE) g_queue.pop_front();
  return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
  while (g_queue.empty()) {
    pump();
    if (!g_queue.empty()) break;
    if (backend::headless() || !g_video) {
      post(nullptr, 0, 0, 0);  // nothing can arrive: hand back an empty message
      break;
    }
    SDL_WaitEventTimeout(nullptr, 10);
  }
  MSG m = g_queue.front();
  g_queue.pop_front();
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg && msg->message == WM_KEYDOWN ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd || msg->hwnd->destroyed) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

void PostQuitMessage(int exitCode) {
  ++g_quit_requests;
  post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
  return win::message_box_utf8(win::sjis_to_utf8(text ? text : ""), win::sjis_to_utf8(caption ? caption : ""));
}

short GetAsyncKeyState(int vk) {
  bool down = false;
  if (backend::headless()) {
    down = backend::hl::key(vk);
  } else if (g_video) {
    down = g_keys.down(vk);
  }
  return down ? static_cast<short>(0x8000) : 0;
}

// Sleeps are paced by absolute deadlines, so there is no system timer resolution to raise.
UINT timeBeginPeriod(UINT) {
  ++g_period_depth;
  return 0;
}
UINT timeEndPeriod(UINT) {
  if (g_period_depth > 0) --g_period_depth;
  return 0;
}

namespace win {

std::string sjis_to_utf8(const char* sjis) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return sjis;
  std::string in = sjis;
  char* ip = in.data();
  size_t il = in.size();
  while (il > 0) {
    char buf[256];
    char* op = buf;
    size_t ol = sizeof buf;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, static_cast<size_t>(op - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++ip;
      --il;
    }
  }
  iconv_close(cd);
  return out;
}

int quit_requests() { return g_quit_requests; }

int message_box_utf8(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Tests that drive the real program set MOKURIN_NO_MESSAGE_BOX: nobody is there to press OK.
  if (!backend::headless() && g_video && !std::getenv("MOKURIN_NO_MESSAGE_BOX"))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
  return 1;  // IDOK
}

SDL_Window* sdl_window(HWND hwnd) { return hwnd ? hwnd->sdl : nullptr; }

void client_size(HWND hwnd, int* w, int* h) {
  int cw = hwnd ? hwnd->width : 640, ch = hwnd ? hwnd->height : 480;
  if (hwnd && hwnd->sdl) SDL_GetWindowSize(hwnd->sdl, &cw, &ch);
  if (w) *w = cw;
  if (h) *h = ch;
}

void reset_for_tests() {
  g_queue.clear();
  g_keys = {};
  g_held = {};
  g_quit_requests = 0;
  g_classes.clear();
  if (g_window) {
    if (g_window->sdl) SDL_DestroyWindow(g_window->sdl);
    delete g_window;
    g_window = nullptr;
  }
}

}  // namespace win
