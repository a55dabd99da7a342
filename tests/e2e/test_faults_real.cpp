// The real program on a private X server when things go wrong around it: no sound card, the
// display going away in every way it can, signals at any point.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

// --- losing the display, and signals ---------------------------------------------------------

struct Loss {
  const char* name;
  void (*cut)(e2e::XServer& x, unsigned long win);
};

void WindowClose(e2e::XServer& x, unsigned long win) {
  const std::string cmd = "DISPLAY=" + x.name() + " xdotool windowclose " + std::to_string(win) + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "xdotool is missing (scripts/setup.sh installs it)";
}

const Loss kLosses[] = {
    {"ConnectionKilledAsByXkill", [](e2e::XServer& x, unsigned long win) { x.kill_client(win); }},
    {"WindowDestroyedByAnotherClient", [](e2e::XServer& x, unsigned long win) { x.destroy(win); }},
    {"ServerEnds", [](e2e::XServer& x, unsigned long) { x.stop(); }},
    {"XdotoolWindowclose", WindowClose},
};

void PrintTo(const Loss& l, std::ostream* os) { *os << l.name; }

class DisplayLoss : public ::testing::TestWithParam<Loss> {};

// Xlib answers a lost connection or an X error with exit(), which would tear down the mixer while
// the sound thread still runs (a crash in most runs). The game stops its sound first, says so in
// one line and ends with code 3.
TEST_P(DisplayLoss, EndsWithCode3AndOneLineEveryTime) {
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::filesystem::remove(dir + "/game-output.txt");
    e2e::XServer x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
    e2e::Process game(MOKURIN_GAME, dir, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
    const unsigned long win = x.wait_window(kTitle, 20000);
    ASSERT_NE(win, 0u) << "no window";
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + 30 * run));  // the sound mixing meanwhile
    GetParam().cut(x, win);
    EXPECT_EQ(game.wait(15000), 3);
    const std::string out = testkit::read_file(dir + "/game-output.txt");
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    const auto first = out.find("mokurin: lost the connection to the display\n") != std::string::npos
                           ? out.find("mokurin: lost the connection to the display\n")
                           : out.find("mokurin: the display refused a request");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("mokurin: ", first + 1), std::string::npos) << "more than one line: " << out;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DisplayLoss, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<Loss>& i) { return std::string(i.param.name); });

// SIGTERM and SIGINT close the game like the window manager's close: through its release, code 0.
// The window is left for the window manager to place: its position is not marked as chosen.
TEST(Signals, EndTheGameThroughItsReleaseDuringStartUpAndPlay) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  const struct {
    int sig;
    int after_ms;  // after the window appears: 0 is during the loading of pictures and sounds
  } cases[] = {{SIGTERM, 0}, {SIGINT, 0}, {SIGTERM, 1500}, {SIGINT, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sig == SIGTERM ? "SIGTERM" : "SIGINT") + " after " + std::to_string(c.after_ms) + " ms");
    e2e::Process game(MOKURIN_GAME, dir, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
    const unsigned long win = x.wait_window(kTitle, 20000);
    ASSERT_NE(win, 0u) << "no window";
    constexpr long kUSPosition = 1, kPPosition = 4;  // as Xutil.h has them
    EXPECT_EQ(x.normal_hints(win) & (kUSPosition | kPPosition), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.after_ms));
    kill(game.pid(), c.sig);
    EXPECT_EQ(game.wait(10000), 0);
  }
}

// With its pictures missing the game shows its message box over a white window; a signal while
// the box is up ends it at once, without waiting for the box to be answered, with 128 + N.
TEST(Signals, EndTheGameWhileTheMissingDataMessageIsUp) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    e2e::XServer x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string dir = testkit::temp_dir();  // no data/
    e2e::Process game(MOKURIN_GAME, dir, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_NE(x.wait_window("ERROR", 20000), 0u) << "no message box";
    const unsigned long win = x.wait_window(kTitle, 5000);
    ASSERT_NE(win, 0u);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> px = x.shot(win, &w, &h);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[0], 0xFFFFFFFFu) << "the window's top-left corner";
    EXPECT_EQ(px.back(), 0xFFFFFFFFu) << "the window's bottom-right corner";
    EXPECT_EQ(game.wait(300), -1) << "the game ended before the box was answered";
    kill(game.pid(), sig);
    EXPECT_EQ(game.wait(5000), 128 + sig);
    const std::string out = testkit::read_file(dir + "/game-output.txt");
    EXPECT_NE(out.find(sig == SIGTERM ? "mokurin: terminated" : "mokurin: interrupted"), std::string::npos) << out;
  }
}
}  // namespace
