#include "gfx/pacer.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace gfx {
namespace {
// The sleep ends this much before the tick at least and at most; in between, it follows the
// lateness of recent wake-ups, so an idle machine spins a few tens of microseconds a frame and a
// busy one still meets its ticks.
constexpr std::int64_t kMinMarginNs = 40'000;
constexpr std::int64_t kMaxMarginNs = 1'000'000;

PacingStats g_stats;

timespec to_timespec(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return ts;
}

std::int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

PacingStats pacing_stats() { return g_stats; }

std::int64_t Pacer::wait() {
  const std::int64_t cpu0 = thread_cpu_ns();
  std::int64_t now = monotonic_ns();
  if (next_ == 0) {
    // The kernel's default timer slack (50 us) would be added to every sleep.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    next_ = now;
  } else if (now - next_ > kPeriodNs) {
    next_ = now;  // a stall: start again from here
    ++g_stats.resyncs;
  }
  next_ += kPeriodNs;
  const std::int64_t wake = next_ - margin_;
  if (wake > now) {
    const timespec ts = to_timespec(wake);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    // Aim the next sleep by how late this one woke: keep a quarter above the latest lateness,
    // and let the margin shrink slowly when wake-ups are prompt.
    const std::int64_t late = monotonic_ns() - wake;
    const std::int64_t want = late + late / 4 + kMinMarginNs;
    margin_ = std::clamp(want > margin_ ? want : margin_ - (margin_ - want) / 16, kMinMarginNs, kMaxMarginNs);
  }
  while (monotonic_ns() < next_) {
  }
  ++g_stats.ticks;
  g_stats.cpu_ns += thread_cpu_ns() - cpu0;
  return next_;
}
}  // namespace gfx
