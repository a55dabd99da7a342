// The real program on a private X server when things go wrong around it: no sound card, the
// display going away in every way it can, signals at any point, closed or broken standard streams,
// storms of keys and a window manager unmapping the window again and again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings.h"
#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"

namespace {
using Clock = std::chrono::steady_clock;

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

// The game's processes on this X server: their program is the game and their DISPLAY this one.
std::vector<pid_t> GamesOn(e2e::XServer& x) {
  std::vector<pid_t> found;
  const std::filesystem::path game = std::filesystem::canonical(MOKURIN_GAME);
  const std::string display = "DISPLAY=" + x.name();
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path() / "exe", ec) != game || ec) continue;
    const std::string env = testkit::read_file((e.path() / "environ").string());
    if (env.find(display + '\0') != std::string::npos) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

long RssKb(pid_t pid) {
  const std::string status = testkit::read_file("/proc/" + std::to_string(pid) + "/status");
  const auto at = status.find("VmRSS:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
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
    // The box is shown by a process of its own that also holds the game's connection: it goes
    // with the game, and the game's window with it.
    for (auto until = Clock::now() + std::chrono::seconds(10);
         (x.shown("ERROR") || x.shown(kTitle) || !GamesOn(x).empty()) && Clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(x.shown("ERROR")) << "the box stayed";
    EXPECT_FALSE(x.shown(kTitle)) << "the window stayed";
    const std::vector<pid_t> left = GamesOn(x);
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the game left";
    for (pid_t p : left) kill(p, SIGKILL);
  }
}

// --- standard streams, key storms and the window manager --------------------------------------

// Standard streams as a launcher may leave them: closed ones are taken by /dev/null before the
// display's connection is opened (which would otherwise get the game's messages written into it
// and hang), and a message to a pipe nobody reads any more is dropped, not the death of the game.
TEST(Streams, ClosedOrBrokenStandardStreamsNeitherHangNorEndTheGame) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  const std::string game_exe = MOKURIN_GAME;
  const struct {
    const char* name;
    std::string shell;  // how /bin/sh starts the game; empty: its output goes to a pipe already broken
  } cases[] = {
      {"standard error closed", "exec '" + game_exe + "' 2>&-"},
      {"all three closed", "exec '" + game_exe + "' <&- >&- 2>&-"},
      {"output and errors to a pipe whose reader has gone", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No settings yet: the game has a warning to write as it starts.
    std::filesystem::remove_all(dir + "/config");
    const std::vector<std::string> env = {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"};
    int fds[2] = {-1, -1};
    if (c.shell.empty()) {
      ASSERT_EQ(pipe(fds), 0);
      close(fds[0]);
    }
    e2e::Process game(c.shell.empty() ? game_exe : "/bin/sh", dir, env,
                      c.shell.empty() ? std::vector<std::string>{} : std::vector<std::string>{"-c", c.shell}, fds[1]);
    if (fds[1] >= 0) close(fds[1]);
    ASSERT_NE(x.wait_window(kTitle, 20000), 0u) << "no window";
    EXPECT_EQ(game.wait(500), -1) << "the game ended by itself";
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(10000), 0);
  }
}

// M, - and + hammered (a stuck key, a cat on the keyboard, a macro), as fast as xdotool sends them:
// the game applies each press but writes its settings a few times a second (counted by the renames
// into place), and takes SIGTERM however many presses are still coming; the file is always whole.
TEST(KeyStorm, SettingsKeysHammeredLeaveTheGameAnsweringAndTheFileWhole) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir(), config = dir + "/config/mokurin";
  testkit::make_data_dir(dir);
  std::filesystem::create_directories(config);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, config.c_str(), IN_MOVED_TO), 0);
  e2e::Process game(MOKURIN_GAME, dir, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
  ASSERT_NE(x.wait_window(kTitle, 20000), 0u) << "no window";
  const auto began = Clock::now();
#ifdef MOKURIN_SANITIZED
  // The sanitized game reads the X server's events several times slower than the release one: a
  // storm of its own measure (a key every millisecond) holds it up as the full one does the other.
  const char* delay = "1";
#else
  const char* delay = "0";
#endif
  e2e::Process storm("/usr/bin/xdotool", testkit::temp_dir(), {"DISPLAY=" + x.name()},
                     {"key", "--delay", delay, "--repeat", "1000000", "m", "minus", "equal"});
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(storm.running()) << "xdotool is missing (scripts/setup.sh installs it)";
  const long rss_kb = RssKb(game.pid());
  kill(game.pid(), SIGTERM);  // while the storm goes on
  const int code = game.wait(15000);
  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
  kill(storm.pid(), SIGKILL);
  // Through its release, or at once if the flood held its loop up for longer than the grace.
  EXPECT_TRUE(code == 0 || code == 128 + SIGTERM) << "exit " << code;
  long writes = 0;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      writes += std::string(reinterpret_cast<inotify_event*>(p)->name) == "settings";
  close(watch);
  std::printf("key storm: exit %d, %ld writes of the settings in %lld ms, the game's memory %ld kB\n", code, writes,
              static_cast<long long>(elapsed_ms), rss_kb);
  EXPECT_GE(writes, 1) << "no press was handled";
  EXPECT_LE(writes, 2 + elapsed_ms / settings::kWriteGapMs);
  settings::Settings s;
  const std::string text = testkit::read_file(config + "/settings");
  EXPECT_TRUE(settings::parse(text, &s) && text.find("volume=") != std::string::npos) << "[" << text << "]";
}

// The window unmapped and mapped again and again under a window manager: its frame comes and goes,
// and an X error about a frame already gone is no reason to end the game.
TEST(WindowManager, TheWindowUnmappedAndMappedAgainAndAgainPlaysOn) {
  const char* wm = "/usr/bin/openbox";
  if (access(wm, X_OK) != 0) GTEST_SKIP() << "no window manager (scripts/setup.sh installs openbox)";
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  e2e::Process manager(wm, dir, {"DISPLAY=" + x.name()});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  e2e::Process game(MOKURIN_GAME, dir, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
  const unsigned long win = x.wait_window(kTitle, 20000);
  ASSERT_NE(win, 0u) << "no window";
  const std::string cycle = "DISPLAY=" + x.name() + " xdotool windowunmap " + std::to_string(win) + " windowmap " +
                            std::to_string(win) + " 2>/dev/null";
  int cycles = 0;
  for (; cycles < 120 && game.running(); ++cycles)
    ASSERT_EQ(std::system(cycle.c_str()), 0) << "xdotool is missing (scripts/setup.sh installs it)";
  EXPECT_EQ(game.wait(500), -1) << "ended after " << cycles
                                << " cycles: " << testkit::read_file(dir + "/game-output.txt");
  kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.wait(10000), 0);
  const std::string out = testkit::read_file(dir + "/game-output.txt");
  EXPECT_EQ(out.find("the window is gone"), std::string::npos) << out;
}
}  // namespace
