// Our sprite rasterizer: each sprite's texels are multiplied by its tint channel by channel and
// blended over the frame by the resulting alpha, in draw order. Magnified sprites are sampled
// with bilinear filtering inside their source rectangle.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/d3d9.h"

namespace gfx {
// Fills out (kBackWidth x kBackHeight, 0xAARRGGBB) with clear and composes the sprites on it.
// The fast path: the same pixels as rasterize_reference, bit for bit, without allocating.
void rasterize(std::uint32_t clear, const SpriteDraw* draws, std::size_t count, std::uint32_t* out);
// The straightforward pixel-by-pixel rasterizer the fast path is checked against (its own library,
// mokurin_gfx_reference: the tests and the bench link it, the game does not).
void rasterize_reference(std::uint32_t clear, const SpriteDraw* draws, std::size_t count, std::uint32_t* out);
// The blend of one texel with one tint over one destination pixel (the reference formula).
std::uint32_t blend_texel(std::uint32_t dst, std::uint32_t texel, std::uint32_t tint);
}  // namespace gfx
