// Writes 0xAARRGGBB pixels as a PNG (screenshots, generated art). Same input, same bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace formats {
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height, bool with_alpha,
               std::string* error);
// The same into f, open for writing, which it closes; name is for messages.
bool write_png(std::FILE* f, const std::string& name, const std::uint32_t* pixels, int width, int height,
               bool with_alpha, std::string* error);
}  // namespace formats
