#include "platform/win32.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/ending.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pad_map.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "platform/win32_hooks.h"
#include "platform/window_backend.h"

struct Window {
  WNDPROC proc = nullptr;
  bool destroyed = false;
  int width = 0;
  int height = 0;
};

namespace {

struct ClassEntry {
  std::string name;
  WNDPROC proc;
  HICON icon;
};

struct AppIcon {
  const std::uint32_t* argb = nullptr;
  int size = 0;
};
AppIcon g_app_icon;

std::deque<ClassEntry> g_classes;
std::deque<MSG> g_queue;
Window* g_window = nullptr;  // the game has one window
bool g_video = false;
int g_quit_requests = 0;
keyboard::Keys g_keys;  // the keyboard as the game's frames see it, by virtual key
// Physical keys held per virtual key: both Enter keys are one key to the game.
std::array<std::uint8_t, keyboard::Keys::kCount> g_held{};
// The headless backend's key script, waiting for the next look like the real backend's events:
// (virtual key, down). Kept in a vector that is reused, so a long run allocates nothing per key.
std::vector<std::pair<int, bool>> g_script_keys;
// The real backend's events are being handled for a frame, since g_handling_since (ms).
constexpr std::uint32_t kEventBudgetMs = 8;  // half a frame at 60 Hz
bool g_handling = false;
std::uint32_t g_handling_since = 0;

void key_event(int vk, bool down) {
  if (vk <= 0 || vk >= keyboard::Keys::kCount) return;
  std::uint8_t& held = g_held[static_cast<std::size_t>(vk)];
  if (down && held < 255) ++held;
  if (!down && held > 0) --held;  // a key already down when the window got the keyboard
  g_keys.transition(vk, held > 0);
}

// Mouse buttons and fingers held on a region, with the key each one pressed.
struct Touch {
  long long id;
  int vk;
};
std::vector<Touch> g_touches;

void pointer_event(const window_backend::Event& e) {
  for (auto it = g_touches.begin(); it != g_touches.end(); ++it) {
    if (it->id != e.id) continue;
    // The key a press went down on is the one let go, wherever the pointer is let go.
    key_event(it->vk, false);
    g_touches.erase(it);
    break;
  }
  if (!e.down) return;
  int w = 0, h = 0;
  window_backend::window_size(&w, &h);
  const int vk = pointer::key_at(pointer::letterbox(w, h), e.x, e.y);
  if (vk == 0) return;
  g_touches.push_back({e.id, vk});
  key_event(vk, true);
}

// Full screen, the sound's level and the pictures' language: the platform's own keys. True when the
// key was one of them.
bool settings_key(const window_backend::Event& e) {
  const bool enter_with_alt = e.vk == VK_RETURN && e.alt;
  if (e.vk != VK_F11 && e.vk != VK_M && e.vk != VK_L && e.vk != VK_OEM_MINUS && e.vk != VK_SUBTRACT &&
      e.vk != VK_OEM_PLUS && e.vk != VK_ADD && !enter_with_alt)
    return false;
  if (!e.down) return !enter_with_alt || g_held[VK_RETURN] == 0;
  settings::Settings s = settings::current();
  if (e.vk == VK_F11 || enter_with_alt) {
    if (e.repeat) return true;
    s.fullscreen = !s.fullscreen;
    window_backend::set_fullscreen(s.fullscreen);
  } else if (e.vk == VK_M) {
    if (e.repeat) return true;
    s.muted = !s.muted;
  } else if (e.vk == VK_L) {
    if (e.repeat) return true;
    // The other language, remembered; its pictures replace these at the next frame (gfx).
    s.language = language::current() == language::kJapanese ? language::kEnglish : language::kJapanese;
    language::set(s.language);
  } else if (e.vk == VK_OEM_MINUS || e.vk == VK_SUBTRACT) {
    s.volume = s.volume > 0 ? s.volume - 1 : 0;  // held, it keeps stepping
  } else {
    s.volume = s.volume < settings::kMaxVolume ? s.volume + 1 : settings::kMaxVolume;
    s.muted = false;  // turning it up is meant to be heard
  }
  settings::change(s);
  return true;
}

void post(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = g_video ? window_backend::ticks() : 0;
  g_queue.push_back(m);
}

void handle(const window_backend::Event& e) {
  HWND w = (g_window && !g_window->destroyed) ? g_window : nullptr;
  if (!w) return;
  switch (e.type) {
    case window_backend::Event::Type::close:
      post(w, WM_CLOSE, 0, 0);
      break;
    case window_backend::Event::Type::resized:
      w->width = e.width;
      w->height = e.height;
      post(w, WM_SIZE, 0, static_cast<LPARAM>((e.height << 16) | (e.width & 0xFFFF)));
      break;
    case window_backend::Event::Type::key:
      if (settings_key(e)) break;
      if (!e.repeat || !e.down) key_event(e.vk, e.down);
      post(w, e.down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(e.vk), 0);
      break;
    case window_backend::Event::Type::pointer:
      pointer_event(e);
      break;
    case window_backend::Event::Type::pad:
      key_event(pad_map::vk_for(static_cast<pad_map::Button>(e.button)), e.down);
      break;
  }
}

// Turns what the outside world did since the last look into window messages.
void pump() {
  if (backend::headless::take_close_request() && g_window && !g_window->destroyed) post(g_window, WM_CLOSE, 0, 0);
  // SIGTERM or SIGINT closes the window once, as the window manager's close does.
  static bool signal_taken = false;
  if (!signal_taken && ending::signal_close_requested() && g_window && !g_window->destroyed) {
    signal_taken = true;
    post(g_window, WM_CLOSE, 0, 0);
    ending::close_taken();
  }
  if (!backend::row().window) {
    // The script's keys, into the same keyboard queue as a player's keys. No key messages: the
    // game polls the keyboard and ignores them.
    for (auto [vk, down] : g_script_keys) key_event(vk, down);
    g_script_keys.clear();
    return;
  }
  if (!g_video) return;
  ending::set_in_loop(true);
  settings::tick();
  // However fast events come (a key hammered, a flood from another program), the frame is drawn
  // and a signal is taken: the events of one frame are handled for at most kEventBudgetMs.
  const std::uint32_t now = window_backend::ticks();
  if (!g_handling) {
    g_handling = true;
    g_handling_since = now;
  }
  if (now - g_handling_since >= kEventBudgetMs) return;
  window_backend::Event e;
  while (window_backend::poll(&e)) {
    handle(e);
    if (window_backend::ticks() - g_handling_since >= kEventBudgetMs || ending::signal_close_requested()) break;
  }
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  g_classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hIcon});
  return static_cast<ATOM>(g_classes.size());
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD, int, int, int width, int height, HWND,
                     HMENU, HINSTANCE, void*) {
  if (!className) return nullptr;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
  for (const auto& c : g_classes)
    if (c.name == className) proc = c.proc, icon = c.icon;
  if (!proc) return nullptr;
  auto* w = new Window;
  w->proc = proc;
  w->width = width;
  w->height = height;
  // Without a display the window still exists for the game; creating Direct3D then fails.
  g_video = backend::row().window && window_backend::open(win::sjis_to_utf8(title ? title : ""), width, height);
  if (g_video) {
    // The player's full screen and sound level, as last left (the replay runner never reads them).
    settings::start();
    if (icon == &g_app_icon) window_backend::set_icon(g_app_icon.argb, g_app_icon.size);
    if (settings::current().fullscreen) window_backend::set_fullscreen(true);
  }
  g_window = w;
  return w;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!hwnd || hwnd->destroyed) return FALSE;
  hwnd->destroyed = true;
  hwnd->proc(hwnd, WM_DESTROY, 0, 0);
  // The real backend's window stays (hidden) until the process ends: the renderer still refers to it.
  if (g_video) window_backend::hide();
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int) {
  if (!hwnd) return FALSE;
  if (g_video) window_backend::show();
  return TRUE;
}

// The renderer owns the window's pixels from the first frame on; there is nothing to paint before.
BOOL UpdateWindow(HWND hwnd) { return hwnd ? TRUE : FALSE; }

HWND SetFocus(HWND hwnd) {
  if (hwnd && g_video) window_backend::raise();
  return nullptr;
}

// The real backends measure windows by their client area, so the frame adds nothing here.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect ? TRUE : FALSE; }

BOOL SetWindowPos(HWND hwnd, HWND, int, int, int cx, int cy, UINT flags) {
  if (!hwnd) return FALSE;
  hwnd->width = cx;
  hwnd->height = cy;
  if (g_video) {
    window_backend::set_client_size(cx, cy);
    if (flags & SWP_SHOWWINDOW) window_backend::show();
  }
  return TRUE;
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  return !instance && name == IDI_APPLICATION && g_app_icon.argb ? &g_app_icon : nullptr;
}
HCURSOR LoadCursorA(HINSTANCE, const char*) { return nullptr; }
HGDIOBJ GetStockObject(int) { return nullptr; }

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
  if (g_queue.empty()) pump();
  if (g_queue.empty()) {
    g_keys.step();  // nothing left to handle: a frame follows, and it sees the keys moved on once
    g_handling = false;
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
    if (!g_video) {
      post(nullptr, 0, 0, 0);  // nothing can arrive: hand back an empty message
      break;
    }
    window_backend::wait(10);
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

short GetAsyncKeyState(int vk) { return g_keys.down(vk) ? static_cast<short>(0x8000) : 0; }

// Sleeps are paced by absolute deadlines, so there is no system timer resolution to raise.
UINT timeBeginPeriod(UINT) { return 0; }
UINT timeEndPeriod(UINT) { return 0; }

namespace win {

std::string sjis_to_utf8(const char* sjis) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // The browser's C library knows the code page only by its older name, which covers the texts.
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "SHIFT_JIS");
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

void script_key(int vk, bool down) { g_script_keys.emplace_back(vk, down); }

int message_box_utf8(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Tests that drive the real program set MOKURIN_NO_MESSAGE_BOX: nobody is there to press OK.
  if (g_video && !std::getenv("MOKURIN_NO_MESSAGE_BOX")) {
    // A signal cannot reach the game while the box is up: it ends the game from its own thread.
    // One that came before is answered by not showing the box.
    ending::set_modal(true);
    if (!ending::signal_close_requested()) window_backend::message_box(caption, text);
    ending::set_modal(false);
  }
  return 1;  // IDOK
}

void set_app_icon(const std::uint32_t* argb, int size) { g_app_icon = {argb, size}; }

void reset_for_tests() {
  g_queue.clear();
  g_touches.clear();
  settings::stop();
  language::reset();
  pointer::set_click_map({});
  g_keys = {};
  g_held = {};
  g_script_keys.clear();
  g_handling = false;
  backend::headless::clear_keys();
  g_quit_requests = 0;
  g_classes.clear();
  window_backend::close();
  g_video = false;
  if (g_window) {
    delete g_window;
    g_window = nullptr;
  }
}

}  // namespace win
