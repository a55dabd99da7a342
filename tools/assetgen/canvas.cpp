/*
 * Implements the drawing helpers on Cairo and FreeType. A Canvas owns an ARGB32 surface and its
 * context, styled by house_style; fonts are opened lazily through one FreeType cache, and the text
 * helpers refuse characters the current font lacks. Finished canvases are copied into an atlas
 * Image, either opaque or keyed: texels under a coverage cut become magenta, and the rest are made
 * opaque over a matte or over their own colour. keep_off_magenta then moves near-magenta colours
 * away from the key before the atlas is written as BMP or PNG. Cairo keeps premultiplied texels,
 * so every copy out un-premultiplies them.
 */
#include "tools/assetgen/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tools/formats/bmp_write.h"
#include "tools/formats/png_write.h"

namespace assetgen {

// Hinting is off for both outlines and metrics, so glyph shapes and advances are not snapped to
// the texel grid; the round joins and caps hold for every later stroke on this context.
void house_style(cairo_t* cr) {
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, opt);
  // Cairo takes the option values into the context, so the options object can go right away.
  cairo_font_options_destroy(opt);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::Canvas(int w, int h)
    : w_(w), h_(h), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {
  house_style(cr_);
}

Canvas::~Canvas() {
  // The context is released before the surface it draws on.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::uint32_t Canvas::raw(int x, int y) const {
  const unsigned char* d = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // Rows are addressed by the stride, which may exceed w * 4. There is no bounds check, so x and y
  // must lie inside the surface.
  return *reinterpret_cast<const std::uint32_t*>(d + y * stride + x * 4);
}

namespace {
// Rounds to the nearest value and clamps at 255: with a = 128 and a stored channel of 64, (64 *
// 255 + 64) / 128 = 128. Zero coverage gives 0, transparent black.
std::uint32_t unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto ch = [&](int shift) {
    const std::uint32_t c = (p >> shift) & 0xFF;
    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
  };
  return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}
}  // namespace

Image Canvas::straight() const {
  // Flushing makes pending drawing reach the memory that raw() reads.
  cairo_surface_flush(surface_);
  Image img(w_, h_, 0);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) img.at(x, y) = unpremultiply(raw(x, y));
  return img;
}

const char* font_path(Font font) {
  switch (font) {
    case Font::Title:
      return "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf";
    case Font::Heavy:
      return "/usr/share/fonts/opentype/mplus/Mplus1-ExtraBold.otf";
    case Font::Bold:
      return "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf";
    case Font::Round:
      return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    case Font::Symbol:  // arrows
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  }
  // Reached only for a value outside the five enumerators.
  return "";
}

namespace {
struct FontCache {
  FT_Library lib = nullptr;
  // Indexed by the Font value, with one slot per enumerator.
  std::array<cairo_font_face_t*, 5> faces{};
  FontCache() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
  }
  ~FontCache() {
    // Faces stay with Cairo's own cache until exit; nothing to free that matters.
  }
  // Opens the face on the first request; later requests return the cached Cairo face.
  cairo_font_face_t* get(Font font) {
    auto& face = faces[static_cast<size_t>(font)];
    if (face) return face;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, font_path(font), 0, &ft))
      throw std::runtime_error(std::string("missing font ") + font_path(font) + " (run scripts/setup.sh)");
    face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    return face;
  }
};
FontCache& fonts() {
  // A function-local static is built on first use, so FreeType starts only when a font is first
  // needed.
  static FontCache cache;
  return cache;
}
}  // namespace

void use_font(cairo_t* cr, Font font, double size) {
  cairo_set_font_face(cr, fonts().get(font));
  cairo_set_font_size(cr, size);
}

void rgb(cairo_t* cr, std::uint32_t c, double alpha) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, alpha);
}

void stroke(cairo_t* cr, double width, double on, double off) {
  const double dash[] = {on, off};
  // The dash is cleared again after the stroke, so later strokes on this context are solid.
  if (on > 0) cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Clamping to half the shorter side keeps the corners from overlapping: w 20, h 10, r 8 gives r
  // 5, and the short ends become half circles.
  r = std::min({r, w / 2, h / 2});
  // A new sub-path keeps the first arc from being joined by a line to the previous current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

double text_width(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // This is the pen advance, bearings included, not the ink width that require_width checks.
  return e.x_advance;
}

namespace {
// The next code point of UTF-8 text from i (advanced past it); U+FFFD for a broken sequence.
char32_t next_code_point(const std::string& s, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(*i);
  // Lead bytes 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4 bytes. A continuation byte, or a
  // sequence cut off by the end of the text, yields U+FFFD and skips one byte.
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || *i + len > s.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits: for "é" (C3 A9), 0xC3 & 0x1F = 3, and 3 << 6 |
  // 0x29 = 0xE9.
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = cp << 6 | (byte(*i + k) & 0x3F);
  *i += len;
  return cp;
}
}  // namespace

void require_glyphs(cairo_t* cr, const std::string& text) {
  cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
  // The face stays locked until it is unlocked below, which happens before the missing-glyph error
  // is thrown.
  FT_Face face = cairo_ft_scaled_font_lock_face(sf);
  if (!face) throw GlyphMissing("no font to check \"" + text + "\" against");
  std::string missing;
  char32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    cp = next_code_point(text, &i);
    // Control characters below 0x20 count as missing. The loop stops at the first miss, and cp
    // keeps that miss for the message.
    if (cp >= 0x20 && FT_Get_Char_Index(face, cp) != 0) continue;
    missing = text.substr(at, i - at);
    break;
  }
  const std::string font =
      std::string(face->family_name ? face->family_name : "?") + " " + (face->style_name ? face->style_name : "");
  cairo_ft_scaled_font_unlock_face(sf);
  if (missing.empty()) return;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  throw GlyphMissing("the font " + font + " has no glyph for '" + missing + "' (" + code + ") in \"" + text + "\"");
}

void show_text(cairo_t* cr, const std::string& text) {
  require_glyphs(cr, text);
  cairo_show_text(cr, text.c_str());
}

void require_width(cairo_t* cr, const std::string& text, double max_w, const std::string& what) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // This compares the ink width, so side bearings do not count against the room.
  if (e.width > max_w)
    throw std::runtime_error(what + ": \"" + text + "\" is " + std::to_string(static_cast<int>(std::ceil(e.width))) +
                             " texels wide, its room " + std::to_string(static_cast<int>(max_w)));
}

void text_centered(cairo_t* cr, const std::string& text, double cx, double cy) {
  require_glyphs(cr, text);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Subtracting the bearings puts the centre of the ink box, not the pen origin, at (cx, cy).
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);  // showing text leaves the point after it; the next shape must not start there
}

double fit_size(cairo_t* cr, Font font, const std::string& text, double size, double min_size, double max_w) {
  // Tries sizes in half steps; the 1e-9 lets min_size itself be tried despite rounding. When 0 is
  // returned, the context is left at the last size tried.
  for (double s = size; s >= min_size - 1e-9; s -= 0.5) {
    use_font(cr, font, s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width <= max_w) return s;
  }
  return 0;
}

void outlined_text(cairo_t* cr, const std::string& text, double cx, double cy, std::uint32_t fill,
                   std::uint32_t outline, double outline_w) {
  require_glyphs(cr, text);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  // The outline is stroked at twice its width and the fill goes on top, so only the outer half,
  // outline_w wide, shows; the fill consumes the path.
  cairo_text_path(cr, text.c_str());
  rgb(cr, outline);
  cairo_set_line_width(cr, outline_w * 2);
  cairo_stroke_preserve(cr);
  rgb(cr, fill);
  cairo_fill(cr);
}

void place_keyed(Image& atlas, int x, int y, const Canvas& art, double cut, const Image* matte, int mx, int my) {
  cairo_surface_flush(art.surface());
  // With cut 0.5, lround(127.5) = 128, so texels whose alpha is below 128 are keyed. The a == 0
  // test keys empty texels even when cut is 0.
  const std::uint32_t cut_a = static_cast<std::uint32_t>(std::lround(cut * 255));
  for (int j = 0; j < art.height(); ++j)
    for (int i = 0; i < art.width(); ++i) {
      const std::uint32_t p = art.raw(i, j);
      const std::uint32_t a = p >> 24;
      std::uint32_t out;
      if (a < cut_a || a == 0) {
        out = kMagenta;
      } else if (matte) {
        // The matte must cover the art's size from (mx, my). The colour is premultiplied art plus
        // matte times (255 - a) / 255: channel 100 at a = 128 over matte 200 gives 100 + 25400 /
        // 255 = 199.
        const std::uint32_t m = matte->at(mx + i, my + j);
        auto ch = [&](int s) {
          return std::min<std::uint32_t>(255, ((p >> s) & 0xFF) + ((m >> s) & 0xFF) * (255 - a) / 255);
        };
        out = 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
      } else {
        out = unpremultiply(p) | 0xFF000000u;
      }
      atlas.at(x + i, y + j) = out;
    }
}

void place_opaque(Image& atlas, int x, int y, const Canvas& art) {
  cairo_surface_flush(art.surface());
  for (int j = 0; j < art.height(); ++j)
    for (int i = 0; i < art.width(); ++i) atlas.at(x + i, y + j) = unpremultiply(art.raw(i, j)) | 0xFF000000u;
}

void keep_off_magenta(Image& atlas) {
  for (auto& p : atlas.px) {
    // The exact key is left as it is. Others are tested: r 200, g 50, b 200 gets green raised to
    // 96, while red, blue and alpha stay.
    if (p == kMagenta) continue;
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (r > 160 && b > 160 && g < 96) p = (p & 0xFFFF00FFu) | 96u << 8;
  }
}

bool write_bmp24(const std::string& path, const Image& img, std::string* error) {
  // Both writers take the straight 0xAARRGGBB buffer row by row at the image size.
  return formats::write_bmp24(path, img.px.data(), img.width, img.height, error);
}

bool write_png(const std::string& path, const Image& img, bool alpha, std::string* error) {
  return formats::write_png(path, img.px.data(), img.width, img.height, alpha, error);
}

}  // namespace assetgen
