// Writes 16-bit stereo PCM at 44 100 Hz as a WAV file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace replay {
bool write_wav(const std::string& path, const std::vector<std::int16_t>& stereo, std::string* error);
}
