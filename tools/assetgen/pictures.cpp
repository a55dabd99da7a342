#include "tools/assetgen/pictures.h"

#include <cmath>

#include "render/atlas.h"
#include "tools/assetgen/icons.h"

namespace assetgen {
namespace {

constexpr double kMinText = 11;  // texels; 42 px on screen
constexpr std::uint32_t kPaper = 0xFFF8EC;
constexpr std::uint32_t kRight = 0x2E9E4F;
constexpr double kW = 127;  // the shown width of a cell

std::uint32_t kind_colour(const std::string& k) {
  if (k == "count" || k == "most" || k == "fewest") return 0xE8735B;
  if (k == "add" || k == "sub" || k == "mul" || k == "seq") return 0x3F8ED8;
  if (k == "clock") return 0x8C6BC8;
  if (k == "fraction" || k == "sides" || k == "shape" || k == "pattern") return 0x2FA79A;
  if (k == "colour" || k == "mix") return 0xD9668F;
  if (k == "odd" || k == "even" || k == "oddnumber") return 0xE0902A;
  return 0x7F9A3A;  // sizes, flags
}

void fitted_text(cairo_t* cr, Font font, const std::string& text, double size, double cx, double cy, double max_w,
                 const Question& q) {
  double s = fit_size(cr, font, text, size, kMinText, max_w);
  double squeeze = 1;
  if (s == 0) {  // narrow the letters a little before giving up; their height stays readable
    s = kMinText;
    use_font(cr, font, s);
    squeeze = max_w / text_width(cr, text);
    if (squeeze < 0.8)
      throw BankError("question " + std::to_string(q.number) + ": \"" + text + "\" does not fit its picture");
  }
  use_font(cr, font, s);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, squeeze, 1);
  text_centered(cr, text, 0, 0);
  cairo_restore(cr);
}

struct Box {
  double x, y, w, h;
};

// The four numbered panels of kinds whose pictures are the choices.
Box panel(int i, double top) {
  const double w = 60.5, h = (126 - top - 2) / 2;
  return {2 + (i % 2) * (w + 2), top + (i / 2) * (h + 2), w, h};
}

void badge(cairo_t* cr, double cx, double cy, int n, std::uint32_t colour) {
  cairo_arc(cr, cx, cy, 7, 0, 2 * M_PI);
  rgb(cr, colour);
  cairo_fill_preserve(cr);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  use_font(cr, Font::Heavy, 11);
  rgb(cr, 0xFFFFFF);
  text_centered(cr, std::to_string(n), cx, cy);
}

void card(cairo_t* cr, Box b, std::uint32_t border) {
  rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 5);
  rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, border, 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void number_tile(cairo_t* cr, double cx, double cy, double w, double h, std::uint32_t c, bool ghost) {
  rounded_rect(cr, cx - w / 2, cy - h / 2, w, h, 3);
  rgb(cr, ghost ? 0xF1F1F1 : 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, c);
  stroke(cr, 1.2, ghost ? 2.5 : 0, 1.8);
  rgb(cr, ghost ? c : kInk);
}

void draw_clock(cairo_t* cr, double cx, double cy, double r, int h, int m) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  rgb(cr, 0xB98A5E);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 3.5, 0, 2 * M_PI);
  rgb(cr, 0xFFFDF6);
  cairo_fill(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    const bool big = i % 3 == 0;
    const double r0 = r - (big ? 10 : 7.5), r1 = r - 5;
    cairo_move_to(cr, cx + r0 * std::sin(a), cy - r0 * std::cos(a));
    cairo_line_to(cr, cx + r1 * std::sin(a), cy - r1 * std::cos(a));
    rgb(cr, kInk);
    cairo_set_line_width(cr, big ? 2.2 : 1.1);
    cairo_stroke(cr);
  }
  const double ha = ((h % 12) + m / 60.0) * M_PI / 6, ma = m * M_PI / 30;
  cairo_set_line_width(cr, 3.2);
  rgb(cr, kInk);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45 * std::sin(ha), cy - r * 0.45 * std::cos(ha));
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.0);
  rgb(cr, 0xD8503F);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.72 * std::sin(ma), cy - r * 0.72 * std::cos(ma));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 2.4, 0, 2 * M_PI);
  rgb(cr, kInk);
  cairo_fill(cr);
}

void draw_fraction(cairo_t* cr, const std::string& shape, int n, int k, double cx, double cy, std::uint32_t c) {
  cairo_set_line_width(cr, 1.3);
  if (shape == "circle") {
    const double r = 28;
    for (int i = 0; i < n; ++i) {
      const double a0 = -M_PI / 2 + 2 * M_PI * i / n, a1 = a0 + 2 * M_PI / n;
      cairo_move_to(cr, cx, cy);
      cairo_arc(cr, cx, cy, r, a0, a1);
      cairo_close_path(cr);
      rgb(cr, i < k ? c : 0xFFFFFF);
      cairo_fill_preserve(cr);
      rgb(cr, kInk);
      cairo_stroke(cr);
    }
    return;
  }
  if (shape == "square") {
    const double s = 52, x0 = cx - s / 2, y0 = cy - s / 2;
    for (int i = 0; i < n; ++i) {
      if (n == 4)
        cairo_rectangle(cr, x0 + (i % 2) * s / 2, y0 + (i / 2) * s / 2, s / 2, s / 2);
      else
        cairo_rectangle(cr, x0 + i * s / 2, y0, s / 2, s);
      rgb(cr, i < k ? c : 0xFFFFFF);
      cairo_fill_preserve(cr);
      rgb(cr, kInk);
      cairo_stroke(cr);
    }
    return;
  }
  const double w = 104, h = 26, x0 = cx - w / 2;
  for (int i = 0; i < n; ++i) {
    cairo_rectangle(cr, x0 + w * i / n, cy - h / 2, w / n, h);
    rgb(cr, i < k ? c : 0xFFFFFF);
    cairo_fill_preserve(cr);
    rgb(cr, kInk);
    cairo_stroke(cr);
  }
}

void draw_balloon(cairo_t* cr, double cx, double cy, std::uint32_t c) {
  cairo_move_to(cr, cx, cy + 22);
  cairo_curve_to(cr, cx - 6, cy + 30, cx + 6, cy + 34, cx - 2, cy + 40);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.84, 1.0);
  cairo_arc(cr, 0, 0, 23, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, c);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 3, cy + 26);
  cairo_line_to(cr, cx + 3, cy + 26);
  cairo_line_to(cr, cx, cy + 22);
  cairo_close_path(cr);
  rgb(cr, c);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - 8, cy - 10);
  cairo_scale(cr, 0.6, 1.0);
  cairo_arc(cr, 0, 0, 5, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, 0xFFFFFF, 0.6);
  cairo_fill(cr);
}

void paint_blob(cairo_t* cr, double cx, double cy, double r, std::uint32_t c, bool unknown) {
  cairo_new_path(cr);
  for (int i = 0; i <= 48; ++i) {
    const double a = 2 * M_PI * i / 48;
    const double rr = r * (1 + 0.08 * std::sin(5 * a) + 0.05 * std::cos(3 * a));
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  rgb(cr, unknown ? 0xF1F1F1 : c);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  stroke(cr, 1.2, unknown ? 2.5 : 0, 1.8);
}

std::uint32_t colour_of(const std::string& name) {
  std::uint32_t c = 0x999999;
  colour_rgb(name, &c);
  return c;
}

// The picture of a question with written choices, in the box b.
void draw_scene(cairo_t* cr, const Question& q, Box b, std::uint32_t accent) {
  const std::string& k = q.kind;
  const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  if (k == "count") {
    const int n = std::stoi(q.args[1]);
    const auto spots = scatter(n, b.w - 8, b.h - 6);
    const double size = n <= 4 ? 24 : n <= 10 ? 19 : 16;
    for (const auto& s : spots) draw_item(cr, q.args[0], b.x + 4 + s.x, b.y + 3 + s.y, size);
  } else if (k == "add" || k == "sub" || k == "mul") {
    const int a = std::stoi(q.args[0]), c = std::stoi(q.args[1]);
    const char* op = k == "add" ? " + " : k == "sub" ? " \u2212 " : " \u00D7 ";
    use_font(cr, Font::Title, 21);
    rgb(cr, kInk);
    text_centered(cr, std::to_string(a) + op + std::to_string(c) + " = ?", cx, b.y + 15);
    const double top = b.y + 30, h = b.h - 32;
    if (k == "mul") {
      const double pitch = std::min(11.0, h / a);
      for (int r = 0; r < a; ++r)
        for (int i = 0; i < c; ++i)
          draw_item(cr, "ball", cx + (i - (c - 1) / 2.0) * pitch * 1.1, top + h / 2 + (r - (a - 1) / 2.0) * pitch,
                    pitch * 0.95, accent);
    } else {
      const int total = k == "add" ? a + c : a;
      const int per_row = total > 10 ? (total + 1) / 2 : total;
      const double pitch = std::min(12.0, (b.w - 10) / (per_row + (k == "add" && total <= 10 ? 1 : 0)));
      for (int i = 0; i < total; ++i) {
        const int row = i / per_row, col = i % per_row;
        const int rows = (total + per_row - 1) / per_row;
        const double gap = (k == "add" && total <= 10 && i >= a) ? pitch : 0;
        const double width = pitch * (per_row - 1) + (k == "add" && total <= 10 ? pitch : 0);
        const double x = cx - width / 2 + col * pitch + gap, y = top + h / 2 + (row - (rows - 1) / 2.0) * pitch * 1.1;
        const bool second = k == "add" ? i >= a : i >= a - c;
        draw_item(cr, "apple", x, y, pitch * 0.9, second && k == "add" ? 0x5DB85B : 0);
        if (second && k == "sub") {
          cairo_move_to(cr, x - pitch * 0.45, y - pitch * 0.45);
          cairo_line_to(cr, x + pitch * 0.45, y + pitch * 0.45);
          cairo_move_to(cr, x + pitch * 0.45, y - pitch * 0.45);
          cairo_line_to(cr, x - pitch * 0.45, y + pitch * 0.45);
          rgb(cr, kInk);
          cairo_set_line_width(cr, 1.4);
          cairo_stroke(cr);
        }
      }
    }
  } else if (k == "seq") {
    const double pitch = (b.w - 4) / 5;
    for (int i = 0; i < 5; ++i) {
      const double x = b.x + 2 + pitch * (i + 0.5);
      number_tile(cr, x, cy, pitch - 3, 30, accent, i == 4);
      const std::string t = i < 4 ? q.args[static_cast<size_t>(i)] : "?";
      use_font(cr, Font::Title, t.size() > 1 ? 13 : 16);
      text_centered(cr, t, x, cy);
    }
  } else if (k == "clock") {
    draw_clock(cr, cx, cy, 31, std::stoi(q.args[0]), std::stoi(q.args[1]));
  } else if (k == "fraction") {
    draw_fraction(cr, q.args[0], std::stoi(q.args[1]), std::stoi(q.args[2]), cx, cy, accent);
  } else if (k == "sides") {
    draw_polygon(cr, std::stoi(q.args[0]), cx, cy + 1, 29, 0x9FD8EF);
  } else if (k == "shape") {
    draw_item(cr, q.args[0], cx, cy, 56, 0);
  } else if (k == "colour") {
    draw_balloon(cr, cx, cy - 10, colour_of(q.args[0]));
  } else if (k == "mix") {
    const double r = 13, x1 = b.x + 19, x3 = b.x + b.w - 19;
    paint_blob(cr, x1, cy, r, colour_of(q.args[0]), false);
    paint_blob(cr, cx, cy, r, colour_of(q.args[1]), false);
    paint_blob(cr, x3, cy, r, 0, true);
    use_font(cr, Font::Title, 15);
    rgb(cr, kInk);
    text_centered(cr, "+", (x1 + cx) / 2, cy);
    text_centered(cr, "=", (cx + x3) / 2, cy);
    text_centered(cr, "?", x3, cy);
  } else if (k == "pattern") {
    const size_t n = q.args.size() + 1;
    const double pitch = (b.w - 4) / static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) {
      const double x = b.x + 2 + pitch * (static_cast<double>(i) + 0.5);
      if (i + 1 < n) {
        draw_item(cr, q.args[i], x, cy, pitch - 3);
      } else {
        number_tile(cr, x, cy, pitch - 2, pitch + 4, accent, true);
        use_font(cr, Font::Title, 15);
        text_centered(cr, "?", x, cy);
      }
    }
  }
}

// The picture inside one numbered panel of the kinds whose pictures are the choices.
void draw_choice_picture(cairo_t* cr, const Question& q, int i, Box b, std::uint32_t accent) {
  const std::string& k = q.kind;
  const double cx = b.x + b.w / 2 + 3, cy = b.y + b.h / 2 + 2;
  if (k == "odd") {
    const std::string& a = q.args[static_cast<size_t>(i)];
    const size_t c = a.find(':');
    draw_item(cr, a.substr(0, c), cx, cy, 34, colour_of(a.substr(c + 1)));
  } else if (k == "biggest" || k == "smallest") {
    draw_item(cr, q.args[0], cx, cy, std::stoi(q.args[static_cast<size_t>(i) + 1]));
  } else if (k == "longest" || k == "shortest") {
    const double len = std::stoi(q.args[static_cast<size_t>(i) + 1]);
    const std::uint32_t colours[4] = {0xF2C230, 0x4A86D6, 0xE8534A, 0x5BAA4A};
    if (q.args[0] == "pencil")
      draw_pencil(cr, b.x + 2 + len / 2, cy + 8, len, colours[i]);
    else
      draw_ribbon(cr, b.x + 2 + len / 2, cy + 8, len, colours[i]);
  } else if (k == "most" || k == "fewest") {
    const int n = std::stoi(q.args[static_cast<size_t>(i) + 1]);
    for (const auto& s : scatter(n, b.w - 12, b.h - 14)) draw_item(cr, q.args[0], b.x + 9 + s.x, b.y + 11 + s.y, 11);
  } else if (k == "even" || k == "oddnumber") {
    use_font(cr, Font::Title, 26);
    rgb(cr, accent);
    text_centered(cr, q.args[static_cast<size_t>(i)], cx, cy);
  } else if (k == "flag") {
    draw_flag(cr, q.args[static_cast<size_t>(i) + 2], cx - 19, cy - 11, 38, 23);
  }
}

void dim(cairo_t* cr, Box b) {
  rounded_rect(cr, b.x, b.y, b.w, b.h, 5);
  rgb(cr, 0xFFFFFF, 0.62);
  cairo_fill(cr);
}

void ring(cairo_t* cr, Box b) {
  rounded_rect(cr, b.x + 1, b.y + 1, b.w - 2, b.h - 2, 5);
  rgb(cr, kRight);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
}

}  // namespace

void draw_picture(Canvas& cell, const Question& q, const Solution& s, bool answer) {
  cairo_t* cr = cell.cr();
  const std::uint32_t accent = kind_colour(q.kind);
  rgb(cr, kPaper);
  cairo_paint(cr);
  // A soft tinted frame, the last column repeating the paper for the magnifier's filter.
  rounded_rect(cr, 0.5, 0.5, kW - 1, 127, 7);
  rgb(cr, accent, 0.18);
  cairo_fill(cr);
  rounded_rect(cr, 2, 21, kW - 4, 105, 6);
  rgb(cr, kPaper);
  cairo_fill(cr);

  // Header: the question, or in the answer picture the line that explains it.
  rounded_rect(cr, 2, 2, kW - 4, 18, 6);
  rgb(cr, answer ? kRight : accent);
  cairo_fill(cr);
  rgb(cr, 0xFFFFFF);
  fitted_text(cr, Font::Heavy, answer ? s.explanation : prompt(q), 12.5, kW / 2, 11, kW - 10, q);

  if (picture_choices(q.kind)) {
    double top = 23;
    if (q.kind == "flag") {
      draw_flag(cr, q.args[0], kW / 2 - 20, 24, 40, 24);
      top = 51;
    }
    for (int i = 0; i < 4; ++i) {
      const Box b = panel(i, top);
      card(cr, b, accent);
      draw_choice_picture(cr, q, i, b, accent);
      badge(cr, b.x + 8, b.y + 8, i + 1, accent);
      if (answer && i + 1 != s.position) dim(cr, b);
    }
    if (answer) ring(cr, panel(s.position - 1, top));
    return;
  }
  const Box scene{3, 23, kW - 6, 68};
  card(cr, scene, accent);
  draw_scene(cr, q, scene, accent);
  for (int i = 0; i < 4; ++i) {
    const Box b{2 + (i % 2) * 62.0, 93 + (i / 2) * 17.0, 60.5, 15.5};
    const bool right = i + 1 == s.position;
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 7);
    rgb(cr, answer && right ? 0xFFE477 : 0xFFFFFF);
    cairo_fill_preserve(cr);
    rgb(cr, accent);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    badge(cr, b.x + 8, b.y + b.h / 2, i + 1, accent);
    rgb(cr, kInk);
    fitted_text(cr, Font::Heavy, q.choices[static_cast<size_t>(i)], 12.5, b.x + 16 + (b.w - 18) / 2, b.y + b.h / 2,
                b.w - 20, q);
    if (answer && !right) dim(cr, b);
    if (answer && right) ring(cr, b);
  }
}

Image picture_atlas(const std::vector<Question>& bank, bool answers) {
  Image atlas(2048, 2048, 0xFF000000 | kPaper);
  for (const Question& q : bank) {
    const Solution s = solve(q);
    Canvas cell(atlas::kCellSize, atlas::kCellSize);
    draw_picture(cell, q, s, answers);
    const auto c = atlas::PictureCell(q.number);
    place_opaque(atlas, c.rect.left, c.rect.top, cell);
    // The hidden last column copies its neighbour, so magnified edges do not pick up a seam.
    for (int y = 0; y < atlas::kCellSize; ++y)
      atlas.at(c.rect.left + 127, c.rect.top + y) = atlas.at(c.rect.left + 126, c.rect.top + y);
  }
  return atlas;
}

}  // namespace assetgen
