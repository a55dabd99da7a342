// Window surface: what one frame's upload, stretch and present cost with each SDL renderer, in
// CPU time of the whole process (a software GL driver draws on threads of its own), frames back
// to back. Needs a display.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/pacer.h"
#include "gfx/screen.h"
#include "tools/bench/common.h"

namespace bench {
namespace {

double process_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int measure_present(int reps) {
  std::printf("== window surface: upload + stretch + present, %d frames back to back per renderer\n", reps);
  load_line();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "mokurin-bench: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::vector<std::uint32_t> frame(static_cast<size_t>(gfx::kBackWidth) * gfx::kBackHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
  for (const char* driver : {"opengl", "opengles2", "software"}) {
    for (int size : {1, 2}) {
      SDL_Window* w = SDL_CreateWindow("bench", 0, 0, gfx::kBackWidth * size, gfx::kBackHeight * size, 0);
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
      SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
      SDL_RendererInfo info{};
      if (!r || SDL_GetRendererInfo(r, &info) != 0 || std::strcmp(info.name, driver) != 0) {
        std::printf("%-10s %dx: not available\n", driver, size);
        if (r) SDL_DestroyRenderer(r);
        if (w) SDL_DestroyWindow(w);
        continue;
      }
      SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, gfx::kBackWidth,
                                         gfx::kBackHeight);
      // As the window surface did it first (clear, then a blended copy), and as it does it now
      // (the opaque frame copied over the whole window, nothing blended).
      for (bool plain : {false, true}) {
        SDL_SetTextureBlendMode(t, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        auto one = [&] {
          SDL_UpdateTexture(t, nullptr, frame.data(), gfx::kBackWidth * 4);
          if (!plain) SDL_RenderClear(r);
          SDL_RenderCopy(r, t, nullptr, nullptr);
          SDL_RenderPresent(r);
          SDL_PumpEvents();
        };
        for (int i = 0; i < 20; ++i) one();
        const double c0 = process_cpu_ms();
        const std::int64_t t0 = gfx::monotonic_ns();
        for (int i = 0; i < reps; ++i) one();
        const double cpu = (process_cpu_ms() - c0) / reps, wall = us_since(t0) / 1e3 / reps;
        std::printf("%-10s window %4dx%-4d %-13s cpu %.2f ms/frame (%.1f %% of a core at 60 Hz), wall %.2f ms/frame\n",
                    driver, gfx::kBackWidth * size, gfx::kBackHeight * size, plain ? "copy" : "clear+blend", cpu,
                    cpu * 6.0, wall);
      }
      SDL_DestroyTexture(t);
      SDL_DestroyRenderer(r);
      SDL_DestroyWindow(w);
    }
  }
  SDL_Quit();
  return 0;
}

}  // namespace bench
