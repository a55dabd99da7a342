/*
 * Keeps a shared list of voices and sums the playing ones into 16-bit stereo under one mutex,
 * which also covers the scratch sums and the position and flags that mix changes on each voice. A
 * mix call adds every playing voice into 32-bit sums, looping or stopping each at its end, then
 * clamps the sums into the output.
 */
#include "audio/mixer.h"

#include <algorithm>

namespace audio {
namespace {
std::vector<Voice*>& voices() {
  // Holds pointers only: a voice must be removed before it is destroyed, since mix reads every one
  // listed.
  static std::vector<Voice*> v;
  return v;
}
std::vector<std::int32_t>& scratch() {
  static std::vector<std::int32_t> s;
  return s;
}
}  // namespace

std::mutex& mixer_lock() {
  static std::mutex m;
  return m;
}

void add_voice(Voice* v) {
  std::lock_guard<std::mutex> g(mixer_lock());
  voices().push_back(v);
}

void remove_voice(Voice* v) {
  std::lock_guard<std::mutex> g(mixer_lock());
  auto& all = voices();
  all.erase(std::remove(all.begin(), all.end(), v), all.end());
}

void mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> g(mixer_lock());
  std::vector<std::int32_t>& acc = scratch();
  acc.assign(frames * kMixChannels, 0);
  for (Voice* v : voices()) {
    if (!v->playing) continue;
    const Pcm* pcm = v->data ? v->data->pcm.get() : nullptr;
    const std::size_t len = pcm ? pcm->size() / kMixChannels : 0;
    if (len == 0) {
      v->playing = false;
      continue;
    }
    if (v->pos >= len) v->pos = 0;
    std::size_t done = 0;
    while (done < frames && v->playing) {
      // Example: 735 frames asked of a 500-frame sound at pos 400 gives 100 frames, then a looping
      // voice wraps and adds 500, then 135.
      const std::size_t n = std::min(frames - done, len - v->pos);
      const std::int16_t* src = pcm->data() + v->pos * kMixChannels;
      std::int32_t* dst = acc.data() + done * kMixChannels;
      for (std::size_t i = 0; i < n * kMixChannels; ++i) dst[i] += src[i];
      done += n;
      v->pos += n;
      if (v->pos == len) {
        // At its end a voice loops, or stops ready to sound again from the start.
        v->pos = 0;
        v->playing = v->looping;
      }
    }
  }
  for (std::size_t i = 0; i < acc.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(acc[i], -32768, 32767));
}

}  // namespace audio
