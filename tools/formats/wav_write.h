// RIFF WAVE files: a "fmt " chunk of 16 bytes and a "data" chunk, as the game's sounds, the
// replay runner's mix and the tests' fixtures are written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

struct WavFormat {
  std::uint16_t format_tag = 1;  // 1: PCM
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
};

// The whole file: header, the data bytes as they are, and a pad byte after an odd data chunk.
std::string wav_bytes(const WavFormat& format, std::string_view data);
bool write_wav(const std::string& path, const WavFormat& format, std::string_view data, std::string* error);

}  // namespace formats
