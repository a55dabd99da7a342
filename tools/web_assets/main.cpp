// mokurin-web-assets DATA_DIR OUT_DIR: the browser's own encodings of generated files, made at
// build time beside build-web/ (the desktop keeps reading data/ as it is):
//   OUT_DIR/icon-192.png, icon-512.png   the game's icon drawn at the web app manifest's sizes
//   OUT_DIR/BGM.WAV                       the music at 22 050 Hz mono, a quarter of the bytes; the
//                                         game's band-limited resampler lifts it back to 44 100 Hz
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "speex_resampler.h"
#include "tools/assetgen/ui_art.h"
#include "tools/formats/png_write.h"
#include "tools/formats/wav_write.h"

namespace {

constexpr std::uint32_t kWebMusicRate = 22050;
constexpr int kResamplerQuality = 10;  // the best: the music is made once per build

std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The generated music: 44 100 Hz, 16-bit stereo PCM; its samples, mixed down to mono.
std::vector<std::int16_t> read_music_mono(const std::string& path, std::uint32_t* rate) {
  std::ifstream in(path, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
    throw std::runtime_error(path + ": not a WAV file");
  std::size_t at = 12, channels = 0, bits = 0;
  while (at + 8 <= s.size()) {
    const std::string id = s.substr(at, 4);
    const std::size_t size = le(s, at + 4, 4), body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= s.size()) {
      channels = le(s, body + 2, 2);
      *rate = le(s, body + 4, 4);
      bits = le(s, body + 14, 2);
    } else if (id == "data") {
      if (channels != 2 || bits != 16) throw std::runtime_error(path + ": not 16-bit stereo");
      const std::size_t frames = std::min(size, s.size() - body) / 4;
      std::vector<std::int16_t> mono(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        const int l = static_cast<std::int16_t>(le(s, body + 4 * i, 2));
        const int r = static_cast<std::int16_t>(le(s, body + 4 * i + 2, 2));
        mono[i] = static_cast<std::int16_t>((l + r) / 2);
      }
      return mono;
    }
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + ": no samples");
}

void write_music(const std::string& in_path, const std::string& out_path) {
  std::uint32_t rate = 0;
  const std::vector<std::int16_t> mono = read_music_mono(in_path, &rate);
  int err = 0;
  SpeexResamplerState* st = speex_resampler_init(1, rate, kWebMusicRate, kResamplerQuality, &err);
  if (!st) throw std::runtime_error("resampler: " + std::to_string(err));
  speex_resampler_skip_zeros(st);
  // The music loops: its start follows its end into the filter, so the loop stays seamless and
  // exactly as long as before.
  const std::size_t want = mono.size() * kWebMusicRate / rate;
  std::vector<std::int16_t> in = mono;
  in.insert(in.end(), mono.begin(),
            mono.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(mono.size(), 1024)));
  std::vector<std::int16_t> out(want + 1024);
  spx_uint32_t in_len = static_cast<spx_uint32_t>(in.size()), out_len = static_cast<spx_uint32_t>(out.size());
  speex_resampler_process_int(st, 0, in.data(), &in_len, out.data(), &out_len);
  speex_resampler_destroy(st);
  if (out_len < want) throw std::runtime_error("resampler gave too few samples");
  out.resize(want);
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(std::int16_t));
  if (!formats::write_wav(out_path, {1, 1, kWebMusicRate, 16}, bytes, &error)) throw std::runtime_error(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path data(argv[1]), out(argv[2]);
    std::filesystem::create_directories(out);
    for (int size : {192, 512}) {
      const assetgen::Image icon = assetgen::icon(size);
      std::string error;
      const std::string path = (out / ("icon-" + std::to_string(size) + ".png")).string();
      if (!formats::write_png(path, icon.px.data(), size, size, true, &error)) throw std::runtime_error(error);
    }
    write_music((data / "BGM.WAV").string(), (out / "BGM.WAV").string());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mokurin-web-assets: %s\n", e.what());
    return 1;
  }
}
