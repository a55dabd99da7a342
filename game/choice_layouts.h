// How the four choices of each of the 93 questions lie in its picture; letter n-1 belongs to
// question n. A click on a choice panel is read through it, and the asset generator checks every
// question of its bank against it.
#pragma once
#include "platform/screen_regions.h"

// W: four written choices below a scene; P: four numbered pictures; F: four pictures under a flag.
inline constexpr char kChoiceLayoutLetters[] =
    "WWWWWWPWWW"  // 1-10
    "WWPWWPWWWP"  // 11-20
    "WWFPPWWWWW"  // 21-30
    "PWWWWWPPPW"  // 31-40
    "WWFWWFWWWW"  // 41-50
    "WWPFPWWWWF"  // 51-60
    "WPWWPWPWPP"  // 61-70
    "WWWWPPWWWW"  // 71-80
    "WPWWWWWPWW"  // 81-90
    "WWW";        // 91-93
static_assert(sizeof(kChoiceLayoutLetters) == 93 + 1, "one letter per question");

// The layout of question n (1-93); none for a number outside the bank.
constexpr regions::ChoiceLayout ChoiceLayoutOf(int n) {
  if (n < 1 || n > 93) return regions::ChoiceLayout::none;
  switch (kChoiceLayoutLetters[n - 1]) {
    case 'W':
      return regions::ChoiceLayout::written;
    case 'P':
      return regions::ChoiceLayout::pictures;
    case 'F':
      return regions::ChoiceLayout::under_flag;
    default:
      return regions::ChoiceLayout::none;
  }
}
