// Numbers made of the atlas digits: three-place number fields and the five-place round clock.
#pragma once
#include <array>
#include <cstdint>

#include "render/layout.h"

constexpr int kNoDigit = -1;  // a place left empty

// The digits of a number field's hundreds, tens and ones places.
std::array<int, 3> FieldDigits(int value, bool suppress_leading_zeros);
// The clock's places: minutes, tens and ones of seconds, tens and ones of frames.
std::array<int, 5> ClockDigits(int seconds, int frames);

void DrawNumberField(int value, layout::Pos first, std::uint32_t tint, bool suppress_leading_zeros);
void DrawClock();
