// What the SDL window backend does through Xlib itself when its window lives on an X server (the
// video driver is "x11").
#pragma once
#include <string>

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
// Gives the window's old title property (WM_NAME) the title as compound text: SDL writes the
// UTF-8 bytes there typed as Latin-1, which window managers that read only WM_NAME show garbled.
// _NET_WM_NAME, set by SDL, already holds it as UTF-8.
void name_window(SDL_Window* window, const std::string& title_utf8);
}  // namespace window_x11
