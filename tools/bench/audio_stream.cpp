/*
 * Watches the sound device's stream from outside the sound layer. The SDL_OpenAudioDevice below
 * records the layer's callback, rate and channels, puts watch_stream in its place and passes the
 * call on to the next definition. On the audio thread, watch_stream fills the buffer through the
 * layer and then notes fill gaps and costs. While a cue is armed, it also notes the stream time of
 * the first non-zero sample. The driver must be chosen before open_game_sound.
 */
#include "tools/bench/audio_stream.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "audio/dsound.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "gfx/pacer.h"
#include "platform/backend.h"

namespace bench {

// These defaults hold only until the device is opened; then they come from the requested spec.
int g_rate = audio::kMixRate, g_channels = audio::kMixChannels;
std::atomic<std::int64_t> g_armed_at{0};
std::atomic<std::int64_t> g_first_sample{0};
std::atomic<bool> g_watch_gaps{false};
std::vector<std::int64_t> g_gaps, g_fill_costs, g_fill_cpu;

namespace {

SDL_AudioCallback g_layer_callback = nullptr;
void* g_layer_userdata = nullptr;
std::int64_t g_last_fill = 0;

void watch_stream(void*, Uint8* stream, int len) {
  const std::int64_t filled = gfx::monotonic_ns();
  const std::int64_t cpu = gfx::thread_cpu_ns();
  g_layer_callback(g_layer_userdata, stream, len);
  if (g_watch_gaps.load()) {
    // The capacity check keeps push_back from reallocating on the audio thread, so the vectors
    // must be reserved first or nothing is kept. The first fill only sets g_last_fill.
    if (g_last_fill != 0 && g_gaps.size() < g_gaps.capacity()) {
      g_gaps.push_back(filled - g_last_fill);
      g_fill_costs.push_back(gfx::monotonic_ns() - filled);
      g_fill_cpu.push_back(gfx::thread_cpu_ns() - cpu);
    }
    g_last_fill = filled;
  }
  if (g_armed_at.load() == 0 || g_first_sample.load() != 0) return;
  const auto* pcm = reinterpret_cast<const std::int16_t*>(stream);
  // The stream is read as 16-bit samples. For stereo at 44100 Hz, i = 882 is frame 441, which is
  // 10 ms into the buffer.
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
}  // namespace bench

// The sound layer opens its device through SDL_OpenAudioDevice; this definition of it stands
// between SDL and the layer's callback.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  // RTLD_NEXT skips this definition and finds SDL's; being static, it is looked up once.
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  if (!real || !desired) return 0;
  SDL_AudioSpec wanted = *desired;
  bench::g_layer_callback = wanted.callback;
  bench::g_layer_userdata = wanted.userdata;
  bench::g_rate = wanted.freq;
  bench::g_channels = wanted.channels;
  if (bench::g_layer_callback) {
    wanted.callback = bench::watch_stream;
    // The layer's userdata is kept in a global instead.
    wanted.userdata = nullptr;
  }
  return real(device, iscapture, &wanted, obtained, allowed_changes);
}

namespace bench {

const char* audio_driver() {
  // This must run before SDL opens audio, and leaves a driver already set untouched.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  return std::getenv("SDL_AUDIODRIVER");
}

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

}  // namespace bench
