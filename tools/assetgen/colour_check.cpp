/*
 * Turns packed 0xRRGGBB colours into linear RGB and, for a deficiency, passes them through one of
 * three matrices clamped to 0..1. It then converts them to CIELAB and measures CIEDE2000 between
 * them. simulate, delta_e and least_difference expose steps of that chain, and check_colours_apart
 * runs it once per deficiency to refuse a question. check_no_seams compares rendered texels across
 * the shared edges of same-coloured fills, and check_text_room measures a line with cairo. Every
 * refusal is a thrown BankError whose message starts with the question's number.
 */
#include "tools/assetgen/colour_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Mat kProtanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat kDeuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat kTritanopia = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The sRGB transfer curve has a linear segment near black and a 2.4 power above it; for example, c
// = 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214. to_srgb is its inverse.
double to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double to_srgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Unpacks 0xRRGGBB into three 0..1 channels, red first, so 0x336699 gives 0.2, 0.4 and 0.6 before
// linearising. Bits above the low 24 are ignored.
Vec linear(std::uint32_t rgb) {
  return {to_linear(((rgb >> 16) & 0xFF) / 255.0), to_linear(((rgb >> 8) & 0xFF) / 255.0),
          to_linear((rgb & 0xFF) / 255.0)};
}

// A row-by-column product, used both for the deficiency matrices and for the RGB to XYZ step in
// lab.
Vec times(const Mat& m, const Vec& v) {
  Vec r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// CIELAB under D65 of a linear RGB colour.
Vec lab(const Vec& c) {
  // Rows give X, Y and Z from linear RGB. The Y row sums to 1, so white (1, 1, 1) maps to Y = 1
  // and L = 100.
  const Mat to_xyz = {
      {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
  const Vec xyz = times(to_xyz, c);
  const Vec white = {0.95047, 1.0, 1.08883};
  // Below (6/29)^3 ≈ 0.008856 the cube root is replaced by a line that meets it there, so very
  // dark colours keep a finite slope.
  auto f = [](double t) {
    constexpr double d = 6.0 / 29;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
  };
  const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double degrees(double r) { return r * 180 / M_PI; }
double radians(double d) { return d * M_PI / 180; }

double ciede2000(const Vec& p, const Vec& q) {
  const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
  const double cbar7 = std::pow((c1 + c2) / 2, 7), k7 = std::pow(25.0, 7);
  // g stretches a* by up to 1.5 for near-grey pairs, whose mean chroma is far below 25, and by
  // almost nothing for very saturated ones.
  const double g = 0.5 * (1 - std::sqrt(cbar7 / (cbar7 + k7)));
  const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
  const double cp1 = std::hypot(a1, p[2]), cp2 = std::hypot(a2, q[2]);
  auto hue = [](double b, double a) {
    // A colour with no chroma has no hue, and 0 is used for it so atan2 is never asked about it.
    if (a == 0 && b == 0) return 0.0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
  const double dl = q[0] - p[0], dc = cp2 - cp1;
  double dh = 0;
  // When either chroma is 0 the hue difference stays 0. Otherwise it is wrapped into -180..180: h1
  // = 350 and h2 = 10 give -340, then 20.
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dhh = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
  const double lbar = (p[0] + q[0]) / 2, cbar = (cp1 + cp2) / 2;
  double hbar = h1 + h2;
  // The mean hue takes the shorter way round. h1 = 350 and h2 = 10 differ by 340 and sum to 360,
  // which is not below 360, so hbar = 0. With a zero chroma the plain sum h1 + h2 is kept.
  if (cp1 * cp2 != 0) {
    if (std::abs(h1 - h2) <= 180)
      hbar = (h1 + h2) / 2;
    else
      hbar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(radians(hbar - 30)) + 0.24 * std::cos(radians(2 * hbar)) +
                   0.32 * std::cos(radians(3 * hbar + 6)) - 0.20 * std::cos(radians(4 * hbar - 63));
  // dtheta peaks at 30 degrees when hbar is 275 and fades away from it, so rt, which couples the
  // chroma and hue terms, counts mostly for hues near 275.
  const double dtheta = 30 * std::exp(-std::pow((hbar - 275) / 25, 2));
  const double cbar_7 = std::pow(cbar, 7);
  const double rc = 2 * std::sqrt(cbar_7 / (cbar_7 + k7));
  // sl weights lightness: it is 1 at L = 50 and grows toward both ends.
  const double sl = 1 + 0.015 * (lbar - 50) * (lbar - 50) / std::sqrt(20 + (lbar - 50) * (lbar - 50));
  const double sc = 1 + 0.045 * cbar, sh = 1 + 0.015 * cbar * t;
  const double rt = -std::sin(radians(2 * dtheta)) * rc;
  const double x = dl / sl, y = dc / sc, z = dhh / sh;
  return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

// Linear RGB of colour c as seen with vision v, kept in range.
Vec seen_linear(std::uint32_t c, Vision v) {
  // Normal vision needs no clamp, because linear already stays in 0..1.
  if (v == Vision::Normal) return linear(c);
  const Mat& m = v == Vision::Protanopia ? kProtanopia : v == Vision::Deuteranopia ? kDeuteranopia : kTritanopia;
  Vec s = times(m, linear(c));
  // The matrices have negative entries, so a simulated channel can leave 0..1; clamping keeps the
  // inputs of to_srgb and lab in 0..1.
  for (double& x : s) x = std::clamp(x, 0.0, 1.0);
  return s;
}

// The difference of a and b as a player with vision v sees them (unrounded, in linear RGB).
double difference(std::uint32_t a, std::uint32_t b, Vision v) {
  return ciede2000(lab(seen_linear(a, v)), lab(seen_linear(b, v)));
}

// Eight bytes hold six hex digits and the terminator, and the mask keeps the value to six digits.
std::string hex(std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", rgb & 0xFFFFFFu);
  return buf;
}

}  // namespace

const char* vision_name(Vision v) {
  switch (v) {
    case Vision::Normal:
      return "normal vision";
    case Vision::Protanopia:
      return "protanopia";
    case Vision::Deuteranopia:
      return "deuteranopia";
    case Vision::Tritanopia:
      return "tritanopia";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// Packs the channels back red first. Every channel of s is in 0..1, so each rounded byte is in
// 0..255 and no shift carries into the next channel.
std::uint32_t simulate(std::uint32_t rgb, Vision v) {
  const Vec s = seen_linear(rgb, v);
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const double c = to_srgb(s[i]);
    out = out << 8 | static_cast<std::uint32_t>(std::lround(c * 255));
  }
  return out;
}

double delta_e(std::uint32_t a, std::uint32_t b) { return ciede2000(lab(linear(a)), lab(linear(b))); }

double least_difference(std::uint32_t a, std::uint32_t b, Vision* where) {
  // Starts above any real difference, so the first deficiency always sets where. A tie keeps the
  // earlier one in kDeficiencies order, and where may be null.
  double least = 1e9;
  for (Vision v : kDeficiencies) {
    const double d = difference(a, b, v);
    if (d < least) {
      least = d;
      if (where) *where = v;
    }
  }
  return least;
}

void check_colours_apart(const Question& q, const Look& answer, const std::vector<Look>& others,
                         const std::vector<std::string>& what, double threshold) {
  for (size_t i = 0; i < others.size(); ++i) {
    const Look& o = others[i];
    // Looks of another form, or with a different number of parts, are told apart without colour
    // and skipped. Parts are paired by index.
    if (o.form != answer.form || o.parts.size() != answer.parts.size()) continue;
    // Told apart by the part that differs most; under each deficiency separately.
    for (Vision v : kDeficiencies) {
      double best = -1;
      size_t at = 0;
      for (size_t p = 0; p < o.parts.size(); ++p) {
        const double d = difference(answer.parts[p].rgb, o.parts[p].rgb, v);
        // The pair of parts that differs most decides, because one clearly different part is
        // enough to tell the looks apart under v.
        if (d > best) best = d, at = p;
      }
      // A look is refused at the first deficiency where even its best part falls below threshold;
      // for example, best 12.3 with threshold 20 throws with "12.3, less than 20". The threshold
      // is printed truncated to an integer.
      if (best < threshold) {
        char diff[32];
        std::snprintf(diff, sizeof diff, "%.1f", best);
        throw BankError("question " + std::to_string(q.number) + ": under " + vision_name(v) + " the answer's " +
                        answer.parts[at].name + " (" + hex(answer.parts[at].rgb) + ") looks like the " +
                        o.parts[at].name + " (" + hex(o.parts[at].rgb) + ") of " +
                        (i < what.size() ? what[i] : "a choice") + ": colour difference " + diff + ", less than " +
                        std::to_string(static_cast<int>(threshold)));
      }
    }
  }
}

void check_no_seams(const Question& q, const std::string& what, const Image& drawn, const std::vector<Fill>& fills) {
  constexpr int kTolerance = 6;  // per channel, out of 255: a seam of a tenth of a texel shows
  auto differs = [](std::uint32_t a, std::uint32_t b) {
    for (int s : {16, 8, 0})
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > kTolerance) return true;
    return false;
  };
  // Whether texel (x, y) lies under a fill drawn after fill `after` in another colour.
  auto covered = [&](size_t after, std::uint32_t rgb, int x, int y) {
    // Only fills after `after` can cover, and each is widened by one texel on every side, so
    // texels just at a covering fill's border also count as hidden.
    for (size_t k = after + 1; k < fills.size(); ++k) {
      const Fill& f = fills[k];
      if (f.rgb != rgb && x + 1 >= f.x - 1 && x <= f.x + f.w + 1 && y + 1 >= f.y - 1 && y <= f.y + f.h + 1) return true;
    }
    return false;
  };
  for (size_t i = 0; i < fills.size(); ++i)
    for (size_t j = 0; j < fills.size(); ++j) {
      const Fill &a = fills[i], &b = fills[j];
      if (i == j || a.rgb != b.rgb) continue;
      // Texels under fills drawn after the later fill of the pair, in another colour, are not
      // checked.
      const size_t last = std::max(i, j);
      // a above b, or a left of b, sharing the edge.
      const bool across = std::abs(a.y + a.h - b.y) < 0.5 && std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) + 6;
      const bool down = std::abs(a.x + a.w - b.x) < 0.5 && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y) + 6;
      if (!across && !down) continue;
      // Along the edge (u), across it (t); the reference texels lie two or three texels inside each fill.
      const double edge = across ? b.y : b.x;
      const double u0 = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
      const double u1 = across ? std::min(a.x + a.w, b.x + b.w) : std::min(a.y + a.h, b.y + b.h);
      auto at = [&](int u, int t) { return across ? drawn.at(u, t) : drawn.at(t, u); };
      auto hidden = [&](int u, int t) {
        const int x = across ? u : t, y = across ? t : u;
        return x < 0 || y < 0 || x >= drawn.width || y >= drawn.height || covered(last, a.rgb, x, y);
      };
      // For an edge at 40, before = 37 and after = 42, and the texels 38 to 41 between them are
      // tested against those two references.
      const int before = static_cast<int>(std::floor(edge)) - 3, after = static_cast<int>(std::ceil(edge)) + 2;
      // Two texels are dropped at each end of the shared span, so from u0 = 10 to u1 = 50 the loop
      // runs u from 12 to 47.
      for (int u = static_cast<int>(std::ceil(u0)) + 2; u < static_cast<int>(std::floor(u1)) - 2; ++u) {
        // A reference texel off the image or under a later fill leaves this whole column out.
        if (hidden(u, before) || hidden(u, after)) continue;
        const std::uint32_t ra = at(u, before), rb = at(u, after);
        if (differs(ra, rb)) continue;  // something else lies on one side
        for (int t = before + 1; t < after; ++t) {
          if (hidden(u, t) || !differs(at(u, t), ra)) continue;
          char where[96];
          std::snprintf(where, sizeof where, " shows a seam between two fills of %s at texel %d, %d",
                        hex(a.rgb).c_str(), across ? u : t, across ? t : u);
          throw BankError("question " + std::to_string(q.number) + ": " + what + where);
        }
      }
    }
}

void check_text_room(const Question& q, const std::string& what, Font font, const std::string& text, double size,
                     double room) {
  // The one-texel canvas only supplies a cairo context with the font set; nothing is drawn on it.
  Canvas measure(1, 1);
  use_font(measure.cr(), font, size);
  cairo_text_extents_t e;
  cairo_text_extents(measure.cr(), text.c_str(), &e);
  // Ink width is compared, so text exactly as wide as room passes.
  if (e.width <= room) return;
  char why[96];
  std::snprintf(why, sizeof why, "\" needs %.1f texels at size %g and has %.1f: reword it", e.width, size, room);
  throw BankError("question " + std::to_string(q.number) + ": " + what + " \"" + text + why);
}

}  // namespace assetgen
