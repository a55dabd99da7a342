// Frame pacing of the real backend: runs the game in a real window for a number of frames and
// reports the presentation intervals and the CPU time the process used.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "gfx/output_sdl.h"
#include "gfx/pacer.h"
#include "platform/backend.h"

namespace {
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The intervals between presented frames, and what the process and the waits cost.
void report(const std::vector<std::int64_t>& stamps, double cpu, const std::string& renderer, std::int64_t missed,
            std::int64_t skipped_frames, std::int64_t waiting_cpu_ns) {
  std::vector<double> ms;
  for (size_t i = 1; i < stamps.size(); ++i) ms.push_back(static_cast<double>(stamps[i] - stamps[i - 1]) / 1e6);
  const double wall = static_cast<double>(stamps.back() - stamps.front()) / 1e9;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const auto within = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.1667 && v < 17.1667; });
  double l[3] = {};
  if (getloadavg(l, 3) != 3) l[0] = -1;
  const auto stalls = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 20.0; });
  std::printf("renderer %s  load %.2f\n", renderer.c_str(), l[0]);
  std::printf(
      "frames %zu  median interval %.3f ms  p5 %.3f  p95 %.3f  within +-0.5 ms %.1f %%  over 20 ms %lld  missed ticks "
      "%lld\n",
      ms.size(), median, sorted[sorted.size() / 20], sorted[sorted.size() * 19 / 20],
      100.0 * static_cast<double>(within) / static_cast<double>(ms.size()), static_cast<long long>(stalls),
      static_cast<long long>(missed));
  const double skipped = static_cast<double>(skipped_frames);
  std::printf("game frames a second %.1f  shown a second %.1f (%.0f not shown to keep up)\n",
              static_cast<double>(ms.size()) / wall, (static_cast<double>(ms.size()) - skipped) / wall, skipped);
  std::printf("cpu: whole process %.1f %% of a core, waiting for ticks %.2f %% of a core\n", 100.0 * cpu / wall,
              100.0 * static_cast<double>(waiting_cpu_ns) / 1e9 / wall);
}
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  // --bare: the schedule alone, no game and no window, to tell the scheduler's share of the
  // misses from the game's. --spin: no sleeping at all, a busy loop onto the same 60 Hz grid; an
  // interval it misses is time the machine did not give the process, which no pacing can mend.
  const std::string mode = argc > 2 ? argv[2] : "";
  const bool bare = mode == "--bare";
  const bool spin = mode == "--spin";
  if (frames < 10 || (argc > 2 && !bare && !spin) || argc > 3) {
    std::fprintf(stderr, "usage: mokurin-bench-pacing [FRAMES >= 10] [--bare | --spin]\n");
    return 2;
  }
  std::vector<std::int64_t> stamps;
  stamps.reserve(static_cast<size_t>(frames) + 1);
  double cpu_start = 0.0;
  gfx::PacingStats pacing_start{};
  backend::select(backend::Kind::real);
  backend::headless::on_present([&](int frame) {
    stamps.push_back(gfx::monotonic_ns());
    if (frame == 1) {
      cpu_start = cpu_seconds();
      pacing_start = gfx::pacing_stats();
    }
    if (frame >= frames) backend::headless::request_close();
  });
  int code = 0;
  if (bare) {
    gfx::Pacer pacer;
    for (int frame = 1; frame <= frames; ++frame) {
      pacer.wait();
      stamps.push_back(gfx::monotonic_ns());
      if (frame == frames)
        std::printf("spin margin at the end %.0f us\n", static_cast<double>(pacer.spin_margin_ns()) / 1e3);
      if (frame == 1) {
        cpu_start = cpu_seconds();
        pacing_start = gfx::pacing_stats();
      }
    }
  } else if (spin) {
    const std::int64_t period = 16'666'667;
    std::int64_t tick = gfx::monotonic_ns() + period;
    for (int frame = 1; frame <= frames; ++frame) {
      std::int64_t now = gfx::monotonic_ns();
      while (now < tick) now = gfx::monotonic_ns();
      stamps.push_back(now);
      while (tick <= now) tick += period;  // after a stall, the next tick of the same grid
      if (frame == 1) cpu_start = cpu_seconds();
    }
  } else {
    code = WinMain(nullptr, nullptr, nullptr, 1);
  }
  double cpu = cpu_seconds() - cpu_start;
  const gfx::PacingStats pacing = gfx::pacing_stats();
  if (stamps.size() < 3) {
    std::fprintf(stderr, "mokurin-bench-pacing: the game presented only %zu frames\n", stamps.size());
    return 1;
  }
  report(stamps, cpu,
         bare   ? "none (--bare)"
         : spin ? "none (--spin)"
                : gfx::renderer_name(),
         pacing.missed - pacing_start.missed, pacing.skipped - pacing_start.skipped,
         pacing.cpu_ns - pacing_start.cpu_ns);
  return code;
}
