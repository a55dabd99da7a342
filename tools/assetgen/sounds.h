// The game's music and sound effects, synthesized: a seamless music loop and six short effects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Sound {
  const char* name;  // the game's name of the file (platform/data_files.h)
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::vector<std::uint8_t> data;  // PCM bytes as they go into the "data" chunk
  double seconds() const { return static_cast<double>(data.size()) / (channels * (bits / 8)) / rate; }
};

// The music's loop length in seconds.
constexpr double kMusicSeconds = 32.0;

std::vector<Sound> sounds();
bool write_wav(const std::string& path, const Sound& s, std::string* error);

}  // namespace assetgen
