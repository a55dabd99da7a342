// The real program on a private X server on a machine without a sound card: it opens its window,
// takes keys that would sound cues, and closes with exit code 0.
#include <gtest/gtest.h>

#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"

namespace {
const char kTitle[] = "\xE3\x82\x82\xE3\x81\x8F\xE3\x82\x8A\xE3\x82\x93 Ver1.00";  // もくりん Ver1.00

TEST(NoSoundCard, TheGameRunsSilentAndClosesWithExitCode0) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  e2e::Process game(MOKURIN_GAME, dir,
                    {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=no-such-driver", "MOKURIN_NO_MESSAGE_BOX=1"});
  const unsigned long win = x.wait_window(kTitle, 20000);
  ASSERT_NE(win, 0u) << "no window";
  // Menu moves, the start of a round (confirm, then the countdown's ticks) and an answer key.
  for (const char* key : {"Right", "Left", "Return"}) x.tap(win, key);
  EXPECT_EQ(game.wait(5000), -1) << "the game ended without being closed";
  x.tap(win, "1");
  EXPECT_EQ(game.wait(300), -1);
  x.close(win);
  EXPECT_EQ(game.wait(10000), 0);
}
}  // namespace
