/*
 * Turns values into glyphs from the atlas digit strip. FieldDigits and ClockDigits split a value
 * into places and check each one with Accepted. DrawNumberField and DrawClock then draw every
 * place at its position and skip any place marked kNoDigit. DrawClock reads the shared TIME and
 * TIME_Cnt state.
 */
#include "render/numbers.h"

#include "game/state.h"
#include "render/atlas.h"
#include "render/sprite.h"

namespace {

// A place shows a glyph only for a digit it accepts; a negative value gives negative digits,
// which leave their place empty.
int Accepted(int digit, int highest) { return digit >= 0 && digit <= highest ? digit : kNoDigit; }

void DrawPlace(int digit, layout::Pos pos, std::uint32_t tint) {
  if (digit != kNoDigit) DrawUi(atlas::Digit(digit), pos, tint);
}

}  // namespace

// With suppression only the hundreds and tens places can be blanked: 45 gives empty, 4, 5 and 0
// gives empty, empty, 0. Values above 999 keep only their last three places, so 1234 gives 2, 3,
// 4.
std::array<int, 3> FieldDigits(int value, bool suppress_leading_zeros) {
  std::array<int, 3> out{};
  const int divisors[3] = {100, 10, 1};
  for (int j = 0; j < 3; ++j) {
    out[static_cast<std::size_t>(j)] = Accepted(value / divisors[j] % 10, 9);
    if (suppress_leading_zeros && ((j == 0 && out[0] == 0) || (j == 1 && value < 10)))
      out[static_cast<std::size_t>(j)] = kNoDigit;
  }
  return out;
}

// Seconds 75 and frames 30 give 1, 1, 5, 3, 0. A minutes value above 9 fails Accepted and leaves
// its place empty.
std::array<int, 5> ClockDigits(int seconds, int frames) {
  return {Accepted(seconds / 60, 9), Accepted(seconds % 60 / 10, 5), Accepted(seconds % 60 % 10, 9),
          Accepted(frames % 60 / 10, 5), Accepted(frames % 60 % 10, 9)};
}

void DrawNumberField(int value, layout::Pos first, std::uint32_t tint, bool suppress_leading_zeros) {
  const std::array<int, 3> digits = FieldDigits(value, suppress_leading_zeros);
  for (int j = 0; j < 3; ++j)
    DrawPlace(digits[static_cast<std::size_t>(j)], {first.x + layout::kDigitPitch * j, first.y}, tint);
}

void DrawClock() {
  const std::array<int, 5> digits = ClockDigits(TIME, TIME_Cnt);
  for (int i = 0; i < 5; ++i)
    DrawPlace(digits[static_cast<std::size_t>(i)], {layout::kClockX[i], layout::kClockY}, layout::kUntinted);
}
