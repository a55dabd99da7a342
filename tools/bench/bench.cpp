// mokurin-bench: what a frame, the start-up, a round's memory and a sound cue cost, measured on
// the real game. Run it from a folder holding data/. Every figure is a median over repeated
// runs; every comparison is measured in the same run, interleaved, so that the load of the
// machine weighs on both sides alike.
//
//   mokurin-bench frames   [REPS]   update + render with drawing recorded only; the frames of a
//                                   round rasterized by our fast path, by the reference path and by
//                                   SDL's software renderer
//   mokurin-bench startup  [REPS]   start-up to the first presented frame against decoding the
//                                   four texture files one after the other
//   mokurin-bench memory            peak resident memory of a headless round (with and without pixels)
//   mokurin-bench audio    [CUES]   the sound device's buffer and the delay from a cue to its first
//                                   sample in the device stream
//   mokurin-bench underrun [SECONDS] the music and a cue a second for SECONDS (600): the longest
//                                   gap between two device buffers and the cost of filling one
//   mokurin-bench present  [N]      CPU per frame of the window surface with each SDL renderer
//                                   (needs a display)
//   mokurin-bench all
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/winmain.h"
#include "audio/dsound.h"
#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "gfx/device.h"
#include "gfx/image_load.h"
#include "gfx/pacer.h"
#include "gfx/raster.h"
#include "platform/backend.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
double us_since(std::int64_t t0) { return static_cast<double>(gfx::monotonic_ns() - t0) / 1e3; }

std::string self_dir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/'));
}

void load_line() {
  double l[3] = {};
  if (getloadavg(l, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", l[0], l[1], l[2]);
}

// --- a round played by script -------------------------------------------------------------

// Enter starts the round, four answers give reveals, the clock runs out and the result sheet
// is shown in full before the title menu returns.
constexpr int kRoundFrames = 4115;
struct KeyEvent {
  int frame, vk;
  bool down;
};
constexpr KeyEvent kRoundKeys[] = {{10, VK_RETURN, true}, {20, VK_RETURN, false}, {260, '1', true}, {262, '1', false},
                                   {300, '2', true},      {302, '2', false},      {340, '3', true}, {342, '3', false},
                                   {380, '4', true},      {382, '4', false}};
void keys_for(int frame) {
  for (const KeyEvent& k : kRoundKeys)
    if (k.frame == frame) backend::hl::set_key(k.vk, k.down);
}

// The frames whose sprites are rasterized: one of each phase of the round.
struct Sample {
  int frame;
  const char* phase;
  std::vector<SpriteDraw> draws;
};

// --- SDL's software renderer drawing the same sprites ----------------------------------------

struct SdlSoftware {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<std::pair<const IDirect3DTexture9*, SDL_Texture*>> textures;

  SdlSoftware() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, gfx::kBackWidth, gfx::kBackHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SdlSoftware() {
    for (auto& t : textures) SDL_DestroyTexture(t.second);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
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
    SDL_SetRenderDrawColor(renderer, (clear >> 16) & 0xFF, (clear >> 8) & 0xFF, clear & 0xFF, 255);
    SDL_RenderClear(renderer);
    for (const SpriteDraw& d : draws) {
      SDL_Texture* t = d.tex ? texture(d.tex) : nullptr;
      if (!t) continue;
      SDL_Rect src{0, 0, d.tex->width(), d.tex->height()};
      if (d.has_src) src = {d.src.left, d.src.top, d.src.right - d.src.left, d.src.bottom - d.src.top};
      if (src.w <= 0 || src.h <= 0) continue;
      SDL_SetTextureColorMod(t, (d.tint >> 16) & 0xFF, (d.tint >> 8) & 0xFF, d.tint & 0xFF);
      SDL_SetTextureAlphaMod(t, static_cast<Uint8>(d.tint >> 24));
      SDL_FRect dst{d.x * d.scale_x, d.y * d.scale_y, static_cast<float>(src.w) * d.scale_x,
                    static_cast<float>(src.h) * d.scale_y};
      SDL_RenderCopyF(renderer, t, &src, &dst);
    }
    SDL_RenderFlush(renderer);
  }
};

// --- frames ---------------------------------------------------------------------------------

int bench_frames(int reps) {
  std::printf("== frames (%d repetitions of each rasterization)\n", reps);
  load_line();
  std::vector<Sample> samples = {{1, "title", {}},    {100, "countdown", {}}, {1000, "play", {}},
                                 {300, "reveal", {}}, {3990, "result", {}},   {4110, "result+sheet", {}}};
  std::vector<double> frame_us;
  frame_us.reserve(kRoundFrames);
  std::int64_t last = 0;
  int code = 0;
  bool ran = false;
  backend::select(backend::Kind::headless);
  backend::hl::set_clock(1);
  backend::hl::set_raster(false);
  keys_for(1);
  backend::hl::on_present([&](int frame) {
    const std::int64_t now = gfx::monotonic_ns();
    if (last) frame_us.push_back(static_cast<double>(now - last) / 1e3);
    for (Sample& s : samples)
      if (s.frame == frame) s.draws = lpD3DDevice->frame_draws();
    keys_for(frame + 1);
    last = gfx::monotonic_ns();
    if (frame >= kRoundFrames) {
      backend::hl::request_close();
      ran = true;
      // The textures are still alive: rasterize the captured frames now, interleaved.
      SdlSoftware sdl;
      if (!sdl.renderer) {
        std::fprintf(stderr, "mokurin-bench: no SDL software renderer: %s\n", SDL_GetError());
        code = 1;
        return;
      }
      std::vector<std::uint32_t> fb(static_cast<size_t>(gfx::kBackWidth) * gfx::kBackHeight);
      for (Sample& s : samples) sdl.draw(0xFF0000FF, s.draws);  // textures made before timing
      std::printf("%-13s %7s %11s %11s %11s %10s %10s\n", "frame", "sprites", "fast us", "reference us", "SDL sw us",
                  "fast/SDL", "ref/SDL");
      std::vector<double> all_fast, all_ref, all_sdl;
      for (Sample& s : samples) {
        std::vector<double> fast, ref, soft, ratio;
        for (int r = 0; r < reps; ++r) {
          std::int64_t t0 = gfx::monotonic_ns();
          gfx::rasterize(0xFF0000FF, s.draws.data(), s.draws.size(), fb.data());
          fast.push_back(us_since(t0));
          t0 = gfx::monotonic_ns();
          gfx::rasterize_reference(0xFF0000FF, s.draws.data(), s.draws.size(), fb.data());
          ref.push_back(us_since(t0));
          t0 = gfx::monotonic_ns();
          sdl.draw(0xFF0000FF, s.draws);
          soft.push_back(us_since(t0));
        }
        const double f = median(fast), rf = median(ref), sw = median(soft);
        all_fast.push_back(f);
        all_ref.push_back(rf);
        all_sdl.push_back(sw);
        std::printf("%-13s %7zu %11.0f %11.0f %11.0f %10.3f %10.3f\n", s.phase, s.draws.size(), f, rf, sw, f / sw,
                    rf / sw);
      }
      double sf = 0, sr = 0, ss = 0;
      for (size_t i = 0; i < all_fast.size(); ++i) {
        sf += all_fast[i];
        sr += all_ref[i];
        ss += all_sdl[i];
      }
      std::printf("%-13s %7s %11.0f %11.0f %11.0f %10.3f %10.3f   (sum of the frames above)\n", "round", "", sf, sr, ss,
                  sf / ss, sr / ss);
    }
  });
  const int game = WinMain(nullptr, nullptr, nullptr, 1);
  backend::hl::on_present(nullptr);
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

// --- start-up -------------------------------------------------------------------------------

// One start-up in this process: from entering WinMain to the first frame presented (and
// rasterized), in microseconds on standard output.
int startup_once() {
  backend::select(backend::Kind::headless);
  backend::hl::set_raster(true);
  const std::int64_t t0 = gfx::monotonic_ns();
  double first = -1;
  backend::hl::on_present([&](int frame) {
    if (frame == 1) {
      first = us_since(t0);
      backend::hl::request_close();
    }
  });
  WinMain(nullptr, nullptr, nullptr, 1);
  std::printf("%.0f\n", first);
  return first < 0 ? 1 : 0;
}

double run_child_us(const std::string& exe, const char* mode) {
  std::string cmd = "'" + exe + "' " + mode + " 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double v = -1;
  if (std::fscanf(p, "%lf", &v) != 1) v = -1;
  pclose(p);
  return v;
}

double decode_serial_us() {
  static const char* const files[] = {"data/Mokurin02.png", "data/Mokurin03.png", "data/data01.bmp",
                                      "data/Background.png"};
  static const int sides[] = {2048, 2048, 1024, 1024};
  const std::int64_t t0 = gfx::monotonic_ns();
  for (int i = 0; i < 4; ++i) {
    gfx::Image img;
    std::string error;
    if (!gfx::decode_image(files[i], sides[i], sides[i], &img, &error)) {
      std::fprintf(stderr, "mokurin-bench: %s\n", error.c_str());
      return -1;
    }
  }
  return us_since(t0);
}

int bench_startup(int reps) {
  std::printf("== start-up (%d runs, each in a fresh process, interleaved with serial decoding)\n", reps);
  load_line();
  const std::string exe = self_dir() + "/mokurin-bench";
  SDL_Init(0);
  std::vector<double> start, decode, ratio;
  for (int r = 0; r < reps; ++r) {
    const double s = run_child_us(exe, "startup-once");
    const double d = decode_serial_us();
    if (s < 0 || d < 0) {
      std::fprintf(stderr, "mokurin-bench: start-up run failed; is data/ here?\n");
      return 1;
    }
    start.push_back(s);
    decode.push_back(d);
    ratio.push_back(s / d);
  }
  const double ms = median(start) / 1e3, md = median(decode) / 1e3;
  std::printf("start-up to first presented frame: median %.1f ms (min %.1f)\n", ms,
              *std::min_element(start.begin(), start.end()) / 1e3);
  std::printf("serial decoding of the four texture files: median %.1f ms (min %.1f)\n", md,
              *std::min_element(decode.begin(), decode.end()) / 1e3);
  std::printf(
      "start-up / serial decoding: median of per-run ratios %.3f; target start-up <= 0.8 x %.1f + 15 = %.1f ms\n",
      median(ratio), md, 0.8 * md + 15.0);
  return 0;
}

// --- memory ---------------------------------------------------------------------------------

int bench_memory() {
  std::printf("== memory\n");
  const std::string replay = self_dir() + "/mokurin-replay";
  const std::string keys = "/tmp/mokurin-bench-keys-" + std::to_string(getpid()) + ".txt";
  if (std::FILE* f = std::fopen(keys.c_str(), "w")) {
    for (const KeyEvent& k : kRoundKeys) {
      const char* name = k.vk == VK_RETURN ? "Enter" : nullptr;
      char digit[2] = {static_cast<char>(k.vk), 0};
      std::fprintf(f, "%d %s %s\n", k.frame, name ? name : digit, k.down ? "down" : "up");
    }
    std::fclose(f);
  }
  int code = 0;
  for (bool raster : {false, true}) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string frames = std::to_string(kRoundFrames);
      std::freopen("/dev/null", "w", stderr);
      if (raster)
        execl(replay.c_str(), replay.c_str(), "--frames", frames.c_str(), "--keys", keys.c_str(), "--raster",
              static_cast<char*>(nullptr));
      else
        execl(replay.c_str(), replay.c_str(), "--frames", frames.c_str(), "--keys", keys.c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "mokurin-bench: %s failed\n", replay.c_str());
      code = 1;
      continue;
    }
    std::printf("peak resident memory of a headless round%s: %.1f MiB\n", raster ? " rasterizing every frame" : "",
                static_cast<double>(u.ru_maxrss) / 1024.0);
  }
  std::remove(keys.c_str());
  return code;
}

// --- audio ---------------------------------------------------------------------------------

// The sound layer opens its device through SDL_OpenAudioDevice; this program's own definition
// of it stands between SDL and the layer's callback, so that the device stream can be watched
// from outside: the time each buffer is filled and where a cue's first sample lands in it.
std::atomic<std::int64_t> g_armed_at{0};      // when the cue was asked for; 0 when not watching
std::atomic<std::int64_t> g_first_sample{0};  // stream time of the cue's first sample
SDL_AudioCallback g_layer_callback = nullptr;
void* g_layer_userdata = nullptr;
int g_rate = 44100, g_channels = 2;

// Gaps between two buffer fills and the time the sound layer takes to fill one (nanoseconds).
std::atomic<bool> g_watch_gaps{false};
std::vector<std::int64_t> g_gaps, g_fill_costs, g_fill_cpu;  // written by the audio thread while watching
std::int64_t g_last_fill = 0;

void watch_stream(void*, Uint8* stream, int len) {
  const std::int64_t filled = gfx::monotonic_ns();
  const std::int64_t cpu = gfx::thread_cpu_ns();
  g_layer_callback(g_layer_userdata, stream, len);
  if (g_watch_gaps.load()) {
    if (g_last_fill != 0 && g_gaps.size() < g_gaps.capacity()) {
      g_gaps.push_back(filled - g_last_fill);
      g_fill_costs.push_back(gfx::monotonic_ns() - filled);
      g_fill_cpu.push_back(gfx::thread_cpu_ns() - cpu);
    }
    g_last_fill = filled;
  }
  if (g_armed_at.load() == 0 || g_first_sample.load() != 0) return;
  const auto* pcm = reinterpret_cast<const std::int16_t*>(stream);
  const int samples = len / 2;
  for (int i = 0; i < samples; ++i)
    if (pcm[i] != 0) {
      // The buffer is handed over when it is filled; sample i plays i frames into it.
      const std::int64_t into = static_cast<std::int64_t>(i / g_channels) * 1'000'000'000 / g_rate;
      g_first_sample.store(filled + into);
      return;
    }
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  if (!real || !desired) return 0;
  SDL_AudioSpec wanted = *desired;
  g_layer_callback = wanted.callback;
  g_layer_userdata = wanted.userdata;
  g_rate = wanted.freq;
  g_channels = wanted.channels;
  if (g_layer_callback) {
    wanted.callback = watch_stream;
    wanted.userdata = nullptr;
  }
  return real(device, iscapture, &wanted, obtained, allowed_changes);
}

namespace {

// With no sound card here, SDL's dummy driver plays the device: it takes one buffer every
// buffer's time, as a card does. Set SDL_AUDIODRIVER to measure a real one.
const char* audio_driver() {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  return std::getenv("SDL_AUDIODRIVER");
}

// The game's sound set up and loaded on the real device; the device buffer's length in sample
// frames, or 0 when there is no device.
int open_game_sound() {
  backend::select(backend::Kind::real);
  if (SDL_Init(0) != 0) return 0;
  SoundSetUp(nullptr);
  if (!lpDSound) {
    std::fprintf(stderr, "mokurin-bench: no sound device\n");
    return 0;
  }
  SoundLoad();
  return lpDSound->output_frames();
}

int bench_audio(int reps) {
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

// A card with the usual queue of two periods runs dry when the next buffer comes more than two
// buffers' time after the last one. With no card here the dummy driver asks for a buffer every
// buffer's time, so a longer gap is time the audio thread was held off: that is the underrun a
// card would have had. The fill cost is what the sound layer itself adds.
int bench_underrun(int seconds) {
  std::printf("== audio underruns (SDL driver %s, music and a cue a second for %d s)\n", audio_driver(), seconds);
  load_line();
  const int frames = open_game_sound();
  if (frames == 0) return 1;
  const double buffer_ms = frames * 1000.0 / g_rate;
  const std::size_t expected = static_cast<std::size_t>(seconds * 1000.0 / buffer_ms * 2) + 1000;
  g_gaps.reserve(expected);
  g_fill_costs.reserve(expected);
  g_fill_cpu.reserve(expected);
  // A thread that does nothing but wake every buffer's time on an absolute schedule, in the same
  // minutes: how often the machine holds a thread off for more than a buffer, with no sound at all.
  std::atomic<bool> sleeper_on{true};
  std::int64_t sleeper_late = 0, sleeper_wakes = 0, sleeper_max = 0;
  const std::int64_t period = static_cast<std::int64_t>(buffer_ms * 1e6);
  std::thread sleeper([&] {
    std::int64_t due = gfx::monotonic_ns() + period;
    while (sleeper_on.load()) {
      const timespec at{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      const std::int64_t late = gfx::monotonic_ns() - due;
      ++sleeper_wakes;
      sleeper_max = std::max(sleeper_max, late);
      if (late > period) ++sleeper_late;
      due += period;
      while (due < gfx::monotonic_ns()) due += period;
    }
  });
  g_watch_gaps.store(true);
  const Cue cues[] = {Cue::tick, Cue::correct, Cue::wrong, Cue::menu};
  for (int s = 0; s < seconds * 60; ++s) {
    MusicKeepAlive();  // once a frame, as the game does
    if (s % 60 == 0) PlayCue(cues[(s / 60) % 4]);
    const timespec frame{0, 16'666'667};
    nanosleep(&frame, nullptr);
  }
  g_watch_gaps.store(false);
  sleeper_on.store(false);
  sleeper.join();
  SoundRelease();
  if (g_gaps.empty()) {
    std::fprintf(stderr, "mokurin-bench: the device never asked for sound\n");
    return 1;
  }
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
      static_cast<long long>(sleeper_late), static_cast<long long>(sleeper_wakes),
      static_cast<double>(sleeper_max) / 1e6);
  std::printf("filling a buffer, wall: median %.1f us, p99.9 %.1f us, max %.1f us (one buffer = %.0f us)\n",
              cost_us[cost_us.size() / 2], cost_us[cost_us.size() * 999 / 1000], cost_us.back(), buffer_ms * 1e3);
  // Wall time far above CPU time is time the thread was not running, not work of the mixer.
  std::printf("filling a buffer, CPU of the audio thread: median %.1f us, p99.9 %.1f us, max %.1f us\n",
              cpu_us[cpu_us.size() / 2], cpu_us[cpu_us.size() * 999 / 1000], cpu_us.back());
  return 0;
}

// --- window surface -------------------------------------------------------------------------

double process_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// What one frame's upload, stretch and present cost with each SDL renderer, in CPU time of the
// whole process (a software GL driver draws on threads of its own), frames back to back.
int bench_present(int reps) {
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

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "all";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
  if (mode == "startup-once") return startup_once();
  if (mode == "frames") return bench_frames(reps ? reps : 30);
  if (mode == "startup") return bench_startup(reps ? reps : 15);
  if (mode == "memory") return bench_memory();
  if (mode == "audio") return bench_audio(reps ? reps : 20);
  if (mode == "present") return bench_present(reps ? reps : 300);
  if (mode == "underrun") return bench_underrun(reps ? reps : 600);
  if (mode == "all") {
    // Each part in its own process: the game's state lives in globals.
    const std::string exe = self_dir() + "/mokurin-bench";
    int code = 0;
    for (const char* m : {"frames", "startup", "memory", "audio"})
      code |= std::system(("'" + exe + "' " + m).c_str()) != 0;
    return code;
  }
  std::fprintf(stderr, "usage: mokurin-bench [frames|startup|memory|audio|underrun|present|all] [REPS]\n");
  return 2;
}
