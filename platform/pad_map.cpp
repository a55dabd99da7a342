#include "platform/pad_map.h"

#include "platform/screen_regions.h"

namespace pad {

int vk_for(Button b) {
  switch (b) {
    case Button::dpad_left:
      return regions::kVkLeft;
    case Button::dpad_right:
      return regions::kVkRight;
    case Button::south:
      return regions::kVkReturn;
    case Button::start:
      return regions::kVkSpace;
    case Button::left_shoulder:
      return regions::kVkDigit1;
    case Button::right_shoulder:
      return regions::kVkDigit1 + 1;
    case Button::left_trigger:
      return regions::kVkDigit1 + 2;
    case Button::right_trigger:
      return regions::kVkDigit1 + 3;
    default:
      return 0;
  }
}

}  // namespace pad
