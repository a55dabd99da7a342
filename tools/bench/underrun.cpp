// Underruns: the music and a cue a second for many minutes on the game's own sound set-up; the
// longest gap between two device buffers, and what filling one costs.
//
// A card with the usual queue of two periods runs dry when the next buffer comes more than two
// buffers' time after the last one. With no card here the dummy driver asks for a buffer every
// buffer's time, so a longer gap is time the audio thread was held off: that is the underrun a
// card would have had. The fill cost is what the sound layer itself adds.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "gfx/pacer.h"
#include "tools/bench/audio_stream.h"
#include "tools/bench/common.h"

namespace bench {
namespace {

// A thread that does nothing but wake every period on an absolute schedule: how often the
// machine holds a thread off for more than a buffer, with no sound at all.
class Sleeper {
 public:
  explicit Sleeper(std::int64_t period) : period_(period), thread_([this] { run(); }) {}
  ~Sleeper() { stop(); }
  void stop() {
    on_.store(false);
    if (thread_.joinable()) thread_.join();
  }
  std::int64_t late = 0, wakes = 0, latest = 0;

 private:
  void run() {
    std::int64_t due = gfx::monotonic_ns() + period_;
    while (on_.load()) {
      const timespec at{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      const std::int64_t behind = gfx::monotonic_ns() - due;
      ++wakes;
      latest = std::max(latest, behind);
      if (behind > period_) ++late;
      due += period_;
      while (due < gfx::monotonic_ns()) due += period_;
    }
  }
  std::int64_t period_;
  std::atomic<bool> on_{true};
  std::thread thread_;
};

void report(int frames, double buffer_ms, const Sleeper& sleeper) {
  std::vector<double> gap_ms, cost_us, cpu_us;
  for (std::int64_t g : g_gaps) gap_ms.push_back(static_cast<double>(g) / 1e6);
  for (std::int64_t c : g_fill_costs) cost_us.push_back(static_cast<double>(c) / 1e3);
  for (std::int64_t c : g_fill_cpu) cpu_us.push_back(static_cast<double>(c) / 1e3);
  std::sort(cpu_us.begin(), cpu_us.end());
  const auto dry = std::count_if(gap_ms.begin(), gap_ms.end(), [&](double g) { return g > 2 * buffer_ms; });
  std::sort(cost_us.begin(), cost_us.end());
  std::printf("buffers %zu of %d frames; gap between two: median %.2f ms, max %.2f ms\n", gap_ms.size(), frames,
              median(gap_ms), *std::max_element(gap_ms.begin(), gap_ms.end()));
  std::printf("gaps longer than two buffers (%.2f ms), an underrun on a card with two periods queued: %lld\n",
              2 * buffer_ms, static_cast<long long>(dry));
  std::printf(
      "a thread that only sleeps, same minutes: %lld of %lld wake-ups more than a buffer late, the latest %.2f ms\n",
      static_cast<long long>(sleeper.late), static_cast<long long>(sleeper.wakes),
      static_cast<double>(sleeper.latest) / 1e6);
  std::printf("filling a buffer, wall: median %.1f us, p99.9 %.1f us, max %.1f us (one buffer = %.0f us)\n",
              cost_us[cost_us.size() / 2], cost_us[cost_us.size() * 999 / 1000], cost_us.back(), buffer_ms * 1e3);
  // Wall time far above CPU time is time the thread was not running, not work of the mixer.
  std::printf("filling a buffer, CPU of the audio thread: median %.1f us, p99.9 %.1f us, max %.1f us\n",
              cpu_us[cpu_us.size() / 2], cpu_us[cpu_us.size() * 999 / 1000], cpu_us.back());
}

}  // namespace

int measure_underrun(int seconds) {
  std::printf("== audio underruns (SDL driver %s, music and a cue a second for %d s)\n", audio_driver(), seconds);
  load_line();
  const int frames = open_game_sound();
  if (frames == 0) return 1;
  const double buffer_ms = frames * 1000.0 / g_rate;
  const std::size_t expected = static_cast<std::size_t>(seconds * 1000.0 / buffer_ms * 2) + 1000;
  g_gaps.reserve(expected);
  g_fill_costs.reserve(expected);
  g_fill_cpu.reserve(expected);
  Sleeper sleeper(static_cast<std::int64_t>(buffer_ms * 1e6));
  g_watch_gaps.store(true);
  const Cue cues[] = {Cue::tick, Cue::correct, Cue::wrong, Cue::menu};
  for (int s = 0; s < seconds * 60; ++s) {
    MusicKeepAlive();  // once a frame, as the game does
    if (s % 60 == 0) PlayCue(cues[(s / 60) % 4]);
    const timespec frame{0, 16'666'667};
    nanosleep(&frame, nullptr);
  }
  g_watch_gaps.store(false);
  sleeper.stop();
  SoundRelease();
  if (g_gaps.empty()) {
    std::fprintf(stderr, "mokurin-bench: the device never asked for sound\n");
    return 1;
  }
  report(frames, buffer_ms, sleeper);
  return 0;
}

}  // namespace bench
