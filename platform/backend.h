// Which backend the platform layer runs on, and the hooks the headless one offers to the replay
// runner. The real backend is SDL on the desktop and the page in the browser (the build picks its
// files); the headless one has no display and no audio device.
#pragma once
#include <functional>

namespace backend {

enum class Kind { real, headless };
void select(Kind kind);
Kind kind();

// What each backend fills for the platform's own code, one row per kind. The layers above keep
// rows of their own: the picture output (gfx/output.h) and the sound output (audio/output.h).
struct Row {
  // Whether there is a window (and its events, message boxes); without one the keys come from the
  // script (headless::set_key) and nothing can arrive from outside.
  bool window;
  long long (*calendar_seconds)();  // what the C runtime's time() reads
};
const Row& row();  // the selected backend's

namespace headless {
// The script's keys, by virtual-key code (0-255): each change is a press or a release that goes
// through the window layer's keyboard queue, as a player's does, and the game sees it from its
// next frame on. key() is the state the script set.
void set_key(int vk, bool down);
void clear_keys();  // every key up, with no press or release (between runs in one process)
bool key(int vk);
// Called after every presented frame with its number (1, 2, ...).
void on_present(std::function<void(int frame)> hook);
int frames_presented();
void notify_present();  // called by the graphics layer
// Asks the window to close (the normal close path); handled by the next message poll. Works with
// the real backend too, for tools that drive the real window.
void request_close();
bool take_close_request();
// Pixels are drawn only when something wants them (screenshots, --raster).
void set_raster(bool on);
bool raster();
// The value the calendar clock gives.
void set_clock(long long seconds);
long long clock();
}  // namespace headless

}  // namespace backend
