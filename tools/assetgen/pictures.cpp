#include "tools/assetgen/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "game/choice_layouts.h"
#include "render/atlas.h"
#include "tools/assetgen/colour_check.h"
#include "tools/assetgen/icons.h"

namespace assetgen {
namespace {

constexpr double kMinText = 11;  // texels; 42 px on screen
constexpr std::uint32_t kPaper = 0xFFF8EC;
constexpr std::uint32_t kRight = 0x2E9E4F;
constexpr std::uint32_t kFound = 0xFFE477;  // the right choice, and the answer where the "?" stood
constexpr double kW = 127;                  // the shown width of a cell
// One size for every header, never smaller or narrower: a line that does not fit is reworded.
constexpr double kHeaderSize = kMinText;
constexpr double kChoiceSize = 12.5;  // written choices and the names of paints, made smaller only to fit
// The header's banner, and the room its line has inside it: clear of the round ends.
constexpr double kBannerX = 2, kBannerW = kW - 4, kHeaderMargin = 5;
constexpr double kHeaderRoom = kBannerW - 2 * kHeaderMargin;
constexpr std::uint32_t kAddedApple = 0xC8E060;  // the apples added: light green, apart from red for every eye

std::uint32_t kind_colour(const std::string& k) {
  if (k == "count" || k == "most" || k == "fewest") return 0xE8735B;
  if (k == "add" || k == "sub" || k == "mul" || k == "seq") return 0x3F8ED8;
  if (k == "clock") return 0x8C6BC8;
  if (k == "fraction" || k == "sides" || k == "shape" || k == "pattern") return 0x2FA79A;
  if (k == "colour" || k == "mix") return 0xD9668F;
  if (k == "odd" || k == "even" || k == "oddnumber") return 0xE0902A;
  return 0x7F9A3A;  // sizes, flags
}

// The box shrunk by d on every side.
Box inset(Box b, double d) { return {b.x + d, b.y + d, b.w - 2 * d, b.h - 2 * d}; }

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

// Choice panels come from the game's table of them (game/choice_layouts.h), from which the click map
// is built too: a tap lands where they are drawn.
// How question q lays out its choices; the game's table must say the same.
ChoiceLayout layout_of(const Question& q) {
  const auto layout = !picture_choices(q.kind) ? ChoiceLayout::written
                      : q.kind == "flag"       ? ChoiceLayout::under_flag
                                               : ChoiceLayout::pictures;
  if (ChoiceLayoutOf(q.number) != layout)
    throw BankError("question " + std::to_string(q.number) + ": a " + q.kind +
                    " question, but the game's choice layout table (game/choice_layouts.h) says otherwise");
  return layout;
}

// Choice i of question q: a numbered picture, or a written choice under the scene.
Box panel(const Question& q, int i) {
  const ChoicePanelBox b = ChoicePanel(layout_of(q), i);
  return {b.x, b.y, b.w, b.h};
}

// The inside of a card drawn at b: what is drawn in it stays off its border.
Box card_inside(Box b) { return inset(b, 1.5); }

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

// A tile of a row (numbers, shapes): plain, the unknown one (dashed, grey), or the found answer.
enum class Tile { Plain, Unknown, Found };

void tile(cairo_t* cr, double cx, double cy, double w, double h, std::uint32_t c, Tile t) {
  rounded_rect(cr, cx - w / 2, cy - h / 2, w, h, 3);
  rgb(cr, t == Tile::Unknown ? 0xF1F1F1 : t == Tile::Found ? kFound : 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, t == Tile::Found ? kRight : c);
  stroke(cr, t == Tile::Found ? 1.6 : 1.2, t == Tile::Unknown ? 2.5 : 0, 1.8);
  rgb(cr, t == Tile::Unknown ? c : kInk);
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

void shaded_part(cairo_t* cr, bool shaded, std::uint32_t c) {
  rgb(cr, shaded ? c : 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_stroke(cr);
}

void draw_fraction(cairo_t* cr, const std::string& shape, int n, int k, double cx, double cy, std::uint32_t c) {
  cairo_set_line_width(cr, 1.3);
  for (int i = 0; i < n; ++i) {
    if (shape == "circle") {
      const double r = 28, a0 = -M_PI / 2 + 2 * M_PI * i / n;
      cairo_move_to(cr, cx, cy);
      cairo_arc(cr, cx, cy, r, a0, a0 + 2 * M_PI / n);
      cairo_close_path(cr);
    } else if (shape == "square") {
      const double s = 52, x0 = cx - s / 2, y0 = cy - s / 2;
      if (n == 4)
        cairo_rectangle(cr, x0 + (i % 2) * s / 2, y0 + (i / 2) * s / 2, s / 2, s / 2);
      else
        cairo_rectangle(cr, x0 + i * s / 2, y0, s / 2, s);
    } else {
      const double w = 104, h = 26, x0 = cx - w / 2;
      cairo_rectangle(cr, x0 + w * i / n, cy - h / 2, w / n, h);
    }
    shaded_part(cr, i < k, c);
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

// A blob of paint; the unknown mix is a dashed grey blob.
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

std::string lowercase(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

Paint paint(const std::string& name) { return {name, colour_of(name)}; }

// How a flag of the bank's notation looks: its layout and emblem shape, then its colours.
Look flag_look(const std::string& flag) {
  std::string rest = flag.substr(2), emblem;
  const size_t plus = rest.find('+');
  if (plus != std::string::npos) {
    emblem = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
  }
  Look look{flag.substr(0, 1), {}};
  std::stringstream ss(rest);
  for (std::string c; std::getline(ss, c, ',');) look.parts.push_back(paint(c));
  look.form += std::to_string(look.parts.size());
  if (!emblem.empty()) {
    const size_t colon = emblem.find(':');
    look.form += "+" + emblem.substr(0, colon);
    look.parts.push_back(paint(emblem.substr(colon + 1)));
  }
  return look;
}

// The answer and the choices it must be told from, as a player sees them, checked for every eye.
// A balloon's colour is the question itself, so its choices name colours far from it; a mix names
// its paints, and its result blob in the answer picture, so its colours are told by their names.
void check_colours(const Question& q, const Solution& s) {
  const std::string& k = q.kind;
  const size_t right = static_cast<size_t>(s.position - 1);
  Look answer;
  std::vector<Look> others;
  std::vector<std::string> what;
  auto choice = [&](size_t i) { return "choice " + std::to_string(i + 1); };
  if (k == "colour" || k == "mix") {
    auto look = [&](const std::string& name) {
      return Look{k == "colour" ? std::string("balloon") : "blob named " + name, {paint(name)}};
    };
    answer = look(lowercase(q.choices[right]));
    for (size_t i = 0; i < q.choices.size(); ++i) {
      std::uint32_t unused;
      const std::string name = lowercase(q.choices[i]);
      if (i == right || !colour_rgb(name, &unused)) continue;
      others.push_back(look(name));
      what.push_back(choice(i) + " (" + q.choices[i] + ")");
    }
  } else if (k == "odd") {
    for (size_t i = 0; i < 4; ++i) {
      const std::string& a = q.args[i];
      const size_t c = a.find(':');
      const Look look{a.substr(0, c), {paint(a.substr(c + 1))}};
      if (i == right) {
        answer = look;
      } else {
        others.push_back(look);
        what.push_back("picture " + std::to_string(i + 1));
      }
    }
  } else if (k == "flag") {
    answer = flag_look(q.args[0]);
    for (size_t i = 0; i < 4; ++i)
      if (i != right) {
        others.push_back(flag_look(q.args[i + 2]));
        what.push_back("flag " + std::to_string(i + 1));
      }
  } else {
    return;
  }
  check_colours_apart(q, answer, others, what);
}

// What a scene is drawn from: the question, its box, its colour, and in the answer picture the
// right choice that takes the place of the "?".
struct Scene {
  const Question& q;
  Box b;
  std::uint32_t accent;
  const std::string* answer;  // nullptr in the question picture
  Language lang;              // the language of the words written in the scene
  double cx() const { return b.x + b.w / 2; }
  double cy() const { return b.y + b.h / 2; }
};

void draw_count(cairo_t* cr, const Scene& s) {
  const int n = std::stoi(s.q.args[1]);
  const double size = n <= 4 ? 24 : n <= 10 ? 19 : 16;
  for (const auto& p : scatter(n, s.b.w - 8, s.b.h - 6))
    draw_item(cr, s.q.args[0], s.b.x + 4 + p.x, s.b.y + 3 + p.y, size);
}

// "a + b = ?" centred at (cx, cy), the answer in green where the "?" stood.
void equation(cairo_t* cr, const std::string& sum, const std::string* answer, double cx, double cy) {
  use_font(cr, Font::Title, 21);
  const std::string tail = answer ? *answer : "?";
  cairo_text_extents_t e;
  cairo_text_extents(cr, (sum + tail).c_str(), &e);
  const double x = cx - e.x_bearing - e.width / 2, y = cy - e.y_bearing - e.height / 2;
  rgb(cr, kInk);
  cairo_move_to(cr, x, y);
  show_text(cr, sum);
  rgb(cr, answer ? kRight : kInk);
  show_text(cr, tail);
  cairo_new_path(cr);
}

// Balls in a rows x columns block.
void draw_product(cairo_t* cr, const Scene& s, int a, int c, double top, double h) {
  const double pitch = std::min(11.0, h / a);
  for (int r = 0; r < a; ++r)
    for (int i = 0; i < c; ++i)
      draw_item(cr, "ball", s.cx() + (i - (c - 1) / 2.0) * pitch * 1.1, top + h / 2 + (r - (a - 1) / 2.0) * pitch,
                pitch * 0.95, s.accent);
}

// Apples: a red, then c light green (adding), or a of which the last c are crossed out (taking away).
void draw_apples(cairo_t* cr, const Scene& s, bool add, int a, int c, double top, double h) {
  const int total = add ? a + c : a;
  const int per_row = total > 10 ? (total + 1) / 2 : total;
  const int rows = (total + per_row - 1) / per_row;
  const bool gap = add && total <= 10;  // one row: a space between the two groups
  const double pitch = std::min(12.0, (s.b.w - 10) / (per_row + (gap ? 1 : 0)));
  const double width = pitch * (per_row - 1) + (gap ? pitch : 0);
  for (int i = 0; i < total; ++i) {
    const int row = i / per_row, col = i % per_row;
    const bool second = add ? i >= a : i >= a - c;
    const double x = s.cx() - width / 2 + col * pitch + (gap && second ? pitch : 0);
    const double y = top + h / 2 + (row - (rows - 1) / 2.0) * pitch * 1.1;
    draw_item(cr, "apple", x, y, pitch * 0.9, second && add ? kAddedApple : 0);
    if (second && !add) {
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

void draw_arithmetic(cairo_t* cr, const Scene& s) {
  const std::string& k = s.q.kind;
  const int a = std::stoi(s.q.args[0]), c = std::stoi(s.q.args[1]);
  const char* op = k == "add" ? " + " : k == "sub" ? " \u2212 " : " \u00D7 ";
  equation(cr, std::to_string(a) + op + std::to_string(c) + " = ", s.answer, s.cx(), s.b.y + 15);
  const double top = s.b.y + 30, h = s.b.h - 32;
  if (k == "mul")
    draw_product(cr, s, a, c, top, h);
  else
    draw_apples(cr, s, k == "add", a, c, top, h);
}

void draw_sequence(cairo_t* cr, const Scene& s) {
  const double pitch = (s.b.w - 4) / 5;
  for (int i = 0; i < 5; ++i) {
    const double x = s.b.x + 2 + pitch * (i + 0.5);
    const bool last = i == 4;
    tile(cr, x, s.cy(), pitch - 3, 30, s.accent, !last ? Tile::Plain : s.answer ? Tile::Found : Tile::Unknown);
    const std::string t = !last ? s.q.args[static_cast<size_t>(i)] : s.answer ? *s.answer : "?";
    use_font(cr, Font::Title, t.size() > 1 ? 13 : 16);
    text_centered(cr, t, x, s.cy());
  }
}

// The paints of a mix, each with its name beneath it: the mix is known by the names, so it can be
// answered by a player who cannot tell the paints apart.
void draw_mix(cairo_t* cr, const Scene& s) {
  const double r = 13, x1 = s.b.x + 21, x3 = s.b.x + s.b.w - 21, cx = s.cx(), cy = s.cy() - 8;
  const double label_y = cy + r + 10, label_w = std::min(2 * (x1 - card_inside(s.b).x) - 1,
                                                         (x3 - x1) / 2 - 5);  // a clear gap between two names
  const std::string names[3] = {s.q.args[0], s.q.args[1], s.answer ? lowercase(*s.answer) : ""};
  paint_blob(cr, x1, cy, r, colour_of(names[0]), false);
  paint_blob(cr, cx, cy, r, colour_of(names[1]), false);
  paint_blob(cr, x3, cy, r, s.answer ? colour_of(names[2]) : 0, !s.answer);
  use_font(cr, Font::Title, 15);
  rgb(cr, kInk);
  text_centered(cr, "+", (x1 + cx) / 2, cy);
  text_centered(cr, "=", (cx + x3) / 2, cy);
  if (!s.answer) text_centered(cr, "?", x3, cy);
  const double xs[3] = {x1, cx, x3};
  std::string words[3];
  bool crowded = false;  // a name too wide for its blob's share of the row
  use_font(cr, Font::Heavy, kMinText);
  for (int i = 0; i < 3; ++i) {
    if (!names[i].empty()) words[i] = colour_word(s.q, names[i], s.lang);
    crowded = crowded || text_width(cr, words[i]) > label_w;
  }
  // Crowded names (むらさき, オレンジ) take two rows: the middle one lower, so each has the room
  // up to its neighbours' blobs.
  const double edge_w = 2 * (x1 - card_inside(s.b).x) - 1, middle_w = x3 - x1 - 2 * r - 3;
  for (int i = 0; i < 3; ++i)
    if (!words[i].empty())
      fitted_text(cr, Font::Heavy, words[i], kChoiceSize, xs[i], label_y + (crowded && i == 1 ? 12 : 0),
                  crowded ? (i == 1 ? middle_w : edge_w) : label_w, s.q);
}

void draw_pattern(cairo_t* cr, const Scene& s) {
  const size_t n = s.q.args.size() + 1;
  const double pitch = (s.b.w - 4) / static_cast<double>(n);
  for (size_t i = 0; i + 1 < n; ++i)
    draw_item(cr, s.q.args[i], s.b.x + 2 + pitch * (static_cast<double>(i) + 0.5), s.cy(), pitch - 3);
  const double x = s.b.x + 2 + pitch * (static_cast<double>(n) - 0.5);
  tile(cr, x, s.cy(), pitch - 2, pitch + 4, s.accent, s.answer ? Tile::Found : Tile::Unknown);
  if (s.answer) {
    draw_item(cr, lowercase(*s.answer), x, s.cy(), pitch - 6);
  } else {
    use_font(cr, Font::Title, 15);
    text_centered(cr, "?", x, s.cy());
  }
}

// The picture of a question with written choices, in the scene's box.
void draw_scene(cairo_t* cr, const Scene& s) {
  const std::string& k = s.q.kind;
  if (k == "count") {
    draw_count(cr, s);
  } else if (k == "add" || k == "sub" || k == "mul") {
    draw_arithmetic(cr, s);
  } else if (k == "seq") {
    draw_sequence(cr, s);
  } else if (k == "clock") {
    draw_clock(cr, s.cx(), s.cy(), 31, std::stoi(s.q.args[0]), std::stoi(s.q.args[1]));
  } else if (k == "fraction") {
    draw_fraction(cr, s.q.args[0], std::stoi(s.q.args[1]), std::stoi(s.q.args[2]), s.cx(), s.cy(), s.accent);
  } else if (k == "sides") {
    draw_polygon(cr, std::stoi(s.q.args[0]), s.cx(), s.cy() + 1, 29, 0x9FD8EF);
  } else if (k == "shape") {
    draw_item(cr, s.q.args[0], s.cx(), s.cy(), 56, 0);
  } else if (k == "colour") {
    draw_balloon(cr, s.cx(), s.cy() - 8, colour_of(s.q.args[0]));
  } else if (k == "mix") {
    draw_mix(cr, s);
  } else if (k == "pattern") {
    draw_pattern(cr, s);
  }
}

// The largest of the four sizes the bank gives from argument 1 on, and the scale that fits it in `room`.
double fit_scale(const Question& q, double room) {
  double most = 1;
  for (size_t i = 1; i < q.args.size(); ++i) most = std::max(most, std::stod(q.args[i]));
  return std::min(1.0, room / most);
}

// Where flag i of a flag question is drawn (-1: the flag to find).
Box flag_box(const Question& q, int i) {
  if (i < 0) return {kW / 2 - 20, 24, 40, 24};
  const Box b = panel(q, i);
  return {b.x + b.w / 2 + 3 - 19, b.y + b.h / 2 + 2 - 11, 38, 23};
}

// The picture inside numbered panel i of the kinds whose pictures are the choices. Sizes and
// lengths keep their order but are scaled down together when the largest would not fit.
void draw_choice_picture(cairo_t* cr, const Question& q, int i, Box b, std::uint32_t accent) {
  const std::string& k = q.kind;
  // The picture's own argument: the four come first, or after the item drawn (sizes, groups) or
  // after "TARGET =" (flags).
  const size_t first = k == "odd" || k == "even" || k == "oddnumber" ? 0 : k == "flag" ? 2 : 1;
  const std::string& arg = q.args[first + static_cast<size_t>(i)];
  const double cx = b.x + b.w / 2 + 3, cy = b.y + b.h / 2 + 2;  // clear of the badge
  if (k == "odd") {
    const size_t c = arg.find(':');
    draw_item(cr, arg.substr(0, c), cx, cy, 34, colour_of(arg.substr(c + 1)));
  } else if (k == "biggest" || k == "smallest") {
    draw_item(cr, q.args[0], cx, cy, std::stoi(arg) * fit_scale(q, b.h - 16));
  } else if (k == "longest" || k == "shortest") {
    // Lined up at the left like things laid against a ruler.
    const double margin = 5, len = std::stoi(arg) * fit_scale(q, b.w - 2 * margin - 1);
    const std::uint32_t colours[4] = {0xF2C230, 0x4A86D6, 0xE8534A, 0x5BAA4A};
    if (q.args[0] == "pencil")
      draw_pencil(cr, b.x + margin + len / 2, cy + 8, len, colours[i]);
    else
      draw_ribbon(cr, b.x + margin + len / 2, cy + 8, len, colours[i]);
  } else if (k == "most" || k == "fewest") {
    for (const auto& s : scatter(std::stoi(arg), b.w - 12, b.h - 14))
      draw_item(cr, q.args[0], b.x + 9 + s.x, b.y + 11 + s.y, 11);
  } else if (k == "even" || k == "oddnumber") {
    use_font(cr, Font::Title, 26);
    rgb(cr, accent);
    text_centered(cr, arg, b.x + b.w / 2, b.y + b.h / 2);
  } else if (k == "flag") {
    const Box f = flag_box(q, i);
    draw_flag(cr, arg, f.x, f.y, f.w, f.h);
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

// Paper, a soft tinted frame and the header: the question, or in the answer picture the line
// that explains it.
void draw_frame(cairo_t* cr, const Question& q, const std::string& header, bool answer, std::uint32_t accent) {
  rgb(cr, kPaper);
  cairo_paint(cr);
  // The last column repeats the paper for the magnifier's filter.
  rounded_rect(cr, 0.5, 0.5, kW - 1, 127, 7);
  rgb(cr, accent, 0.18);
  cairo_fill(cr);
  rounded_rect(cr, 2, 21, kW - 4, 105, 6);
  rgb(cr, kPaper);
  cairo_fill(cr);
  rounded_rect(cr, kBannerX, 2, kBannerW, 18, 6);
  rgb(cr, answer ? kRight : accent);
  cairo_fill(cr);
  check_text_room(q, "the header", Font::Heavy, header, kHeaderSize, kHeaderRoom);
  draw_checked(cr, q, "the header", {kBannerX + kHeaderMargin, 2, kHeaderRoom, 18}, [&](cairo_t* c) {
    rgb(c, 0xFFFFFF);
    fitted_text(c, Font::Heavy, header, kHeaderSize, kW / 2, 11, kHeaderRoom, q);
  });
}

void draw_picture_choices(cairo_t* cr, const Question& q, const Solution& s, bool answer, std::uint32_t accent) {
  if (q.kind == "flag") {
    draw_checked(cr, q, "the flag to find", {2, 22, kW - 4, 28}, [&](cairo_t* c) {
      const Box f = flag_box(q, -1);
      draw_flag(c, q.args[0], f.x, f.y, f.w, f.h);
    });
  }
  for (int i = 0; i < 4; ++i) {
    const Box b = panel(q, i);
    const std::string n = std::to_string(i + 1);
    card(cr, b, accent);
    draw_checked(cr, q, "picture " + n, card_inside(b), [&](cairo_t* c) { draw_choice_picture(c, q, i, b, accent); });
    draw_checked(cr, q, "badge " + n, b, [&](cairo_t* c) { badge(c, b.x + 8, b.y + 8, i + 1, accent); });
    if (answer && i + 1 != s.position) dim(cr, b);
  }
  if (answer) ring(cr, panel(q, s.position - 1));
}

void draw_written_choices(cairo_t* cr, const Question& q, const Solution& s, bool answer, std::uint32_t accent,
                          Language lang) {
  const Box scene{3, 23, kW - 6, 68};
  card(cr, scene, accent);
  const std::string* found = answer ? &q.choices[static_cast<size_t>(s.position - 1)] : nullptr;
  draw_checked(cr, q, "the picture", card_inside(scene), [&](cairo_t* c) {
    draw_scene(c, Scene{q, scene, accent, found, lang});
  });
  for (int i = 0; i < 4; ++i) {
    const Box b = panel(q, i);
    const bool right = i + 1 == s.position;
    const std::string n = std::to_string(i + 1);
    rounded_rect(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 7);
    rgb(cr, answer && right ? kFound : 0xFFFFFF);
    cairo_fill_preserve(cr);
    rgb(cr, accent);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    draw_checked(cr, q, "badge " + n, b, [&](cairo_t* c) { badge(c, b.x + 8, b.y + b.h / 2, i + 1, accent); });
    draw_checked(cr, q, "choice " + n, {b.x + 16, b.y + 1, b.w - 17, b.h - 2}, [&](cairo_t* c) {
      rgb(c, kInk);
      fitted_text(c, Font::Heavy, choice_text(q, i, lang), kChoiceSize, b.x + 16 + (b.w - 18) / 2, b.y + b.h / 2,
                  b.w - 20, q);
    });
    if (answer && !right) dim(cr, b);
    if (answer && right) ring(cr, b);
  }
}

}  // namespace

void draw_checked(cairo_t* cell, const Question& q, const std::string& what, Box room,
                  const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(rec);
  house_style(cr);
  auto refuse = [&](const std::string& why) {
    cairo_destroy(cr);
    cairo_surface_destroy(rec);
    throw BankError("question " + std::to_string(q.number) + ": " + what + " " + why);
  };
  try {
    draw(cr);
  } catch (const GlyphMissing& e) {
    refuse(std::string("cannot be drawn: ") + e.what());
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(rec);
    throw;
  }
  if (cairo_has_current_point(cr)) refuse("leaves a path open");
  double x, y, w, h;
  cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
  // Ink extents come in whole texels, rounded outwards.
  if (w > 0 && (x < std::floor(room.x) || y < std::floor(room.y) || x + w > std::ceil(room.x + room.w) ||
                y + h > std::ceil(room.y + room.h))) {
    char where[160];
    std::snprintf(where, sizeof where, "reaches outside its panel: ink %g..%g x %g..%g, room %g..%g x %g..%g", x, x + w,
                  y, y + h, room.x, room.x + room.w, room.y, room.y + room.h);
    refuse(where);
  }
  cairo_destroy(cr);
  cairo_set_source_surface(cell, rec, 0, 0);
  cairo_paint(cell);
  cairo_surface_destroy(rec);
}

void draw_picture(Canvas& cell, const Question& q, const Solution& s, bool answer, Language lang) {
  cairo_t* cr = cell.cr();
  const std::uint32_t accent = kind_colour(q.kind);
  check_colours(q, s);
  draw_frame(cr, q, header(q, s, answer, lang), answer, accent);
  if (picture_choices(q.kind))
    draw_picture_choices(cr, q, s, answer, accent);
  else
    draw_written_choices(cr, q, s, answer, accent, lang);
  if (q.kind == "flag") {
    const Image drawn = cell.straight();
    for (int i = -1; i < 4; ++i) {
      const Box f = flag_box(q, i);
      check_no_seams(q, i < 0 ? "the flag to find" : "flag " + std::to_string(i + 1), drawn,
                     flag_stripes(q.args[static_cast<size_t>(i < 0 ? 0 : i + 2)], f.x, f.y, f.w, f.h));
    }
  }
}

Image picture_atlas(const std::vector<Question>& bank, bool answers, Language lang) {
  Image atlas(2048, 2048, 0xFF000000 | kPaper);
  for (const Question& q : bank) {
    const Solution s = solve(q);
    Canvas cell(atlas::kCellSize, atlas::kCellSize);
    draw_picture(cell, q, s, answers, lang);
    const auto c = atlas::PictureCell(q.number);
    place_opaque(atlas, c.rect.left, c.rect.top, cell);
    // The hidden last column copies its neighbour, so magnified edges do not pick up a seam.
    for (int y = 0; y < atlas::kCellSize; ++y)
      atlas.at(c.rect.left + 127, c.rect.top + y) = atlas.at(c.rect.left + 126, c.rect.top + y);
  }
  return atlas;
}

}  // namespace assetgen
