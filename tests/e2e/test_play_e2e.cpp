// The real game on a private X server, played like a player with real key events: the title
// screen as the replay runner draws it, a round starting, an answer with its mark, pause and
// resume, the quit item, and a window stretched to 1280 x 960.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "gfx/image_load.h"
#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {
const char kTitle[] = "\xE3\x82\x82\xE3\x81\x8F\xE3\x82\x8A\xE3\x82\x93 Ver1.00";  // もくりん Ver1.00
using Clock = std::chrono::steady_clock;

struct Shot {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  std::uint32_t at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// Mean absolute difference per channel over a rectangle of two same-sized pictures.
double mean_diff(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int s = 0; s < 24; s += 8)
        sum += std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF));
    }
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

void mean_rgb(const Shot& s, int x0, int y0, int x1, int y1, double rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) rgb[c] += (s.at(x, y) >> (16 - 8 * c)) & 0xFF;
  for (int c = 0; c < 3; ++c) rgb[c] /= (x1 - x0) * (y1 - y0);
}

class PlayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.ok()) GTEST_SKIP() << "Xvfb could not be started";
    dir_ = testkit::temp_dir();
    testkit::make_data_dir(dir_);
    game_ = std::make_unique<e2e::Process>(
        MOKURIN_GAME, dir_,
        std::vector<std::string>{"DISPLAY=" + x_.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
    win_ = x_.wait_window(kTitle, 15000);
    ASSERT_NE(win_, 0u) << "no game window";
  }
  Shot shot() {
    Shot s;
    s.px = x_.shot(win_, &s.w, &s.h);
    return s;
  }
  // Takes screenshots until cond holds or the time is up; a failure keeps the last one.
  bool wait_for(const char* what, int timeout_ms, const std::function<bool(const Shot&)>& cond, Shot* out = nullptr) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    Shot s;
    do {
      s = shot();
      if (!s.px.empty() && cond(s)) {
        if (out) *out = s;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    } while (Clock::now() < until);
    std::string path = dir_ + "/failed-" + what + ".png";
    e2e::save_png(path, s.px, s.w, s.h);
    ADD_FAILURE() << "waited in vain for " << what << "; screenshot: " << path;
    return false;
  }
  e2e::XServer x_;
  std::string dir_;
  std::unique_ptr<e2e::Process> game_;
  unsigned long win_ = 0;
};

// The first frame is on screen: before it the window is white (black before the renderer is up),
// and the clear is blue.
bool title_drawn(const Shot& s) {
  for (std::uint32_t before : {0xFF0000FFu, 0xFF000000u, 0xFFFFFFFFu})
    if (s.at(600, 10) == before || s.at(0, 0) == before) return false;
  return true;
}

// Two menu items' lines differ by far more than this on average over the line.
constexpr double kLineChanged = 8.0;

// The verdict mark's frame on the side panel, tinted red for a circle and blue for a cross.
bool mark_shown(const Shot& s) {
  double rgb[3];
  mean_rgb(s, 540, 180, 610, 250, rgb);
  return std::fabs(rgb[0] - rgb[2]) > 40.0;
}
}  // namespace

TEST_F(PlayE2E, TitleMatchesTheReplayThenARoundIsPlayedLikeAPlayerWould) {
  // The title screen, compared with what the replay runner draws for the same frame: the
  // scrolling background, the arrows and the character tell which frame it is.
  Shot title;
  ASSERT_TRUE(wait_for("title", 20000, title_drawn, &title));
  ASSERT_EQ(title.w, 640);
  std::string shots = testkit::temp_dir();
  std::string args;
  for (int f = 1; f <= 300; ++f)
    args += " --shot " + std::to_string(f) + ":" + shots + "/" + std::to_string(f) + ".png";
  ASSERT_EQ(testkit::run_command(std::string(MOKURIN_REPLAY) + " --frames 300 --dir '" + dir_ + "'" + args), 0);
  double best = 1e9;
  int best_frame = 0;
  for (int f = 1; f <= 300; ++f) {
    gfx::Image img;
    std::string err;
    ASSERT_TRUE(gfx::decode_png(shots + "/" + std::to_string(f) + ".png", 0, 0, &img, &err)) << err;
    Shot r{img.texels, img.width, img.height};
    double d = mean_diff(title, r, 0, 0, 640, 480);
    if (d < best) best = d, best_frame = f;
  }
  // Tolerance: the window's copy of the frame may be filtered by the renderer; a level or two.
  EXPECT_LT(best, 2.0) << "closest replay frame " << best_frame;

  // Enter starts a round; after the four-step countdown a question picture fills the left.
  x_.tap(win_, "Return");
  auto started = Clock::now();
  Shot play;
  ASSERT_TRUE(wait_for(
      "question", 8000, [&](const Shot& s) { return mean_diff(s, title, 0, 0, 480, 480) > 30.0; }, &play));
  double secs = std::chrono::duration<double>(Clock::now() - started).count();
  EXPECT_GT(secs, 3.0) << "the countdown lasts four seconds";
  EXPECT_FALSE(mark_shown(play));

  // A digit answers: the circle or cross appears on the side panel.
  x_.key(win_, "1", true);
  EXPECT_TRUE(wait_for("mark", 1500, mark_shown));
  x_.key(win_, "1", false);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the reveal is half a second
  Shot after = shot();

  // Space pauses: the picture goes; Space again resumes and it comes back.
  x_.tap(win_, "space");
  Shot paused;
  EXPECT_TRUE(wait_for(
      "pause", 1500, [&](const Shot& s) { return mean_diff(s, after, 0, 0, 480, 480) > 30.0; }, &paused));
  x_.tap(win_, "space");
  EXPECT_TRUE(wait_for("resume", 1500, [&](const Shot& s) { return mean_diff(s, paused, 0, 0, 480, 480) > 30.0; }));

  // Escape does nothing.
  x_.tap(win_, "Escape");
  EXPECT_EQ(game_->wait(300), -1);
  x_.close(win_);
  EXPECT_EQ(game_->wait(3000), 0);
}

TEST_F(PlayE2E, QuitItemEndsTheGameWithExitCode0WithinASecond) {
  Shot menu;
  ASSERT_TRUE(wait_for("title", 20000, title_drawn, &menu));
  // Taps as short as X can make them, pressed and released between two frames: each one still
  // moves the cursor, and the message line names the item under it.
  for (int i = 0; i < 3; ++i) {
    x_.tap(win_, "Right", 0);
    Shot moved;
    ASSERT_TRUE(wait_for(
        "cursor", 3000, [&](const Shot& s) { return mean_diff(s, menu, 541, 286, 608, 307) > kLineChanged; }, &moved))
        << "Right number " << i + 1 << " did not move the cursor";
    menu = moved;
  }
  x_.key(win_, "Return", true);
#ifdef MOKURIN_SANITIZED
  const int limit_ms = 5000;  // the sanitizers slow the release several times over
#else
  const int limit_ms = 1000;
#endif
  auto pressed = Clock::now();
  int code = game_->wait(limit_ms);
  EXPECT_EQ(code, 0) << "after " << std::chrono::duration<double>(Clock::now() - pressed).count()
                     << " s; the game said:\n"
                     << testkit::read_file(dir_ + "/game-output.txt");
  x_.key(win_, "Return", false);
}

TEST_F(PlayE2E, AWindowOf1280x960ShowsTheWholePictureStretched) {
  Shot small;
  ASSERT_TRUE(wait_for("title", 20000, title_drawn, &small));
  x_.resize(win_, 1280, 960);
  Shot big;
  ASSERT_TRUE(wait_for(
      "stretch", 3000, [](const Shot& s) { return s.w == 1280 && s.h == 960; }, &big));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  big = shot();
  // The side panel's wood below the verdict frame and the question label at the top right are
  // where they belong at twice the size, not cut off or letterboxed.
  for (auto [x0, y0, x1, y1] : {std::array<int, 4>{512, 280, 530, 320}, std::array<int, 4>{520, 10, 630, 50}}) {
    double a[3], b[3];
    mean_rgb(small, x0, y0, x1, y1, a);
    mean_rgb(big, 2 * x0, 2 * y0, 2 * x1, 2 * y1, b);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 12.0) << "region " << x0 << "," << y0 << " channel " << c;
  }
  x_.close(win_);
  EXPECT_EQ(game_->wait(3000), 0);
}

TEST(RealAudio, TheMusicReachesTheAudioDeviceAtThePrimaryFormat) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  const std::string raw = dir + "/device-output.raw";
  // SDL's disk driver stands in for a sound card: it writes what the device would play.
  e2e::Process game(
      MOKURIN_GAME, dir,
      {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "MOKURIN_NO_MESSAGE_BOX=1"});
  unsigned long win = x.wait_window(kTitle, 15000);
  ASSERT_NE(win, 0u);
  // The music starts with the first frame; wait for it to be on screen, then listen a while.
  auto until = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    int w = 0, h = 0;
    auto px = x.shot(win, &w, &h);
    if (!px.empty() && px[static_cast<size_t>(w * 10 + 600)] != 0xFF0000FFu && px[0] != 0) break;
    ASSERT_LT(Clock::now(), until) << "no frame was drawn";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  x.close(win);
  ASSERT_EQ(game.wait(3000), 0);
  const std::string bytes = testkit::read_file(raw);
  // 44 100 Hz, 16-bit, stereo: 176 400 bytes a second, whole sample frames only.
  EXPECT_EQ(bytes.size() % 4, 0u);
  EXPECT_GT(bytes.size(), 176400u);
  // Listen to the last second: before the first frame the device plays silence.
  const size_t n = std::min<size_t>(bytes.size() / 2, 88200);
  const size_t first = bytes.size() / 2 - n;
  double sum = 0;
  size_t loud = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t k = 2 * (first + i);
    const auto s =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[k]) | (static_cast<std::uint8_t>(bytes[k + 1]) << 8));
    sum += static_cast<double>(s) * s;
    loud += std::abs(static_cast<int>(s)) > 300;
  }
  const double rms = std::sqrt(sum / static_cast<double>(n));
  EXPECT_GT(rms, 100.0) << "the music should be heard";
  EXPECT_GT(loud, n / 10) << "and not only as a click";
}

// Full screen and the sound switch as a player meets them: on a 16:9 screen with a window manager
// the window has the game's icon, F11 makes it fill the screen with the picture at 4:3 between
// black bars, M silences what reaches the sound device, and both are remembered.
TEST(RealComforts, F11FillsA16to9ScreenAt4to3AndMSilencesTheSound) {
  const char* wm = "/usr/bin/openbox";
  if (access(wm, X_OK) != 0) GTEST_SKIP() << "no window manager (scripts/setup.sh installs openbox)";
  e2e::XServer x("1920x1080x24");
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  e2e::Process manager(wm, dir, {"DISPLAY=" + x.name()});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string raw = dir + "/device-output.raw";
  e2e::Process game(
      MOKURIN_GAME, dir,
      {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw, "MOKURIN_NO_MESSAGE_BOX=1"});
  unsigned long win = x.wait_window(kTitle, 15000);
  ASSERT_NE(win, 0u);
  auto shot = [&] {
    Shot s;
    s.px = x.shot(win, &s.w, &s.h);
    return s;
  };
  auto until = Clock::now() + std::chrono::seconds(20);
  Shot small;
  while (!((small = shot()).w == 640 && small.h == 480 && title_drawn(small))) {
    ASSERT_LT(Clock::now(), until) << "no title screen";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // The window carries the generated icon: width, height, then that many ARGB pixels.
  const auto icon = x.property(win, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u) << "no _NET_WM_ICON";
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon.size(), 2 + icon[0] * icon[1]);
  size_t opaque = 0;
  for (size_t i = 2; i < icon.size(); ++i) opaque += ((icon[i] >> 24) & 0xFF) == 0xFF;
  EXPECT_GT(opaque, icon.size() / 2) << "Mokurin's round badge";

  x.focus(win);
  x.tap(win, "F11");
  until = Clock::now() + std::chrono::seconds(5);
  Shot full;
  while ((full = shot()).w != 1920 || full.h != 1080) {
    ASSERT_LT(Clock::now(), until) << "F11 left the window at " << full.w << "x" << full.h;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  full = shot();
  // 1440 x 1080 in the middle, 240 black columns either side.
  size_t bar_black = 0, bar_total = 0;
  for (int y = 0; y < 1080; y += 7)
    for (int x0 : {0, 120, 239, 1680, 1800, 1919}) {
      ++bar_total;
      bar_black += full.at(x0, y) == 0xFF000000u;
    }
  EXPECT_EQ(bar_black, bar_total) << "the bars are black";
  // The picture keeps its shape: the side panel's wood and the question label at 2.25 times the
  // size, 240 pixels in.
  for (auto [x0, y0, x1, y1] : {std::array<int, 4>{512, 280, 530, 320}, std::array<int, 4>{520, 10, 630, 50}}) {
    double a[3], b[3];
    mean_rgb(small, x0, y0, x1, y1, a);
    mean_rgb(full, 240 + x0 * 9 / 4, y0 * 9 / 4, 240 + x1 * 9 / 4, y1 * 9 / 4, b);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 12.0) << "region " << x0 << "," << y0 << " channel " << c;
  }
  if (HasFailure()) e2e::save_png(dir + "/fullscreen.png", full.px, full.w, full.h);

  // M: from then on the device gets silence (after the 512-frame buffer already handed over).
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const size_t before_m = testkit::read_file(raw).size();
  x.tap(win, "m");
  const size_t after_m = testkit::read_file(raw).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  x.close(win);
  ASSERT_EQ(game.wait(3000), 0) << testkit::read_file(dir + "/game-output.txt");
  const std::string bytes = testkit::read_file(raw);
  auto rms = [&](size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t k = from & ~size_t{3}; k + 1 < to && k + 1 < bytes.size(); k += 2, ++n) {
      const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[k]) |
                                               (static_cast<std::uint8_t>(bytes[k + 1]) << 8));
      sum += static_cast<double>(s) * s;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : -1.0;
  };
  const size_t second = 176400, latency = 4 * 4096;
  ASSERT_GT(before_m, second);
  ASSERT_GT(bytes.size(), after_m + latency + second / 2) << "the device went on after M";
  EXPECT_GT(rms(before_m - second / 2, before_m), 100.0) << "music before M";
  EXPECT_EQ(rms(after_m + latency, bytes.size()), 0.0) << "silence after M";

  const std::string remembered = testkit::read_file(dir + "/config/mokurin/settings");
  EXPECT_NE(remembered.find("fullscreen=1"), std::string::npos) << remembered;
  EXPECT_NE(remembered.find("mute=1"), std::string::npos) << remembered;
}
