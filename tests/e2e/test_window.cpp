// The real program in a real window on a private X server.
#include <gtest/gtest.h>

#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {
const char kTitle[] = "\xE3\x82\x82\xE3\x81\x8F\xE3\x82\x8A\xE3\x82\x93 Ver1.00";  // もくりん Ver1.00

// One private X server per test; when it cannot start, the test is skipped rather than failed.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // ok() is true only once a display connection opened, so a missing Xvfb binary or a server
    // that never answered both end here.
    if (!x_.ok()) GTEST_SKIP() << "Xvfb could not be started";
  }
  // The game runs in dir on this fixture's display, with audio on SDL's dummy driver and message
  // boxes turned off, so nothing waits for a user.
  std::unique_ptr<e2e::Process> start(const std::string& dir) {
    return std::make_unique<e2e::Process>(
        MOKURIN_GAME, dir,
        std::vector<std::string>{"DISPLAY=" + x_.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
  }
  e2e::XServer x_;
};
}  // namespace

TEST_F(RealWindow, OpensAt640x480WithItsTitleAndClosesWithExitCode0) {
  // Pictures that are all colour key: nothing but the clear shows.
  std::string dir = testkit::temp_dir();
  // Four texels for the 2x2 pictures, each exactly the colour key, so every sprite drawn is
  // transparent.
  const std::vector<std::uint32_t> magenta(4, 0xFFFF00FF);
  for (const char* n : {"Mokurin02.png", "Mokurin03.png", "Background.png"})
    testkit::write_png(dir + "/data/" + n, 2, 2, magenta);
  testkit::write_bmp24(dir + "/data/data01.bmp", 2, 2, magenta);
  auto game = start(dir);
  // Waits up to 10 s; wait_window also focuses the window it returns, which the Escape tap below
  // relies on.
  unsigned long win = x_.wait_window(kTitle, 10000);
  ASSERT_NE(win, 0u) << "no window titled もくりん Ver1.00";
  EXPECT_EQ(x_.old_title(win), kTitle) << "WM_NAME, for window managers that read only it";
  int w = 0, h = 0;
  x_.client_size(win, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  // Escape has no function: the game goes on.
  x_.tap(win, "Escape");
  // wait returns -1 when the process is still running after 300 ms.
  EXPECT_EQ(game->wait(300), -1) << "Escape ended the game";

  // Every frame starts from an opaque blue clear.
  std::vector<std::uint32_t> px;
  // Up to 50 screenshots until the first pixel is the clear colour, since the first frames may not
  // have been presented yet.
  for (int tries = 0; tries < 50; ++tries) {
    px = x_.shot(win, &w, &h);
    if (!px.empty() && px[0] == 0xFF0000FFu) break;
  }
  ASSERT_FALSE(px.empty());
  size_t blue = 0;
  for (std::uint32_t p : px) blue += p == 0xFF0000FFu;
  // The screenshot is written to disk only when the check is about to fail.
  if (blue != px.size()) e2e::save_png(dir + "/window.png", px, w, h);
  EXPECT_EQ(blue, px.size()) << "screenshot saved in " << dir;

  x_.close(win);
  // close sends WM_DELETE_WINDOW; the game must exit with code 0 within 3 s.
  EXPECT_EQ(game->wait(3000), 0);
}

TEST(RealProgram, WithoutADisplayItSaysSoAndExitsWithCode0) {
  std::string dir = testkit::temp_dir();
  std::string err;
  // Removes the Wayland and SDL driver overrides and points DISPLAY at a high display number the
  // test expects to have no server, so video start-up fails; timeout 20 bounds a hang.
  int code = testkit::run_command("cd '" + dir + "' && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:65000 " +
                                      "SDL_AUDIODRIVER=dummy MOKURIN_NO_MESSAGE_BOX=1 timeout 20 " + MOKURIN_GAME,
                                  &err);
  EXPECT_EQ(code, 0) << err;
  // The failure must be reported on stderr under the Direct3D error text.
  EXPECT_NE(err.find("ERROR: Direct3D"), std::string::npos) << err;
}
