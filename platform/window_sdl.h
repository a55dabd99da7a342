// The SDL window behind the game's window, for the other SDL backend files.
#pragma once

struct SDL_Window;

namespace window_backend {
SDL_Window* sdl_window();  // null when no window is open
}
