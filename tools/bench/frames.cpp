// Frames: update + render with drawing recorded only, over a whole round; then the sprites of
// one frame of each phase rasterized by our fast path, by the reference path and by SDL's
// software renderer, interleaved.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "app/winmain.h"
#include "gfx/device.h"
#include "gfx/pacer.h"
#include "gfx/raster.h"
#include "platform/backend.h"
#include "tools/bench/common.h"

namespace bench {
namespace {

// The frames whose sprites are rasterized: one of each phase of the round.
struct Sample {
  int frame;
  const char* phase;
  // Filled by the present callback with the draws recorded for that frame, and empty until the
  // round reaches it.
  std::vector<SpriteDraw> draws;
};

// SDL's software renderer drawing the same sprites.
struct SdlSoftware {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Each game texture is uploaded once and then reused, found by pointer with a linear scan.
  std::vector<std::pair<const IDirect3DTexture9*, SDL_Texture*>> textures;

  SdlSoftware() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, gfx::kBackWidth, gfx::kBackHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves renderer null, which rasterize_samples checks before drawing.
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SdlSoftware() {
    for (auto& t : textures) SDL_DestroyTexture(t.second);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // If creation fails, nothing is cached and null is returned, so that sprite is skipped and the
  // upload is retried on its next draw.
  SDL_Texture* texture(const IDirect3DTexture9* t) {
    for (auto& e : textures)
      if (e.first == t) return e.second;
    SDL_Texture* s =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
    if (!s) return nullptr;
    SDL_UpdateTexture(s, nullptr, t->texels(), t->width() * 4);
    SDL_SetTextureBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(s, SDL_ScaleModeLinear);
    textures.emplace_back(t, s);
    return s;
  }
  void draw(std::uint32_t clear, const std::vector<SpriteDraw>& draws) {
    // The clear colour is read as 0xRRGGBB from its low 24 bits, with alpha forced opaque.
    SDL_SetRenderDrawColor(renderer, (clear >> 16) & 0xFF, (clear >> 8) & 0xFF, clear & 0xFF, 255);
    SDL_RenderClear(renderer);
    for (const SpriteDraw& d : draws) {
      SDL_Texture* t = d.tex ? texture(d.tex) : nullptr;
      if (!t) continue;
      SDL_Rect src{0, 0, d.tex->width(), d.tex->height()};
      // Converts left/top/right/bottom to x/y/width/height; an empty or inverted rectangle is
      // skipped below.
      if (d.has_src) src = {d.src.left, d.src.top, d.src.right - d.src.left, d.src.bottom - d.src.top};
      if (src.w <= 0 || src.h <= 0) continue;
      // The top byte of the tint becomes alpha and the rest becomes colour modulation, so
      // 0x80FFFFFF draws at about half opacity with unchanged colour.
      SDL_SetTextureColorMod(t, (d.tint >> 16) & 0xFF, (d.tint >> 8) & 0xFF, d.tint & 0xFF);
      SDL_SetTextureAlphaMod(t, static_cast<Uint8>(d.tint >> 24));
      // Both position and size are scaled, so the origin moves with the scale as well as the
      // extent.
      SDL_FRect dst{d.x * d.scale_x, d.y * d.scale_y, static_cast<float>(src.w) * d.scale_x,
                    static_cast<float>(src.h) * d.scale_y};
      SDL_RenderCopyF(renderer, t, &src, &dst);
    }
    // Flushing forces the batched copies to be drawn inside the timed span.
    SDL_RenderFlush(renderer);
  }
};

// Rasterizes each sample REPS times by each path, interleaved, and prints the medians. The
// textures must still be alive.
int rasterize_samples(std::vector<Sample>& samples, int reps) {
  SdlSoftware sdl;
  if (!sdl.renderer) {
    std::fprintf(stderr, "mokurin-bench: no SDL software renderer: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<std::uint32_t> fb(static_cast<size_t>(gfx::kBackWidth) * gfx::kBackHeight);
  for (Sample& s : samples) sdl.draw(gfx::kClearColour, s.draws);  // textures made before timing
  std::printf("%-13s %7s %11s %11s %11s %10s %10s\n", "frame", "sprites", "fast us", "reference us", "SDL sw us",
              "fast/SDL", "ref/SDL");
  double sf = 0, sr = 0, ss = 0;
  for (Sample& s : samples) {
    std::vector<double> fast, ref, soft;
    // All three paths are timed back to back in each repetition, so changes in machine load affect
    // them alike.
    for (int r = 0; r < reps; ++r) {
      std::int64_t t0 = gfx::monotonic_ns();
      // The fast and reference paths overwrite the same buffer, whose pixels are never read.
      gfx::rasterize(gfx::kClearColour, s.draws.data(), s.draws.size(), fb.data());
      fast.push_back(us_since(t0));
      t0 = gfx::monotonic_ns();
      gfx::rasterize_reference(gfx::kClearColour, s.draws.data(), s.draws.size(), fb.data());
      ref.push_back(us_since(t0));
      t0 = gfx::monotonic_ns();
      sdl.draw(gfx::kClearColour, s.draws);
      soft.push_back(us_since(t0));
    }
    // The ratios divide by the SDL median, so a value below 1 means faster than SDL's renderer.
    const double f = median(fast), rf = median(ref), sw = median(soft);
    sf += f;
    sr += rf;
    ss += sw;
    std::printf("%-13s %7zu %11.0f %11.0f %11.0f %10.3f %10.3f\n", s.phase, s.draws.size(), f, rf, sw, f / sw, rf / sw);
  }
  // Dividing the sums rather than averaging the ratios makes frames with more sprites weigh more.
  std::printf("%-13s %7s %11.0f %11.0f %11.0f %10.3f %10.3f   (sum of the frames above)\n", "round", "", sf, sr, ss,
              sf / ss, sr / ss);
  return 0;
}

}  // namespace

int measure_frames(int reps) {
  std::printf("== frames (%d repetitions of each rasterization)\n", reps);
  load_line();
  // Matching in the callback is by frame number, so the list order only sets the printed row
  // order.
  std::vector<Sample> samples = {{1, "title", {}},    {100, "countdown", {}}, {1000, "play", {}},
                                 {300, "reveal", {}}, {3990, "result", {}},   {4110, "result+sheet", {}}};
  std::vector<double> frame_us;
  frame_us.reserve(kRoundFrames);
  // Zero means no present has happened yet, so the first call records no interval.
  std::int64_t last = 0;
  int code = 0;
  bool ran = false;
  backend::select(backend::Kind::headless);
  backend::headless::set_clock(1);
  // With rasterizing off, frames only record their draws, which is what the per-frame timing
  // measures.
  backend::headless::set_raster(false);
  // Frame 1's keys go in before the game starts; each later frame's keys are fed after the
  // previous frame presents.
  keys_for(1);
  backend::headless::on_present([&](int frame) {
    const std::int64_t now = gfx::monotonic_ns();
    // Intervals run from the end of the last callback to the start of this one, which keeps
    // capturing and key feeding out of the timing.
    if (last) frame_us.push_back(static_cast<double>(now - last) / 1e3);
    for (Sample& s : samples)
      if (s.frame == frame) s.draws = lpD3DDevice->frame_draws();
    keys_for(frame + 1);
    last = gfx::monotonic_ns();
    // At the final frame the close is requested and the samples are rasterized at once, while the
    // textures their draws point at still exist.
    if (frame >= kRoundFrames) {
      backend::headless::request_close();
      ran = true;
      code = rasterize_samples(samples, reps);
    }
  });
  // Runs the game synchronously; it returns after the close request or when the game quits on its
  // own.
  const int game = WinMain(nullptr, nullptr, nullptr, 1);
  // Cleared because the callback captures locals of this function by reference.
  backend::headless::on_present(nullptr);
  // ran stays false if the game stopped before the final frame, for example when its data is
  // missing.
  if (!ran) {
    std::fprintf(stderr, "mokurin-bench: the round ended early (exit %d); is data/ here?\n", game);
    return 1;
  }
  // Frame 1 carries start-up and a stray first interval; the rest are steady frames.
  std::printf(
      "recorded-only frame (update + render + present, no pixels) over %zu frames: median %.2f us, p95 %.2f "
      "us, p99 %.2f us\n",
      frame_us.size(), median(frame_us), percentile(frame_us, 0.95), percentile(frame_us, 0.99));
  return code;
}

}  // namespace bench
