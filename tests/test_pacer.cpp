// The 60 Hz schedule on a stand-in clock: ticks on an absolute grid whatever the frame's work,
// a missed tick answered by the next one instead of a burst of frames, and a spin margin that
// follows how late the sleeps wake. No wall-clock time is involved.
#include <gtest/gtest.h>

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

TEST(Pacer, AFrameThatMissedItsTickWaitsForTheNextOneInsteadOfRacing) {
  FakeClock clock;
  gfx::Pacer pacer(clock);
  const std::int64_t tick = pacer.wait();
  // Past its tick by 5 ms: shown at the next tick of the same grid.
  clock.t = tick + kPeriod + 5'000'000;
  EXPECT_EQ(pacer.wait(), tick + 2 * kPeriod);
  // A stall of three periods and more: one frame at the first tick still to come, then steady
  // periods again, no burst of frames to catch up.
  clock.t = tick + 5 * kPeriod + 2'000'000;
  EXPECT_EQ(pacer.wait(), tick + 6 * kPeriod);
  EXPECT_EQ(pacer.wait(), tick + 7 * kPeriod);
  EXPECT_EQ(pacer.wait(), tick + 8 * kPeriod);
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
