// The window backend in the browser: the page is the window. Keys come from the page's keyboard
// events by their physical key (KeyboardEvent.code), the title goes to the page's <title> and
// message boxes are shown in the page. Gamepads are read through the browser's gamepad API at
// every frame, a pad plugged in later included, and mapped as on the desktop (pad_map.h).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <string>

#include "platform/pad_map.h"
#include "platform/win32.h"
#include "platform/window_backend.h"

namespace window_backend {
namespace {

bool g_open = false;
std::deque<Event> g_events;
std::set<std::string> g_held;  // physical keys down, by KeyboardEvent.code

// The same keys as the desktop's scancodes: the digit row and the keypad's digits for 1-4, both
// Enter keys for Enter, F11 and the sound level's - and + keys.
int vk_from_code(const char* code) {
  struct Named {
    const char* code;
    int vk;
  };
  static constexpr Named kNamed[] = {{"ArrowLeft", VK_LEFT},  {"ArrowRight", VK_RIGHT}, {"ArrowUp", VK_UP},
                                     {"ArrowDown", VK_DOWN},  {"Enter", VK_RETURN},     {"NumpadEnter", VK_RETURN},
                                     {"Space", VK_SPACE},     {"Escape", VK_ESCAPE},    {"F11", VK_F11},
                                     {"Minus", VK_OEM_MINUS}, {"Equal", VK_OEM_PLUS},   {"NumpadSubtract", VK_SUBTRACT},
                                     {"NumpadAdd", VK_ADD}};
  for (const Named& n : kNamed)
    if (std::strcmp(code, n.code) == 0) return n.vk;
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
  if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && !code[7]) return code[6];
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) return code[3];
  return 0;
}

void push_key(int vk, bool down, bool repeat, bool alt = false) {
  Event e;
  e.type = Event::Type::key;
  e.vk = vk;
  e.down = down;
  e.repeat = repeat;
  e.alt = alt;
  g_events.push_back(e);
}

void push_pointer(bool down, double x, double y, long long id) {
  Event e;
  e.type = Event::Type::pointer;
  e.down = down;
  e.x = x;
  e.y = y;
  e.id = id;
  g_events.push_back(e);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* k, void*) {
  const int vk = vk_from_code(k->code);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  bool repeat = false;
  if (down) {
    // Only the first press of a held key counts; one still held from before a blur, which was let
    // go then, is pressed anew.
    repeat = !g_held.insert(k->code).second;
  } else if (g_held.erase(k->code) == 0) {
    return vk != 0;  // released after a blur already let it go
  }
  push_key(vk, down, repeat, k->altKey != 0);
  // The game's keys must not scroll the page or press its buttons; other keys keep their use.
  return vk != 0;
}

// A page that loses the keyboard never hears the releases: let go of every key held.
EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
  for (const std::string& code : g_held) push_key(vk_from_code(code.c_str()), false, false);
  g_held.clear();
  return EM_FALSE;
}

// Clicks and taps at their place in the page, which is the window: the picture lies in it
// letterboxed as pointer::letterbox places it (the page's style does the same).
EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* m, void*) {
  if (m->button != 0) return EM_FALSE;
  push_pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN, m->clientX, m->clientY, 0);
  return EM_FALSE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* t, void*) {
  for (int i = 0; i < t->numTouches; ++i) {
    const EmscriptenTouchPoint& p = t->touches[i];
    if (!p.isChanged) continue;
    push_pointer(type == EMSCRIPTEN_EVENT_TOUCHSTART, p.clientX, p.clientY, static_cast<long long>(p.identifier) + 1);
  }
  return EM_TRUE;  // no mouse events made up from the touch, no double-tap zoom
}

// The standard gamepad's buttons by index, as the browser's gamepad API numbers them.
constexpr pad_map::Button kStandardButtons[] = {
    pad_map::Button::south,        pad_map::Button::east,          pad_map::Button::west,
    pad_map::Button::north,        pad_map::Button::left_shoulder, pad_map::Button::right_shoulder,
    pad_map::Button::left_trigger, pad_map::Button::right_trigger, pad_map::Button::back,
    pad_map::Button::start,        pad_map::Button::count,         pad_map::Button::count,
    pad_map::Button::dpad_up,      pad_map::Button::dpad_down,     pad_map::Button::dpad_left,
    pad_map::Button::dpad_right};
constexpr int kStandardCount = static_cast<int>(sizeof kStandardButtons / sizeof kStandardButtons[0]);
constexpr int kPads = 4;
bool g_pad_down[kPads][kStandardCount] = {};

void push_pad(pad_map::Button b, bool down) {
  Event e;
  e.type = Event::Type::pad;
  e.button = static_cast<int>(b);
  e.down = down;
  g_events.push_back(e);
}

// Each pad's buttons as they stand now, against what was seen before: presses and releases. A
// trigger presses past kTriggerPress and lets go below kTriggerRelease, as on the desktop.
void read_pads() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = std::min(emscripten_get_num_gamepads(), kPads);
  for (int i = 0; i < kPads; ++i) {
    EmscriptenGamepadEvent g{};
    const bool seen = i < n && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS && g.connected &&
                      std::strcmp(g.mapping, "standard") == 0;
    for (int b = 0; b < kStandardCount; ++b) {
      if (kStandardButtons[b] == pad_map::Button::count) continue;
      bool down = false;
      if (seen && b < g.numButtons) {
        const bool trigger = kStandardButtons[b] == pad_map::Button::left_trigger ||
                             kStandardButtons[b] == pad_map::Button::right_trigger;
        const double v = g.analogButton[b];
        down = !trigger ? g.digitalButton[b] != 0
                        : (g_pad_down[i][b] ? v > pad_map::kTriggerRelease : v >= pad_map::kTriggerPress);
      }
      if (down != g_pad_down[i][b]) {
        g_pad_down[i][b] = down;
        push_pad(kStandardButtons[b], down);
      }
    }
  }
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* v, void*) {
  if (v->hidden) on_blur(0, nullptr, nullptr);
  return EM_FALSE;
}

}  // namespace

bool open(const std::string& title_utf8, int, int) {
  EM_ASM({ document.title = UTF8ToString($0); }, title_utf8.c_str());
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, EM_TRUE, on_key);
  emscripten_set_keyup_callback(target, nullptr, EM_TRUE, on_key);
  emscripten_set_blur_callback(target, nullptr, EM_TRUE, on_blur);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, on_mouse);
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, on_touch);
  g_open = true;
  return true;
}

bool is_open() { return g_open; }

// The page shows the game from the start and keeps it in its own layout.
void show() {}
void hide() {}
void raise() {}
void set_client_size(int, int) {}

void window_size(int* width, int* height) {
  *width = EM_ASM_INT({ return window.innerWidth; });
  *height = EM_ASM_INT({ return window.innerHeight; });
}

// The page full screen; browsers allow it only within a moment of a key press or a click. The
// page asks again at the player's next key or tap when it was refused (as at start-up).
void set_fullscreen(bool on) {
  EM_ASM(
      {
        if (Module.setFullscreen) Module.setFullscreen($0 != 0);
      },
      on);
}

// The page's icon is its favicon.
void set_icon(const std::uint32_t*, int) {}

bool poll(Event* event) {
  static bool fresh = true;  // the first look of a frame reads the pads
  if (fresh) {
    fresh = false;
    read_pads();
  }
  if (g_events.empty()) {
    fresh = true;
    return false;
  }
  *event = g_events.front();
  g_events.pop_front();
  return true;
}

// Nothing can arrive while the program runs: the page's events come between frames.
void wait(int) {}

std::uint32_t ticks() { return static_cast<std::uint32_t>(emscripten_get_now()); }

void message_box(const std::string& caption_utf8, const std::string& text_utf8) {
  EM_ASM(
      {
        if (Module.showMessage) Module.showMessage(UTF8ToString($0), UTF8ToString($1));
      },
      caption_utf8.c_str(), text_utf8.c_str());
}

void close() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  g_events.clear();
  g_held.clear();
  g_open = false;
}

void shutdown() { close(); }

}  // namespace window_backend
