// What the window layer needs of a real windowing system: one window, its events, a message box.
// Each real backend implements it in a file of its own (window_sdl.cpp on the desktop); the
// headless backend needs none of it.
#pragma once
#include <cstdint>
#include <string>

namespace window_backend {

struct Event {
  enum class Type { close, resized, key, pointer, pad } type = Type::close;
  int vk = 0;  // virtual key of a key event, 0 for a key the game has no name for
  bool down = false;
  bool repeat = false;  // auto-repeat of a held key
  bool alt = false;     // an Alt key was held with it
  int width = 0, height = 0;
  // A mouse button or a finger going down or up at (x, y) in window coordinates; id tells
  // fingers apart (0 is the mouse).
  double x = 0, y = 0;
  long long id = 0;
  int button = 0;  // a gamepad's button, as pad_map::Button
};

// Opens the game's window, hidden, with a client area of width x height. False when there is no
// display to open it on (the reason is on standard error).
bool open(const std::string& title_utf8, int width, int height);
bool is_open();
void show();
void hide();
void raise();
void set_client_size(int width, int height);
// The window's size in the coordinates its pointer events use.
void window_size(int* width, int* height);
// Desktop full screen (no video mode change) or back to the window.
void set_fullscreen(bool on);
// The window's icon from size x size 0xAARRGGBB pixels (not premultiplied).
void set_icon(const std::uint32_t* argb, int size);
// The next pending event, if any.
bool poll(Event* event);
// Sleeps until an event arrives or ms milliseconds pass.
void wait(int ms);
// Milliseconds since the backend started.
std::uint32_t ticks();
void message_box(const std::string& caption_utf8, const std::string& text_utf8);
// Closes the window and forgets it (tests that run the program more than once).
void close();
// Ends the backend at program exit.
void shutdown();

}  // namespace window_backend
