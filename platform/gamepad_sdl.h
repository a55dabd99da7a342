// Gamepads through SDL's game controller API, for the SDL window backend: pads are opened as they
// come and go, and their buttons and triggers become pad events.
#pragma once

union SDL_Event;

namespace window_backend {
struct Event;
}

namespace gamepad_sdl {
// Starts the game controller subsystem and opens the pads already there; false without one.
bool start();
void stop();
// Turns an SDL event about a pad into a pad event; false for other events or nothing to tell.
bool translate(const SDL_Event& e, window_backend::Event* out);
}  // namespace gamepad_sdl
