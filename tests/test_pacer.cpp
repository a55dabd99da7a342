// The 60 Hz schedule on a stand-in clock: ticks on an absolute grid whatever the frame's work,
// late frames made up by frames not shown, a stall answered by a new start instead of a burst of
// frames, and a spin margin that follows how late the sleeps wake. No wall-clock time is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/pacer.h"

namespace {
// Time moves 1 us per reading (so spinning ends) and jumps on sleeps, which wake `late` after
// the time asked for.
class FakeClock : public gfx::PacerClock {
 public:
  std::int64_t now_ns() override { return t += 1'000; }
  void sleep_until_ns(std::int64_t when) override {
    sleeps.push_back(when);
    t = std::max(t, when + late);
  }
  std::int64_t t = 5'000'000'000;
  std::int64_t late = 0;
  std::vector<std::int64_t> sleeps;
};
constexpr std::int64_t kPeriod = gfx::Pacer::kPeriodNs;
}  // namespace

TEST(Pacer, TicksStayOnTheirGridWhateverTheFrameCosts) {
  FakeClock clock;
  gfx::Pacer pacer(clock);
  const std::int64_t first = pacer.wait();
  EXPECT_GT(first, clock.t - kPeriod);
  const std::int64_t works[] = {0, 1'000'000, 15'000'000, 8'000'000, 16'000'000, 3'000'000};
  for (int k = 1; k <= 120; ++k) {
    clock.t += works[k % 6];
    const std::int64_t tick = pacer.wait();
    EXPECT_EQ(tick, first + k * kPeriod) << "frame " << k;
    EXPECT_GE(clock.t, tick) << "returned before its tick, frame " << k;
    EXPECT_LT(clock.t - tick, 100'000) << "returned long after its tick, frame " << k;
  }
}

TEST(Pacer, ALateFrameKeepsTheScheduleAndTheNextOnesSkipBeingShownUntilBackOnTime) {
  FakeClock clock;
  gfx::Pacer pacer(clock);
  const std::int64_t tick = pacer.wait();
  // A frame drawn on time whose drawing ran 5 ms past its tick: not waited for, the grid stays.
  clock.t = tick + kPeriod + 5'000'000;
  const std::size_t sleeps = clock.sleeps.size();
  EXPECT_EQ(pacer.wait(), tick + kPeriod);
  EXPECT_EQ(clock.sleeps.size(), sleeps);
  EXPECT_FALSE(pacer.behind());  // the next tick is still to come
  EXPECT_EQ(pacer.wait(), tick + 2 * kPeriod);
  // Showing that frame took 40 ms: the next two ticks have passed, so those frames are not shown
  // (and not waited for); the third is on time again.
  clock.t = tick + 2 * kPeriod + 40'000'000;
  EXPECT_TRUE(pacer.behind());
  EXPECT_TRUE(pacer.behind());
  EXPECT_FALSE(pacer.behind());
  EXPECT_EQ(pacer.wait(), tick + 5 * kPeriod);
  // Over many frames that each cost 2.5 periods to show, the game's frames keep the grid.
  int shown = 0;
  for (int k = 6; k <= 605; ++k) {
    if (pacer.behind()) continue;
    EXPECT_EQ(pacer.wait(), tick + k * kPeriod) << "frame " << k;
    clock.t += kPeriod * 5 / 2;
    ++shown;
  }
  EXPECT_EQ(shown, 200);  // every third frame
}

TEST(Pacer, AStallStartsTheScheduleAgainInsteadOfRacing) {
  FakeClock clock;
  gfx::Pacer pacer(clock);
  const std::int64_t tick = pacer.wait();
  // A stall longer than the catch-up window: one frame at the first tick still to come, on the
  // same grid, then steady periods again, no burst of frames to catch up.
  clock.t = tick + gfx::Pacer::kCatchUpNs + 3 * kPeriod + 2'000'000;
  const std::int64_t stalled = clock.t;
  EXPECT_FALSE(pacer.behind());
  const std::int64_t after = pacer.wait();
  EXPECT_GT(after, stalled);
  EXPECT_LE(after, stalled + kPeriod);
  EXPECT_EQ((after - tick) % kPeriod, 0);
  EXPECT_EQ(pacer.wait(), after + kPeriod);
  EXPECT_EQ(pacer.wait(), after + 2 * kPeriod);
  // restart() (after a device reset) starts a new grid from now.
  clock.t += 40'000'000;
  pacer.restart();
  const std::int64_t now = clock.t;
  const std::int64_t fresh = pacer.wait();
  EXPECT_GE(fresh, now + kPeriod);
  EXPECT_LT(fresh, now + kPeriod + 100'000);
}

TEST(Pacer, SpinMarginFollowsHowLateTheSleepsWake) {
  struct Case {
    std::int64_t late;
    std::int64_t margin_at_least, margin_at_most;
  } cases[] = {
      {300'000, 300'000 + 75'000 + gfx::Pacer::kMinMarginNs, gfx::Pacer::kMaxMarginNs},  // grows at once
      {0, gfx::Pacer::kMinMarginNs, 60'000},                                             // settles near its floor
      {5'000'000, gfx::Pacer::kMaxMarginNs, gfx::Pacer::kMaxMarginNs},                   // never spins more than 1 ms
  };
  for (const Case& c : cases) {
    FakeClock clock;
    gfx::Pacer pacer(clock);
    clock.late = c.late;
    for (int k = 0; k < 200; ++k) pacer.wait();
    EXPECT_GE(pacer.spin_margin_ns(), c.margin_at_least) << "late " << c.late;
    EXPECT_LE(pacer.spin_margin_ns(), c.margin_at_most) << "late " << c.late;
    // With the margin above the lateness, every sleep ends before its tick and the tick is met.
    if (c.late < gfx::Pacer::kMaxMarginNs) {
      const std::int64_t tick = pacer.wait();
      EXPECT_LT(clock.sleeps.back() + c.late, tick) << "late " << c.late;
      EXPECT_GE(clock.t, tick);
    }
  }
}

// A frame nobody sees (the window minimized) sleeps right up to its tick and spins not at all,
// and keeps the same grid.
TEST(Pacer, CoarseTicksSleepToTheTickWithoutSpinning) {
  FakeClock clock;
  gfx::Pacer pacer(clock);
  const std::int64_t first = pacer.wait();
  for (int k = 1; k <= 10; ++k) {
    clock.t += 2'000'000;
    clock.sleeps.clear();
    const std::int64_t before = clock.t;
    const std::int64_t tick = pacer.wait(true);
    EXPECT_EQ(tick, first + k * kPeriod);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], tick) << "slept to the tick itself, no margin to spin through";
    EXPECT_LT(clock.t - tick, 5'000) << "no readings spent spinning";
    EXPECT_GT(tick, before);
  }
}

// The browser's animation frames: callbacks at the display's own rate, the game at 60 frames a
// second on the same fixed grid, at most one frame per callback.
TEST(FrameGrid, DisplaysOfAnyRateRunSixtyFramesASecond) {
  struct Case {
    double hz;
    std::int64_t jitter_ns;  // callbacks alternate this much early and late
    int frames_at_least, frames_at_most;
  } cases[] = {
      {60, 0, 599, 601}, {60, 2'000'000, 599, 601}, {120, 0, 599, 601}, {144, 0, 599, 601}, {240, 300'000, 599, 601},
      {75, 0, 599, 601}, {59.94, 0, 594, 600},      {30, 0, 299, 301},  // half speed, no bursts
  };
  for (const Case& c : cases) {
    gfx::FrameGrid grid;
    int frames = 0, longest_gap = 0, gap = 0;
    const auto callbacks = static_cast<int>(c.hz * 10);  // ten seconds
    for (int k = 0; k < callbacks; ++k) {
      const auto ideal = static_cast<std::int64_t>(1e9 * k / c.hz);
      const std::int64_t now = 1'000'000'000 + ideal + (k % 2 ? c.jitter_ns : -c.jitter_ns);
      if (grid.due(now)) {
        ++frames;
        gap = 0;
      } else {
        longest_gap = std::max(longest_gap, ++gap);
      }
    }
    EXPECT_GE(frames, c.frames_at_least) << c.hz << " Hz";
    EXPECT_LE(frames, c.frames_at_most) << c.hz << " Hz";
    // Evenly spread: never more callbacks without a frame than one period's worth.
    EXPECT_LE(longest_gap, static_cast<int>(c.hz / 60.0 + 0.999)) << c.hz << " Hz";
  }
}

TEST(FrameGrid, AStallIsFollowedByOneFrameAndThenTheUsualPace) {
  gfx::FrameGrid grid;
  constexpr std::int64_t kFrame = gfx::FrameGrid::kPeriodNs;
  std::int64_t t = 0;
  ASSERT_TRUE(grid.due(t));
  for (int k = 1; k <= 10; ++k) ASSERT_TRUE(grid.due(t += kFrame));
  // Half a second without a callback (a busy tab), then a 144 Hz display again.
  t += 500'000'000;
  EXPECT_TRUE(grid.due(t));
  EXPECT_GE(grid.missed(), 29);
  int frames = 0;
  const std::int64_t from = t;
  while (t < from + 100'000'000) frames += grid.due(t += 6'944'444) ? 1 : 0;
  EXPECT_GE(frames, 5);  // 100 ms at 60 a second, not a burst to catch up
  EXPECT_LE(frames, 7);
  // A callback twice at the same time never runs two frames.
  const bool first = grid.due(t += kFrame);
  EXPECT_TRUE(first);
  EXPECT_FALSE(grid.due(t));
}
