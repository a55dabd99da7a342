#include "audio/mixer.h"
#include "audio/output.h"
#include "platform/settings.h"

namespace audio {

void mix_for_output(std::int16_t* out, std::size_t frames) {
  mix(out, frames);
  const float gain = settings::output_gain();
  if (gain >= 1.0f) return;
  for (std::size_t i = 0; i < frames * kMixChannels; ++i)
    out[i] = static_cast<std::int16_t>(static_cast<float>(out[i]) * gain);
}

}  // namespace audio
