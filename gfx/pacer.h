// The display's 60 Hz refresh, kept by an absolute schedule: each frame waits for its own tick
// (sleep until shortly before it, then spin the rest). After a stall the schedule starts again
// from now instead of racing to catch up.
#pragma once
#include <cstdint>

namespace gfx {
class Pacer {
 public:
  static constexpr std::int64_t kPeriodNs = 16'666'667;
  // Waits for the next tick; returns the tick's time in nanoseconds of the monotonic clock.
  std::int64_t wait();
  void restart() { next_ = 0; }
  std::int64_t spin_margin_ns() const { return margin_; }

 private:
  std::int64_t next_ = 0;
  std::int64_t margin_ = 200'000;  // how early the sleep ends; follows how late the kernel wakes us
};
std::int64_t monotonic_ns();

// What waiting for ticks has cost so far, over every pacer: thread CPU time spent inside wait(),
// the ticks waited for, and the ticks given up after a stall.
struct PacingStats {
  std::int64_t cpu_ns = 0;
  std::int64_t ticks = 0;
  std::int64_t resyncs = 0;
};
PacingStats pacing_stats();
}  // namespace gfx
