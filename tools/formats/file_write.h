// What the file writers share: little-endian header fields, and writing bytes with every write and
// the close checked.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

// Little-endian fields, as RIFF and BMP headers store them.
inline void put16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// False with "cannot write PATH" in error when any byte did not reach the file.
bool write_file(const std::string& path, std::string_view bytes, std::string* error);
}  // namespace formats
