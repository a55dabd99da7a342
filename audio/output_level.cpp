/*
 * Applies the player's output gain to the mixed samples on their way to a device, and picks the
 * sound output row for the running backend.
 */
#include "audio/mixer.h"
#include "audio/output.h"
#include "platform/backend.h"
#include "platform/settings.h"

namespace audio {

void mix_for_output(std::int16_t* out, std::size_t frames) {
  mix(out, frames);
  const float gain = settings::output_gain();
  // Full level or above leaves the mix untouched; lower gains scale each sample, truncating toward
  // zero.
  if (gain >= 1.0f) return;
  for (std::size_t i = 0; i < frames * kMixChannels; ++i)
    out[i] = static_cast<std::int16_t>(static_cast<float>(out[i]) * gain);
}

const SoundOutput& sound_output() {
  static constexpr SoundOutput kReal{[](Output** out) { return (*out = open_output()) != nullptr; }};
  static constexpr SoundOutput kHeadless{[](Output** out) {
    *out = nullptr;
    return true;
  }};
  return backend::kind() == backend::Kind::headless ? kHeadless : kReal;
}

}  // namespace audio
