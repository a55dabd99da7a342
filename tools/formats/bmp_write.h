// Writes 0xAARRGGBB pixels as a 24-bit BMP (the UI atlas, test fixtures); alpha is dropped.
#pragma once
#include <cstdint>
#include <string>

namespace formats {
std::string bmp24_bytes(const std::uint32_t* pixels, int width, int height);
bool write_bmp24(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string* error);
}  // namespace formats
