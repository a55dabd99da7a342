// Drawing helpers of the asset generator: Cairo surfaces, the fixed fonts, text placement and
// the step that turns soft-edged art into hard-edged texels over the magenta colour key.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/screen.h"

namespace assetgen {

constexpr std::uint32_t kMagenta = gfx::kColourKey;

// Straight (not premultiplied) 0xAARRGGBB pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;
  Image() = default;
  Image(int w, int h, std::uint32_t fill) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
  std::uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

// The antialiasing, font options and round joins every drawing of the generator uses.
void house_style(cairo_t* cr);

// A Cairo ARGB surface with its context, freed together.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Premultiplied 0xAARRGGBB texel (after flushing).
  std::uint32_t raw(int x, int y) const;
  Image straight() const;  // un-premultiplied copy

 private:
  int w_, h_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Fonts are fixed files from Debian packages, opened by path, so the art is the same everywhere
// the same packages are installed.
enum class Font { Title, Heavy, Bold, Round, Symbol };
void use_font(cairo_t* cr, Font font, double size);
const char* font_path(Font font);

void rgb(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// Strokes the current path at width: dashed on/off when on > 0, solid otherwise.
void stroke(cairo_t* cr, double width, double on = 0, double off = 0);
double text_width(cairo_t* cr, const std::string& text);
// A character of a text that the font in use has no glyph for: drawn, it would be an empty box.
struct GlyphMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Throws GlyphMissing naming the character, the text and the font when the font in use lacks one.
// Every helper below that draws text checks it first.
void require_glyphs(cairo_t* cr, const std::string& text);
// Shows text at the current point (the glyphs checked).
void show_text(cairo_t* cr, const std::string& text);
// Throws std::runtime_error naming `what` when text in the font in use is wider than max_w.
void require_width(cairo_t* cr, const std::string& text, double max_w, const std::string& what);
// Centre of the text's ink box at (cx, cy). Leaves no current point behind.
void text_centered(cairo_t* cr, const std::string& text, double cx, double cy);
// Largest size from `size` down to `min_size` at which text fits max_w; 0 when none does.
double fit_size(cairo_t* cr, Font font, const std::string& text, double size, double min_size, double max_w);
// Filled text with a round outline drawn under it.
void outlined_text(cairo_t* cr, const std::string& text, double cx, double cy, std::uint32_t fill,
                   std::uint32_t outline, double outline_w);

// Puts the canvas at (x, y) of the atlas with hard edges: texels whose coverage is below `cut`
// become magenta; the rest are made opaque over `matte` (the texels the element is drawn over in
// the game, so its soft edge blends into what really lies beneath), or over the canvas colour
// itself when no matte is given.
void place_keyed(Image& atlas, int x, int y, const Canvas& art, double cut, const Image* matte, int mx, int my);
// Copies an opaque canvas.
void place_opaque(Image& atlas, int x, int y, const Canvas& art);
// Moves any texel that is close to magenta but not magenta away from it.
void keep_off_magenta(Image& atlas);

bool write_bmp24(const std::string& path, const Image& img, std::string* error);
bool write_png(const std::string& path, const Image& img, bool alpha, std::string* error);

}  // namespace assetgen
