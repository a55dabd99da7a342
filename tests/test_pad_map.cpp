// A gamepad's buttons as the game's keys.
#include <gtest/gtest.h>

#include <utility>

#include "platform/pad_map.h"
#include "platform/win32.h"

namespace {
constexpr int kEnter = VK_RETURN, kSpace = VK_SPACE, kLeft = VK_LEFT, kRight = VK_RIGHT, k1 = '1', k2 = '2', k3 = '3',
              k4 = '4';
}  // namespace

TEST(PadKeys, ButtonsPressTheGamesKeys) {
  const std::pair<pad::Button, int> table[] = {
      {pad::Button::dpad_left, kLeft},  {pad::Button::dpad_right, kRight},
      {pad::Button::south, kEnter},     {pad::Button::start, kSpace},
      {pad::Button::left_shoulder, k1}, {pad::Button::right_shoulder, k2},
      {pad::Button::left_trigger, k3},  {pad::Button::right_trigger, k4},
      {pad::Button::dpad_up, 0},        {pad::Button::dpad_down, 0},
      {pad::Button::east, 0},           {pad::Button::west, 0},
      {pad::Button::north, 0},          {pad::Button::back, 0},
  };
  for (auto [b, vk] : table) EXPECT_EQ(pad::vk_for(b), vk) << static_cast<int>(b);
}
