#include "tools/formats/wav_write.h"

#include "tools/formats/file_write.h"

namespace formats {
namespace {
void put16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
}  // namespace

std::string wav_bytes(const WavFormat& f, std::string_view data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  const auto align = static_cast<std::uint16_t>(f.channels * f.bits / 8);
  std::string b;
  b.reserve(44 + data.size() + 1);
  b += "RIFF";
  put32(b, 4 + (8 + 16) + (8 + size + (size & 1)));
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, f.format_tag);
  put16(b, f.channels);
  put32(b, f.rate);
  put32(b, f.rate * align);
  put16(b, align);
  put16(b, f.bits);
  b += "data";
  put32(b, size);
  b += data;
  if (size & 1) b += '\0';
  return b;
}

bool write_wav(const std::string& path, const WavFormat& format, std::string_view data, std::string* error) {
  return write_file(path, wav_bytes(format, data), error);
}

}  // namespace formats
