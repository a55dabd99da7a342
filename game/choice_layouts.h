// How the four choices of each of the 93 questions lie in its picture: the panels' places in the
// picture's cell (the asset generator draws them there; render/click_map.h puts them on the screen
// for clicks and taps) and one letter per question, letter n-1 for question n, which the asset
// generator checks every question of its bank against.
#pragma once
#include <cstdint>

enum class ChoiceLayout : std::uint8_t {
  none,       // no question picture on screen
  written,    // a scene above four written choices in two rows of strips
  pictures,   // four numbered pictures filling the picture two by two
  under_flag  // four numbered pictures two by two under a flag to find
};

// A choice panel, in texels of the picture's 128-texel cell.
struct ChoicePanelBox {
  double x, y, w, h;
};

// The top of the picture panels: below the header, or below the flag to find.
constexpr double kPanelsTop = 23, kPanelsTopUnderFlag = 51;

// Choice i (0-3, numbered i + 1): two columns, two rows.
constexpr ChoicePanelBox ChoicePanel(ChoiceLayout layout, int i) {
  if (layout == ChoiceLayout::written) return {2 + (i % 2) * 62.0, 93 + (i / 2) * 17.0, 60.5, 15.5};
  const double top = layout == ChoiceLayout::under_flag ? kPanelsTopUnderFlag : kPanelsTop;
  const double w = 60.5, h = (126 - top - 2) / 2;
  return {2 + (i % 2) * (w + 2), top + (i / 2) * (h + 2), w, h};
}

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
constexpr ChoiceLayout ChoiceLayoutOf(int n) {
  if (n < 1 || n > 93) return ChoiceLayout::none;
  switch (kChoiceLayoutLetters[n - 1]) {
    case 'W':
      return ChoiceLayout::written;
    case 'P':
      return ChoiceLayout::pictures;
    case 'F':
      return ChoiceLayout::under_flag;
    default:
      return ChoiceLayout::none;
  }
}
