// The keyboard as the game's frames see it: every press and every gap between presses lasts at
// least one frame, however fast the keys moved between two frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {

// Each frame: the transitions that arrived before it ('d' press, 'u' release, 'r' a repeat of a
// held key), then what the frame sees of the key.
struct Case {
  const char* name;
  std::vector<std::string> frames;
  std::string seen;  // one character a frame: '#' down, '.' up
};

class KeysSeen : public ::testing::TestWithParam<Case> {};

TEST_P(KeysSeen, FrameByFrame) {
  const Case& c = GetParam();
  keyboard::Keys keys;
  const int key = 79;
  bool held = false;
  std::string seen;
  for (const std::string& arrived : c.frames) {
    for (char t : arrived) {
      if (t == 'r') {
        keys.transition(key, held);
      } else {
        held = t == 'd';
        keys.transition(key, held);
      }
    }
    keys.step();
    seen += keys.down(key) ? '#' : '.';
  }
  EXPECT_EQ(seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysSeen,
    ::testing::Values(Case{"HeldKeyShowsAtOnceAndWhileHeld", {"", "d", "r", "r", "u", ""}, ".###.."},
                      Case{"TapBetweenTwoFramesStillShowsForOneFrame", {"", "du", "", ""}, ".#.."},
                      Case{"ReleaseAndPressBetweenTwoFramesShowsOneFrameUp", {"d", "", "ud", "", "u"}, "##.#."},
                      Case{"ThreeTapsInOneFrameShowThreePresses", {"dududu", "", "", "", "", "", ""}, "#.#.#.."},
                      Case{"ReleaseOfAKeyNeverSeenDownIsNothing", {"u", "", "d", "u"}, "..#."},
                      // Mashing far faster than frames keeps a bounded backlog that ends where the key is.
                      Case{"MashingIsBoundedAndEndsWhereTheKeyIs",
                           {"dudududududududud", "", "", "", "", "", "", "", "", "", ""},
                           "#.#.#.####"
                           "#"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Keys, KeysAreIndependentAndOutOfRangeCodesAreIgnored) {
  keyboard::Keys keys;
  keys.transition(30, true);
  keys.transition(31, true);
  keys.transition(31, false);
  keys.transition(-1, true);
  keys.transition(keyboard::Keys::kCount, true);
  keys.step();
  EXPECT_TRUE(keys.down(30));
  EXPECT_TRUE(keys.down(31));
  EXPECT_FALSE(keys.down(-1));
  EXPECT_FALSE(keys.down(keyboard::Keys::kCount));
  keys.step();
  EXPECT_TRUE(keys.down(30));
  EXPECT_FALSE(keys.down(31));
}

}  // namespace
