// The game's screen: a 640 x 480 back buffer (the window's client area too), cleared to opaque
// blue before each frame, and the colour key: texels of opaque magenta load as transparent.
#pragma once
#include <cstdint>

namespace gfx {
constexpr int kBackWidth = 640;
constexpr int kBackHeight = 480;
constexpr std::uint32_t kClearColour = 0xFF0000FF;
constexpr std::uint32_t kColourKey = 0xFFFF00FF;
}  // namespace gfx
