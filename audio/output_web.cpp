// The browser's audio device: Web Audio at the mixer's rate. An AudioWorklet plays what the page
// mixes ahead, a little at every animation frame, keeping a lead of about 40 ms; where there is no
// AudioWorklet a ScriptProcessor pulls from the mixer itself. The context starts suspended, as
// browsers want, and resumes at the player's first key, click or tap (see web/page.js).
#include "audio/output_web.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "audio/mixer.h"
#include "audio/output.h"

namespace audio {

struct Output {
  std::vector<std::int16_t> buffer;
};

namespace {
constexpr int kLeadFrames = static_cast<int>(kMixRate) * 40 / 1000;
Output* g_out = nullptr;
}  // namespace

Output* open_output() {
  const int ok = EM_ASM_INT(
      {
        if (!Module.openAudio) return 0;
        return Module.openAudio($0, $1) ? 1 : 0;
      },
      kMixRate, kLeadFrames);
  if (!ok) {
    EM_ASM({ console.warn('mokurin: no Web Audio: the game runs silent'); });
    return nullptr;
  }
  g_out = new Output;
  return g_out;
}

void close_output(Output* out) {
  if (!out) return;
  EM_ASM({
    if (Module.closeAudio) Module.closeAudio();
  });
  if (g_out == out) g_out = nullptr;
  delete out;
}

int output_frames(const Output* out) { return out ? kLeadFrames : 0; }

void pump_web_output() {
  if (!g_out) return;
  EM_ASM({
    if (Module.pumpAudio) Module.pumpAudio();
  });
}

}  // namespace audio

// Mixes frames stereo sample frames for the page's audio code; the samples stay valid until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* mokurin_audio_mix(int frames) {
  if (!audio::g_out || frames <= 0) return nullptr;
  auto& b = audio::g_out->buffer;
  b.resize(static_cast<std::size_t>(frames) * audio::kMixChannels);
  audio::mix_for_output(b.data(), static_cast<std::size_t>(frames));
  return b.data();
}
