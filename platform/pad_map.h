// A gamepad as the game's keys. The D-pad moves the title menu's cursor, A (the bottom face
// button) runs the menu line, Start pauses, and the four buttons on the pad's top answer the way
// the four choice panels lie on the screen: left bumper 1, right bumper 2, left trigger 3, right
// trigger 4. The buttons are named by position (an Xbox-style layout), as SDL's game controller
// names them, so the browser's standard gamepad maps onto the same table.
#pragma once
namespace pad_map {

enum class Button {
  south,  // A
  east,   // B
  west,   // X
  north,  // Y
  back,
  start,
  left_shoulder,
  right_shoulder,
  left_trigger,  // an axis past kTriggerPress counts as pressed
  right_trigger,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
  count
};

// How far (0-1) a trigger must go down to press, and back up to release.
constexpr double kTriggerPress = 0.5, kTriggerRelease = 0.3;

// The virtual key a button stands for; 0 for a button with nothing to do.
int vk_for(Button b);

}  // namespace pad_map
