/*
 * Keeps the open SDL game controllers in a map keyed by joystick instance ID. start() and
 * device-added events fill the map; stop() and device-removed events empty it. translate() turns
 * button events from pads in the map into pad events through a fixed table and drops unmapped
 * buttons. It turns the two trigger axes into presses and releases with hysteresis, keeping each
 * trigger's held state per pad. Until start() succeeds, translate() returns false for every event.
 */
#include "platform/gamepad_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <map>

#include "platform/pad_map.h"
#include "platform/window_backend.h"

namespace gamepad_sdl {
namespace {

// trigger_down says whether the left (0) and right (1) trigger currently count as pressed; both
// start false for a newly opened pad.
struct Pad {
  SDL_GameController* controller = nullptr;
  bool trigger_down[2] = {false, false};
};
std::map<SDL_JoystickID, Pad> g_pads;
bool g_started = false;

void open_pad(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  // A negative ID means SDL gave none; a pad already in the map is not opened a second time.
  if (id < 0 || g_pads.count(id)) return;
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) {
    std::fprintf(stderr, "mokurin: cannot use the gamepad: %s\n", SDL_GetError());
    return;
  }
  // operator[] creates the entry, with both triggers up.
  g_pads[id].controller = c;
}

bool button_of(Uint8 b, pad_map::Button* out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      *out = pad_map::Button::south;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      *out = pad_map::Button::east;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      *out = pad_map::Button::west;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      *out = pad_map::Button::north;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      *out = pad_map::Button::back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      *out = pad_map::Button::start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      *out = pad_map::Button::left_shoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      *out = pad_map::Button::right_shoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      *out = pad_map::Button::dpad_up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      *out = pad_map::Button::dpad_down;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      *out = pad_map::Button::dpad_left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      *out = pad_map::Button::dpad_right;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool start() {
  if (g_started) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "mokurin: no gamepads: %s\n", SDL_GetError());
    return false;
  }
  g_started = true;
  // Pads already connected are opened here; later ones arrive through device-added events in
  // translate().
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open_pad(i);
  return true;
}

void stop() {
  if (!g_started) return;
  for (auto& [id, p] : g_pads) SDL_GameControllerClose(p.controller);
  g_pads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_started = false;
}

bool translate(const SDL_Event& e, window_backend::Event* out) {
  if (!g_started) return false;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added event, which is a device index rather than an instance ID; open_pad looks the
      // ID up itself.
      open_pad(e.cdevice.which);
      return false;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // SDL lets go of a pulled pad's held buttons and triggers before it says the pad is gone.
      auto it = g_pads.find(e.cdevice.which);
      if (it != g_pads.end()) {
        SDL_GameControllerClose(it->second.controller);
        g_pads.erase(it);
      }
      return false;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      pad_map::Button b{};
      // Events from pads not in the map, and buttons button_of has no case for, such as the stick
      // clicks, produce nothing.
      if (!g_pads.count(e.cbutton.which) || !button_of(e.cbutton.button, &b)) return false;
      out->type = window_backend::Event::Type::pad;
      out->button = static_cast<int>(b);
      out->down = e.type == SDL_CONTROLLERBUTTONDOWN;
      out->id = e.cbutton.which;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int side = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? 0
                       : e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? 1
                                                                          : -1;
      auto it = g_pads.find(e.caxis.which);
      if (side < 0 || it == g_pads.end()) return false;
      // A trigger axis runs 0..32767, so v runs 0..1.
      const double v = e.caxis.value / 32767.0;
      bool& held = it->second.trigger_down[side];
      // Hysteresis: a trigger that is up presses at 0.5 or more, and a held one releases only at
      // 0.3 or less. So v = 0.4 keeps whatever state it had, and jitter around one threshold sends
      // no repeated events.
      const bool now = held ? v > pad_map::kTriggerRelease : v >= pad_map::kTriggerPress;
      // Only a change of state becomes an event.
      if (now == held) return false;
      held = now;
      out->type = window_backend::Event::Type::pad;
      out->button = static_cast<int>(side == 0 ? pad_map::Button::left_trigger : pad_map::Button::right_trigger);
      out->down = now;
      out->id = e.caxis.which;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace gamepad_sdl
