/*
 * Maps each button to the key the game reads, with the four top buttons on consecutive codes
 * starting at kVkDigit1; every button without a case gives 0.
 */
#include "platform/pad_map.h"

#include "platform/win32.h"

namespace pad_map {

int vk_for(Button b) {
  switch (b) {
    case Button::dpad_left:
      return VK_LEFT;
    case Button::dpad_right:
      return VK_RIGHT;
    case Button::south:
      return VK_RETURN;
    case Button::start:
      return VK_SPACE;
    case Button::left_shoulder:
      return kVkDigit1;
    case Button::right_shoulder:
      return kVkDigit1 + 1;
    case Button::left_trigger:
      return kVkDigit1 + 2;
    case Button::right_trigger:
      return kVkDigit1 + 3;
    default:
      return 0;
  }
}

}  // namespace pad_map
