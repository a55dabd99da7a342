// Audio: the sound device's buffer, and the delay from a cue to its first sample in the device
// stream, on the game's own sound set-up.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "gfx/pacer.h"
#include "tools/bench/audio_stream.h"
#include "tools/bench/common.h"

namespace bench {

int measure_audio(int reps) {
  std::printf("== audio (SDL driver %s, %d cues)\n", audio_driver(), reps);
  const int frames = open_game_sound();
  if (frames == 0) return 1;
  const double buffer_ms = frames * 1000.0 / g_rate;
  std::printf("device buffer in use: %d sample frames (%.2f ms at %d Hz)\n", frames, buffer_ms, g_rate);
  std::vector<double> delay;
  for (int r = 0; r < reps; ++r) {
    // The stream runs silent for a while, at a different phase each time.
    const timespec pause{0, 40'000'000 + (r % 7) * 1'700'000};
    nanosleep(&pause, nullptr);
    g_first_sample.store(0);
    const std::int64_t t0 = gfx::monotonic_ns();
    g_armed_at.store(t0);
    PlayCue(Cue::tick);
    while (g_first_sample.load() == 0 && us_since(t0) < 500'000) {
      const timespec nap{0, 200'000};
      nanosleep(&nap, nullptr);
    }
    g_armed_at.store(0);
    if (g_first_sample.load() != 0) delay.push_back(static_cast<double>(g_first_sample.load() - t0) / 1e3);
    const timespec rest{0, 250'000'000};  // the tick is over before the next cue
    nanosleep(&rest, nullptr);
  }
  SoundRelease();
  if (delay.empty()) {
    std::fprintf(stderr, "mokurin-bench: no cue reached the stream\n");
    return 1;
  }
  std::printf(
      "cue to its first sample in the device stream: median %.2f ms, max %.2f ms over %zu cues (one buffer = "
      "%.2f ms)\n",
      median(delay) / 1e3, *std::max_element(delay.begin(), delay.end()) / 1e3, delay.size(), buffer_ms);
  return 0;
}

}  // namespace bench
