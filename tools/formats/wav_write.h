// RIFF WAVE files: a "fmt " chunk of 16 bytes and a "data" chunk, as the game's sounds, the
// replay runner's mix and the tests' fixtures are written. A long sound can be streamed to the
// file as it is made, with the two sizes set when it is finished.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace formats {

struct WavFormat {
  std::uint16_t format_tag = 1;  // 1: PCM
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
};

// The 44-byte header of a file whose data chunk holds data_bytes.
std::string wav_header(const WavFormat& format, std::uint32_t data_bytes);
// The whole file: header, the data bytes as they are, and a pad byte after an odd data chunk.
std::string wav_bytes(const WavFormat& format, std::string_view data);
bool write_wav(const std::string& path, const WavFormat& format, std::string_view data, std::string* error);

// 16-bit samples written to the file as they come.
class WavStream {
 public:
  // What the format's 32-bit size fields can hold.
  static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
  // Takes over f, a file open for writing that can seek; name is for messages.
  WavStream(std::FILE* f, std::string name, const WavFormat& format);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;
  void append(const std::int16_t* samples, std::size_t count);
  // Sets the sizes and closes the file; false (with the file and the reason in *error) when any
  // write failed, the sound outgrew the format, or the file could not be closed.
  bool finish(std::string* error);

 private:
  std::FILE* f_;
  std::string name_;
  WavFormat format_;
  std::uint64_t data_bytes_ = 0;
  int error_ = 0;  // errno of the first failure
  bool too_long_ = false;
};

}  // namespace formats
