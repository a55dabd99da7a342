#include "gfx/pacer.h"

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace gfx {
namespace {
PacingStats g_stats;

timespec to_timespec(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return ts;
}

// Linux adds its default timer slack (50 us) to every sleep; the browser has no such setting.
void tighten_timer_slack() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

class Monotonic final : public PacerClock {
 public:
  std::int64_t now_ns() override { return monotonic_ns(); }
  void sleep_until_ns(std::int64_t when) override {
    if (!slack_set_) {
      tighten_timer_slack();
      slack_set_ = true;
    }
    const timespec ts = to_timespec(when);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }

 private:
  bool slack_set_ = false;
};
}  // namespace

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

PacerClock& monotonic_clock() {
  thread_local Monotonic clock;
  return clock;
}

PacingStats pacing_stats() { return g_stats; }

bool vsync_paces(double hz) { return hz > 0 && std::abs(hz - 60.0) <= 60.0 * 0.005; }

VsyncCheck::Verdict VsyncCheck::on_present(std::int64_t now_ns) {
  if (verdict_ != Verdict::watching) return verdict_;
  if (last_ != 0) {
    ++seen_;
    if (now_ns - last_ < Pacer::kPeriodNs * 3 / 4) ++short_;
  }
  last_ = now_ns;
  if (seen_ >= kFrames) verdict_ = short_ * 2 > seen_ ? Verdict::not_pacing : Verdict::pacing;
  return verdict_;
}

bool Pacer::behind() {
  if (next_ == 0) return false;
  const std::int64_t due = next_ + kPeriodNs;
  const std::int64_t now = clock_->now_ns();
  if (now < due || now - due >= kCatchUpNs) return false;
  next_ = due;
  ++g_stats.skipped;
  return true;
}

std::int64_t Pacer::wait(bool coarse) {
  const std::int64_t cpu0 = thread_cpu_ns();
  const std::int64_t now = clock_->now_ns();
  if (next_ == 0) next_ = now;
  next_ += kPeriodNs;
  if (next_ <= now) {
    ++g_stats.missed;
    if (now - next_ < kCatchUpNs) {
      // Late, but the schedule holds: the next frames make it up by not being shown.
      ++g_stats.ticks;
      g_stats.cpu_ns += thread_cpu_ns() - cpu0;
      return next_;
    }
    // A stall: start again from the first tick still to come instead of racing through the
    // missed ones.
    next_ += ((now - next_) / kPeriodNs + 1) * kPeriodNs;
  }
  const std::int64_t wake = coarse ? next_ : next_ - margin_;
  if (coarse) {
    clock_->sleep_until_ns(wake);
  } else if (wake > now) {
    clock_->sleep_until_ns(wake);
    // Aim the next sleep by how late the sleeps wake: an eighth of the way towards a quarter
    // above this one's lateness, so one preempted wake-up does not make every frame spin.
    const std::int64_t late = clock_->now_ns() - wake;
    const std::int64_t want = late + late / 4 + kMinMarginNs;
    margin_ = std::clamp(margin_ + (want - margin_) / 8, kMinMarginNs, kMaxMarginNs);
  }
  while (clock_->now_ns() < next_) {
  }
  ++g_stats.ticks;
  g_stats.cpu_ns += thread_cpu_ns() - cpu0;
  return next_;
}

bool FrameGrid::due(std::int64_t now) {
  if (!started_) {
    started_ = true;
    next_ = now;
  }
  if (now < next_ - kEarlyNs) return false;
  next_ += kPeriodNs;
  if (next_ - kEarlyNs <= now) {
    // Called back so late that the next tick has come too: skip to the first one still to come.
    const std::int64_t behind = (now - (next_ - kEarlyNs)) / kPeriodNs + 1;
    next_ += behind * kPeriodNs;
    missed_ += behind;
  }
  return true;
}
}  // namespace gfx
