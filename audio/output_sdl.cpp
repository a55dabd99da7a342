#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "audio/mixer.h"
#include "audio/output.h"
#include "platform/ending.h"

namespace audio {

struct Output {
  SDL_AudioDeviceID device = 0;
  int frames = 0;
};

namespace {
SDL_AudioDeviceID g_device = 0;

// When the game must end without its release, the device's thread is held out of the mixer first:
// nothing the mixer uses may go away while it still runs.
void hold_device() { SDL_LockAudioDevice(g_device); }

void pull(void*, Uint8* stream, int len) {
  mix_for_output(reinterpret_cast<std::int16_t*>(stream),
                 static_cast<std::size_t>(len) / sizeof(std::int16_t) / kMixChannels);
}
}  // namespace

Output* open_output() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "mokurin: no audio (%s): the game runs silent\n", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kMixRate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kMixChannels);
  want.samples = 512;  // low latency, so a cue sounds within the frame it was asked for
  want.callback = pull;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device really runs at; only the buffer size may change.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (dev == 0) {
    std::fprintf(stderr, "mokurin: no audio device (%s): the game runs silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto* out = new Output{dev, have.samples};
  g_device = dev;
  ending::add_stopper(hold_device);
  SDL_PauseAudioDevice(dev, 0);
  return out;
}

void close_output(Output* out) {
  if (!out) return;
  ending::remove_stopper(hold_device);
  SDL_CloseAudioDevice(out->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  delete out;
}

int output_frames(const Output* out) { return out ? out->frames : 0; }

}  // namespace audio
