// What the SDL window backend does through Xlib itself when its window lives on an X server (the
// video driver is "x11").
#pragma once

struct SDL_Window;

namespace window_x11 {
// From now on losing the display ends the game cleanly: a lost connection, or an X error saying the
// game's window is gone (Xlib would answer either with exit(), tearing down the sound while its
// thread still mixes), stops the sound, says so in one line and ends with ending::kDisplayLost.
// Other X errors (about windows of the window manager's) are written once and play goes on.
void guard_display();
// The game's window, whose loss ends the game (null before it exists: then any X error does).
void watch_window(SDL_Window* window);
// Lets the window manager place the window: SDL marks its position as chosen by the user.
void let_window_manager_place(SDL_Window* window);
}  // namespace window_x11
