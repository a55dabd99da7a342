// The display's 60 Hz refresh, kept by an absolute schedule: each frame waits for its own tick
// (sleep until shortly before it, then spin the rest). When showing a frame costs more than a
// period (a huge window on a slow driver), the schedule still holds: a frame whose tick has
// passed is not waited for, and the frames after it skip being shown until they are back on
// time, so the game keeps 60 frames a second and only the screen shows fewer. A stall longer than
// kCatchUpNs (the window dragged, the machine suspended) starts the schedule again from the
// next tick instead of turning into a burst of frames.
#pragma once
#include <cstdint>

namespace gfx {
// Where the pacer reads the time and sleeps: the monotonic clock, or a stand-in in tests.
class PacerClock {
 public:
  virtual ~PacerClock() = default;
  virtual std::int64_t now_ns() = 0;
  virtual void sleep_until_ns(std::int64_t when) = 0;
};
PacerClock& monotonic_clock();

class Pacer {
 public:
  static constexpr std::int64_t kPeriodNs = 16'666'667;
  static constexpr std::int64_t kMinMarginNs = 40'000;
  static constexpr std::int64_t kMaxMarginNs = 1'000'000;
  static constexpr std::int64_t kCatchUpNs = 500'000'000;
  explicit Pacer(PacerClock& clock = monotonic_clock()) : clock_(&clock) {}
  // Waits for the next tick; returns the tick's time in nanoseconds of the clock. A tick that has
  // already passed (by less than kCatchUpNs) is returned at once. A frame that nobody sees needs
  // no precise tick: coarse sleeps through it without spinning.
  std::int64_t wait(bool coarse = false);
  // True when the next tick has already passed (by less than kCatchUpNs): the frame is not to be
  // shown, and that tick is taken as done. False when the frame is to be shown (then wait()).
  bool behind();
  void restart() { next_ = 0; }
  // How early the sleep ends before a tick; follows how late recent wake-ups were.
  std::int64_t spin_margin_ns() const { return margin_; }

 private:
  PacerClock* clock_;
  std::int64_t next_ = 0;
  std::int64_t margin_ = 200'000;
};
// Whether a display refreshing at hz (0: it does not say) can pace the game by waiting for its
// refresh: only within 0.5 % of 60 Hz. Anywhere else the game keeps its own schedule, or it would
// run at the display's speed.
bool vsync_paces(double hz);

// Watches the first presents made with vsync: a driver may accept the request and then not wait
// (a virtual display, some software paths). Given each present's time, it says once whether the
// refresh really paces the frames: most of kFrames intervals no shorter than 3/4 of a period.
class VsyncCheck {
 public:
  static constexpr int kFrames = 30;
  enum class Verdict { watching, pacing, not_pacing };
  Verdict on_present(std::int64_t now_ns);

 private:
  std::int64_t last_ = 0;
  int seen_ = 0, short_ = 0;
  Verdict verdict_ = Verdict::watching;
};

// The same 60 Hz grid where the host calls back at its display's own rate (the browser's
// animation frames) instead of letting the frame wait: a callback runs a frame when the grid's
// next tick has come, at most one frame per callback, so 60, 120 or 144 Hz displays all run the
// game at 60 frames a second. A callback more than a period late runs one frame and the grid
// moves on to its next tick still to come: no burst of frames after a stall.
class FrameGrid {
 public:
  static constexpr std::int64_t kPeriodNs = Pacer::kPeriodNs;
  // A callback this close before a tick counts as at it: display callbacks jitter around their
  // refresh, and a quarter period still tells a 240 Hz refresh from the tick it precedes.
  static constexpr std::int64_t kEarlyNs = kPeriodNs / 4;
  // True when a frame is due at now (callback time); the first callback always runs one.
  bool due(std::int64_t now_ns);
  void restart() { started_ = false; }
  std::int64_t missed() const { return missed_; }

 private:
  bool started_ = false;
  std::int64_t next_ = 0;
  std::int64_t missed_ = 0;
};

std::int64_t monotonic_ns();
std::int64_t thread_cpu_ns();  // CPU time of the calling thread

// What waiting for ticks has cost so far, over every pacer: thread CPU time spent inside wait(),
// the ticks waited for, the frames that missed their tick and those not shown.
struct PacingStats {
  std::int64_t cpu_ns = 0;
  std::int64_t ticks = 0;
  std::int64_t missed = 0;
  std::int64_t skipped = 0;  // frames not shown, to keep up with the schedule
};
PacingStats pacing_stats();
}  // namespace gfx
