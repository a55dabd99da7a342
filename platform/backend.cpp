/*
 * Holds the selected backend and all of the headless backend's state in file-scope variables.
 * row() returns one of two constant rows according to the selected kind: the real row reads the C
 * library's time(), and the headless row returns whatever set_clock stored.
 */
#include "platform/backend.h"

#include <array>
#include <ctime>
#include <utility>

#include "platform/win32_hooks.h"

namespace backend {
namespace {
Kind g_kind = Kind::real;
std::array<bool, 256> g_keys{};
std::function<void(int)> g_hook;
int g_frames = 0;
bool g_close = false;
bool g_raster = false;
long long g_clock = 1;
}  // namespace

void select(Kind kind) { g_kind = kind; }
Kind kind() { return g_kind; }

const Row& row() {
  static constexpr Row kReal{true, [] { return static_cast<long long>(std::time(nullptr)); }};
  static constexpr Row kHeadless{false, headless::clock};
  return g_kind == Kind::headless ? kHeadless : kReal;
}

namespace headless {
void set_key(int vk, bool down) {
  // A code outside 0-255, or a repeat of the state already set, returns early, so win::script_key
  // only gets real presses and releases.
  if (vk < 0 || vk >= 256 || g_keys[static_cast<size_t>(vk)] == down) return;
  g_keys[static_cast<size_t>(vk)] = down;
  win::script_key(vk, down);
}
void clear_keys() { g_keys.fill(false); }
bool key(int vk) { return vk >= 0 && vk < 256 && g_keys[static_cast<size_t>(vk)]; }
void on_present(std::function<void(int)> hook) { g_hook = std::move(hook); }
int frames_presented() { return g_frames; }
void notify_present() {
  // The count goes up before the hook runs, so the first presented frame reports 1.
  ++g_frames;
  if (g_hook) g_hook(g_frames);
}
void request_close() { g_close = true; }
// Reads and clears the flag in one step, so each close request is taken once.
bool take_close_request() { return std::exchange(g_close, false); }
void set_raster(bool on) { g_raster = on; }
bool raster() { return g_raster; }
void set_clock(long long seconds) { g_clock = seconds; }
long long clock() { return g_clock; }
}  // namespace headless

}  // namespace backend
