// A gamepad's buttons as the game's keys.
#include <gtest/gtest.h>

#include <utility>

#include "platform/pad_map.h"
#include "platform/win32.h"

namespace {
// The game's keys as Windows virtual-key codes from platform/win32.h; the digit keys use their own
// characters as codes.
constexpr int kEnter = VK_RETURN, kSpace = VK_SPACE, kLeft = VK_LEFT, kRight = VK_RIGHT, k1 = '1', k2 = '2', k3 = '3',
              k4 = '4';
}  // namespace

TEST(PadKeys, ButtonsPressTheGamesKeys) {
  // Each button paired with the key it should press; 0 means the button presses no key at all.
  const std::pair<pad_map::Button, int> table[] = {
      {pad_map::Button::dpad_left, kLeft},  {pad_map::Button::dpad_right, kRight},
      {pad_map::Button::south, kEnter},     {pad_map::Button::start, kSpace},
      {pad_map::Button::left_shoulder, k1}, {pad_map::Button::right_shoulder, k2},
      {pad_map::Button::left_trigger, k3},  {pad_map::Button::right_trigger, k4},
      {pad_map::Button::dpad_up, 0},        {pad_map::Button::dpad_down, 0},
      {pad_map::Button::east, 0},           {pad_map::Button::west, 0},
      {pad_map::Button::north, 0},          {pad_map::Button::back, 0},
  };
  // The button is printed as its enum's number, since the enum has no printer of its own.
  for (auto [b, vk] : table) EXPECT_EQ(pad_map::vk_for(b), vk) << static_cast<int>(b);
}
