#include "tools/assetgen/ui_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "render/atlas.h"
#include "render/layout.h"
#include "tools/assetgen/character.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/lang.h"

namespace assetgen {
namespace {

constexpr std::uint32_t kWood = 0xC48A52, kWoodDark = 0x8E5B32, kCream = 0xFFF6E2, kPaperUi = 0xFFFAEE;
constexpr std::uint32_t kBrown = 0x5A3A22, kGreen = 0x3E9B4F, kSky = 0xDDF1E4;
constexpr double kCut = 0.5;
// The sheets' paper and panels: a shade darker than white, so that over the title card they have
// the room to cancel what it adds beneath them (see hide_title_card).
constexpr std::uint32_t kSheetPaper = 0xEEE2CE, kSheetRow = 0xE6D5B8, kSheetLeafPanel = 0xD3E5C9;

int w_of(const RECT& r) { return r.right - r.left; }
int h_of(const RECT& r) { return r.bottom - r.top; }

// A small fixed pseudo-random sequence for grain and scatter: the same on every run.
struct Lcg {
  std::uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

// Panel-local coordinates of things the game draws on the side panel.
constexpr int kPanelX = layout::kSidePanel.x;
int px(int screen_x) { return screen_x - kPanelX; }

void wood(cairo_t* cr, double w, double h, std::uint32_t seed) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.70, 0.47, 0.26);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.79, 0.56, 0.33);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.49, 0.27);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  Lcg r{seed};
  for (int i = 0; i < 16; ++i) {
    const double x = r.next() * w, amp = 1 + r.next() * 3, ph = r.next() * 6;
    cairo_move_to(cr, x, 0);
    for (double y = 0; y <= h; y += 6) cairo_line_to(cr, x + amp * std::sin(y / 37 + ph), y);
    rgb(cr, kWoodDark, 0.16 + 0.1 * r.next());
    cairo_set_line_width(cr, 0.8 + r.next() * 1.2);
    cairo_stroke(cr);
  }
}

void plaque(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x + 1, y + 2, w, h, 8);
  rgb(cr, 0x3B2414, 0.35);
  cairo_fill(cr);
  rounded_rect(cr, x, y, w, h, 8);
  rgb(cr, kCream);
  cairo_fill_preserve(cr);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void recess(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x, y, w, h, 4);
  rgb(cr, 0x4A2F1B);
  cairo_fill(cr);
  rounded_rect(cr, x + 1, y + 1.5, w - 2, h - 2, 3.5);
  rgb(cr, 0x2E1D10);
  cairo_fill(cr);
}

void screw(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
  rgb(cr, 0xE9C48E);
  cairo_fill_preserve(cr);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x - 1.5, y - 1.5);
  cairo_line_to(cr, x + 1.5, y + 1.5);
  cairo_stroke(cr);
}

// Question number: "Q." and three digit places at x 577..627, y 19..47.
void question_plate(cairo_t* cr) {
  const int qy = layout::kQuestionNumber.y, qx = px(layout::kQuestionNumber.x);
  plaque(cr, 7, qy - 10, 118, 48);
  use_font(cr, Font::Title, 21);
  rgb(cr, kBrown);
  text_centered(cr, "Q.", (7 + qx - 2) / 2.0 + 1, qy + 14);
  recess(cr, qx - 2, qy - 2, 3 * 17 + 4, 32);
}

// Round clock: minutes : seconds . frames, with its label.
void clock_plate(cairo_t* cr, double w, const UiWords& words) {
  const int cy = layout::kClockY;
  plaque(cr, 7, cy - 27, 118, 62);
  use_font(cr, words.time_font, 11);
  rgb(cr, kBrown);
  require_width(cr, words.time_label, 104, "the clock's label");
  text_centered(cr, words.time_label, w / 2, cy - 15);
  const int x0 = px(layout::kClockX[0]), x4 = px(layout::kClockX[4]) + 17;
  recess(cr, x0 - 3, cy - 2, x4 - x0 + 6, 32);
  // Separators in the gaps between the digit places.
  const double colon_x = (px(layout::kClockX[0]) + 17 + px(layout::kClockX[1])) / 2.0;
  const double dot_x = (px(layout::kClockX[2]) + 17 + px(layout::kClockX[3])) / 2.0;
  rgb(cr, 0xFFE9A8);
  cairo_arc(cr, colon_x, cy + 9, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, colon_x, cy + 19, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, dot_x, cy + 23, 1.8, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Plate under the verdict mark.
void verdict_plate(cairo_t* cr) {
  const double mx = px(layout::kVerdictMark.x) + 55.5, my = layout::kVerdictMark.y + 55.5;
  cairo_arc(cr, mx + 1, my + 2, 56, 0, 2 * M_PI);
  rgb(cr, 0x3B2414, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, mx, my, 56, 0, 2 * M_PI);
  rgb(cr, kCream);
  cairo_fill_preserve(cr);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, mx, my, 49, 0, 2 * M_PI);
  rgb(cr, 0xE8D3AE);
  stroke(cr, 1.5, 4, 4);
  leaf_path(cr, mx - 14, my + 14, 34, 12, -M_PI / 4);
  rgb(cr, 0xEFE2C6);
  cairo_fill(cr);
  for (double sx : {18.0, 112.0}) screw(cr, sx, layout::kVerdictMark.y - 4.0);
}

// Slot for the message line, with room for the swinging arrows on both sides.
void message_slot(cairo_t* cr, double w) {
  const double lx = px(layout::kMessageLine.x), ly = layout::kMessageLine.y;
  rounded_rect(cr, 6, ly - 6, w - 12, 37, 10);
  rgb(cr, 0x3B2414, 0.30);
  cairo_fill(cr);
  recess(cr, lx - 3, ly - 2, 71 + 6, 28);
}

// Where Mokurin stands: a little hill of grass.
void grass_hill(cairo_t* cr, double w, double h) {
  const double gy = layout::kCharacter.y + kCharaH - 8;
  cairo_save(cr);
  cairo_rectangle(cr, 4.5, 0, w - 4.5, h);
  cairo_clip(cr);
  cairo_save(cr);
  cairo_translate(cr, w / 2, gy + 30);
  cairo_scale(cr, 1.0, 0.45);
  cairo_arc(cr, 0, 0, 80, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, 0x7CC35A);
  cairo_fill_preserve(cr);
  rgb(cr, 0x4E8E37);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Lcg r{11};
  for (int i = 0; i < 14; ++i) {
    const double x = 10 + r.next() * (w - 20), y = gy + 6 + r.next() * 14;
    cairo_move_to(cr, x - 2, y + 3);
    cairo_line_to(cr, x, y - 2);
    cairo_line_to(cr, x + 2, y + 3);
    rgb(cr, 0x4E8E37);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void draw_side_panel(cairo_t* cr, const UiWords& words) {
  const double W = w_of(atlas::kSidePanel), H = h_of(atlas::kSidePanel);
  wood(cr, W, H, 7);
  // Edges: a dark seam where the panel meets the picture, a light bevel inside.
  cairo_rectangle(cr, 0, 0, 3, H);
  rgb(cr, 0x4A2F1B);
  cairo_fill(cr);
  cairo_rectangle(cr, 3, 0, 1.5, H);
  rgb(cr, 0xE3B27C);
  cairo_fill(cr);
  question_plate(cr);
  clock_plate(cr, W, words);
  verdict_plate(cr);
  message_slot(cr, W);
  grass_hill(cr, W, H);
}

void draw_digit(cairo_t* cr, int d) {
  rounded_rect(cr, 0.5, 0.5, 16, 27, 3);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 28);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.99, 0.95);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.98, 0.93, 0.83);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.87, 0.72);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  rgb(cr, 0x6B4527);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, 1, 14);
  cairo_line_to(cr, 16, 14);
  rgb(cr, 0x6B4527, 0.25);
  cairo_stroke(cr);
  use_font(cr, Font::Title, 21);
  rgb(cr, 0x4A2C18);
  text_centered(cr, std::to_string(d), 8.5, 14);
}

// The look of a message line; its words are the language's (lang.cpp).
struct Line {
  std::uint32_t colour;
  double size;
};

// Message lines 0-16 in the order the game numbers them.
const Line kLines[atlas::kMessageLineCount] = {
    {0x2E8B3E, 17},  // Go!
    {0x2E8B3E, 15},  // Start!
    {0xD9682A, 15},  // Hurry!
    {0xD9682A, 15},  // Think!
    {0xD6453A, 15},  // Great!
    {0xD6453A, 15},  // Right!
    {0x3A6FC4, 15},  // Oops!
    {0x3A6FC4, 15},  // Miss!
    {0x5A3A22, 15},  // Start
    {0x9A8A78, 13},  // Ranking
    {0x5A3A22, 14},  // How to
    {0x5A3A22, 15},  // Quit
    {0x7A6A5A, 15},  // Pause
    // The countdown's four stages, then line 0 or 1 starts play.
    {0x3A6FC4, 15},  // Ready
    {0xD6453A, 20},  // 3
    {0xE08A2A, 20},  // 2
    {0x2E8B3E, 20},  // 1
};

// The widest a message line's words may be: inside the rounded ends of its plate.
constexpr double kLineRoom = 64;

void draw_line(cairo_t* cr, int c, const UiWords& words) {
  // Row 0 of the cell stays clear: the line above takes it in as its last row.
  rounded_rect(cr, 0.5, 1.5, 70, 22, 9);
  rgb(cr, c == 9 ? 0xEFE7DA : kPaperUi);
  cairo_fill_preserve(cr);
  rgb(cr, 0x8E5B32);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  const Line& l = kLines[c];
  const std::string text = words.lines[static_cast<size_t>(c)];
  // Longer words are set smaller, down to a size still read at a glance.
  const double size = fit_size(cr, Font::Title, text, l.size, 10, kLineRoom);
  if (size == 0) throw std::runtime_error("message line " + std::to_string(c) + ": \"" + text + "\" does not fit");
  use_font(cr, Font::Title, size);
  rgb(cr, l.colour);
  text_centered(cr, text, 35.5, 12.5);
  if (c == 9) {  // the menu line without a command reads as not yet open
    use_font(cr, Font::Bold, 7);
  }
}

void draw_arrow(cairo_t* cr, bool right) {
  cairo_new_path(cr);
  if (right) {
    cairo_move_to(cr, 1.5, 1);
    cairo_line_to(cr, 11, 5.5);
    cairo_line_to(cr, 1.5, 10);
  } else {
    cairo_move_to(cr, 10.5, 1);
    cairo_line_to(cr, 1, 5.5);
    cairo_line_to(cr, 10.5, 10);
  }
  cairo_close_path(cr);
  rgb(cr, 0xFFE27A);
  cairo_fill_preserve(cr);
  rgb(cr, 0x4A2C18);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

void draw_mark(cairo_t* cr, bool correct) {
  // Light art: the game tints it red or blue.
  const double c = 55.5;
  if (correct) {
    cairo_arc(cr, c, c, 42, 0, 2 * M_PI);
    rgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 17);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 42, 0.1, M_PI * 0.9);
    rgb(cr, 0xDCDCDC);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  } else {
    // The cross's two strokes from (from, from) and (from, 92) to the opposite corners.
    auto cross = [cr](double from, std::uint32_t colour, double width) {
      for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, from, i ? 92 : from);
        cairo_line_to(cr, 92, i ? from : 92);
      }
      rgb(cr, colour);
      stroke(cr, width);
    };
    cross(19, 0xFFFFFF, 19);
    cross(24, 0xDCDCDC, 4);
  }
}

void dotted_backdrop(cairo_t* cr, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.87, 0.95, 0.90);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.99, 0.95, 0.84);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Soft dots on a 40-texel lattice: it tiles across the two copies of the panel.
  for (int j = 0; j < 13; ++j)
    for (int i = 0; i < 8; ++i) {
      const double x = i * 40 + (j % 2) * 20 + 10, y = j * 40 + 10;
      cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
      rgb(cr, 0xFFFFFF, 0.45);
      cairo_fill(cr);
    }
  (void)w;
}

void draw_backdrop(cairo_t* cr, const UiWords& words) {
  const double W = w_of(atlas::kBackdrop), H = h_of(atlas::kBackdrop);
  dotted_backdrop(cr, W, H);
  // The title card: columns 190-319 of the panel show once, at the middle of the picture area.
  // It stays below row 124, clear of the result numbers' window, which shows this panel dimmed.
  const double cx = 255, top = 128, h = 262;
  rounded_rect(cr, cx - 61 + 2, top + 3, 122, h, 18);
  rgb(cr, 0x3B2414, 0.18);
  cairo_fill(cr);
  rounded_rect(cr, cx - 61, top, 122, h, 18);
  rgb(cr, 0xFFFBF0);
  cairo_fill_preserve(cr);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, cx - 54, top + 7, 108, h - 14, 13);
  rgb(cr, 0xE8D3AE);
  stroke(cr, 1.5, 5, 4);
  leaf_path(cr, cx - 1, top + 34, 26, 9, -2.6);
  rgb(cr, 0x6CC04A);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  leaf_path(cr, cx + 1, top + 34, 24, 8, -0.5);
  rgb(cr, 0x86D160);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_stroke(cr);
  use_font(cr, Font::Title, 46);
  outlined_text(cr, "もく", cx, top + 72, 0xA0683A, 0xFFFFFF, 2);
  outlined_text(cr, "りん", cx, top + 124, 0xA0683A, 0xFFFFFF, 2);
  rounded_rect(cr, cx - 46, top + 154, 92, 42, 8);
  rgb(cr, 0xE7F4E1);
  cairo_fill(cr);
  use_font(cr, words.tagline_font, words.tagline_size);
  rgb(cr, kGreen);
  for (int i = 0; i < 2; ++i) {
    require_width(cr, words.tagline[static_cast<size_t>(i)], 88, "the title card");
    text_centered(cr, words.tagline[static_cast<size_t>(i)], cx, top + 166 + 18 * i);
  }
  for (int i = 0; i < 3; ++i) {
    star_path(cr, cx - 28 + 28 * i, top + 222 - (i == 1 ? 4 : 0), 9, 4.3);
    rgb(cr, 0xFFC928);
    cairo_fill_preserve(cr);
    rgb(cr, kInk);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
  }
}

void keycap(cairo_t* cr, const std::string& label, double x, double y, double w) {
  rounded_rect(cr, x, y + 2, w, 24, 5);
  rgb(cr, 0x8E7A66);
  cairo_fill(cr);
  rounded_rect(cr, x, y, w, 24, 5);
  rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, 0x6B5847);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  const bool arrow = label.size() > 1 && static_cast<unsigned char>(label[0]) >= 0x80;
  use_font(cr, arrow ? Font::Symbol : Font::Heavy, 14);
  rgb(cr, kBrown);
  text_centered(cr, label, x + w / 2, y + 12);
}

void paper(cairo_t* cr, double w, double h, std::uint32_t band) {
  rounded_rect(cr, 1, 1, w - 2, h - 2, 14);
  rgb(cr, kSheetPaper);
  cairo_fill_preserve(cr);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, 8, 7, w - 16, 26, 10);
  rgb(cr, band);
  cairo_fill(cr);
}

// Centred text that must stay inside the sheet's margins.
void sheet_line(cairo_t* cr, const std::string& text, double cx, double cy, double room, const char* what) {
  require_width(cr, text, room, what);
  text_centered(cr, text, cx, cy);
}

void draw_howto(cairo_t* cr, const UiWords& words) {
  const double W = w_of(atlas::kHowToSheet), H = h_of(atlas::kHowToSheet);
  paper(cr, W, H, 0x5BAA4A);
  use_font(cr, Font::Title, 19);
  rgb(cr, 0xFFFFFF);
  sheet_line(cr, words.howto_title, W / 2, 20, W - 40, "the how-to sheet's title");
  use_font(cr, Font::Heavy, 15);
  rgb(cr, kBrown);
  sheet_line(cr, words.howto_intro[0], W / 2, 52, W - 48, "the how-to sheet");
  sheet_line(cr, words.howto_intro[1], W / 2, 71, W - 48, "the how-to sheet");
  struct Row {
    std::vector<std::string> keys;
    double key_w;
    const char* what;
    const char* pad;  // the gamepad's buttons for it
  };
  const Row rows[] = {
      {{"\u2190", "\u2192"}, 30, words.howto_rows[0], "D-pad"},
      {{"Enter"}, 64, words.howto_rows[1], "A"},
      {{"1", "2", "3", "4"}, 26, words.howto_rows[2], "LB RB LT RT"},
      {{"Space"}, 80, words.howto_rows[3], "Start"},
  };
  double y = 96;
  for (const Row& r : rows) {
    rounded_rect(cr, 24, y - 4, W - 48, 34, 9);
    rgb(cr, kSheetRow);
    cairo_fill(cr);
    double x = 34;
    for (const auto& k : r.keys) {
      keycap(cr, k, x, y, r.key_w);
      x += r.key_w + 5;
    }
    use_font(cr, Font::Heavy, 12);
    cairo_text_extents_t e;
    cairo_text_extents(cr, r.pad, &e);
    const double pad_x = W - 34 - e.x_advance;
    use_font(cr, Font::Heavy, 15);
    rgb(cr, kBrown);
    require_width(cr, r.what, pad_x - 8 - 190, "the how-to sheet's key rows");
    cairo_move_to(cr, 190, y + 17);
    show_text(cr, r.what);
    use_font(cr, Font::Heavy, 12);
    rgb(cr, kGreen);
    cairo_move_to(cr, pad_x, y + 17);
    show_text(cr, r.pad);
    y += 42;
  }
  // A question, the clock and the marks, in small.
  const double by = 270;
  rounded_rect(cr, 24, by, W - 48, 128, 12);
  rgb(cr, kSheetLeafPanel);
  cairo_fill(cr);
  use_font(cr, Font::Heavy, 14);
  rgb(cr, kBrown);
  for (int i = 0; i < 5; ++i) {
    const char* tip = words.tips[static_cast<size_t>(i)];
    require_width(cr, tip, W - 150 + 20 - 40, "the how-to sheet's tips (Mokurin stands beside them)");
    cairo_move_to(cr, 40, by + 24 + i * 22);
    show_text(cr, tip);
  }
  cairo_save(cr);
  cairo_translate(cr, W - 150, by - 14);
  draw_character(cr, 0, true);
  cairo_restore(cr);
  use_font(cr, Font::Heavy, 13);
  rgb(cr, kBrown);
  sheet_line(cr, words.comfort, W / 2, by + 148, W - 40, "the how-to sheet");
  use_font(cr, Font::Heavy, 15);
  rgb(cr, kGreen);
  sheet_line(cr, words.howto_start, W / 2, H - 30, W - 40, "the how-to sheet");
}

// The result sheet's three numbers, in sheet texels: their first places at x kSheetDigitsX, rows
// from kResultRows, three places 17 wide and 28 tall. They are drawn beneath the sheet and show
// through a window down the three rows.
constexpr int kSheetDigitsX = layout::kResultAnswered.x - layout::kResultSheet.x;
constexpr int kResultRows[3] = {layout::kResultAnswered.y, layout::kResultCorrect.y, layout::kResultPercent.y};
constexpr int kDigitH = 28;
constexpr int kWindowLeft = kSheetDigitsX - 3, kWindowRight = kSheetDigitsX + 3 * layout::kDigitPitch + 3;
constexpr int kWindowTop = kResultRows[0] - 2, kWindowBottom = kResultRows[2] + kDigitH + 1;

// Labels and units of the three numbers, and the frame of their window.
void result_rows(cairo_t* cr, double w, const UiWords& words) {
  const auto& labels = words.result_labels;
  const auto& units = words.result_units;
  for (int i = 0; i < 3; ++i) {
    const double cy = kResultRows[i] + 14;
    rounded_rect(cr, 12, kResultRows[i] - 1, w - 24, 30, 8);
    rgb(cr, i % 2 ? 0xF6EAD2 : 0xF1E2C4);
    cairo_fill(cr);
    use_font(cr, Font::Heavy, 14);
    rgb(cr, kBrown);
    require_width(cr, labels[i], kWindowLeft - 8 - 18, "the result sheet's labels");
    cairo_move_to(cr, kWindowLeft - 8 - text_width(cr, labels[i]), cy + 5);
    show_text(cr, labels[i]);
    use_font(cr, i == 2 ? Font::Title : Font::Heavy, i == 2 ? 20 : 14);
    rgb(cr, i == 2 ? 0xD6453A : kBrown);
    require_width(cr, units[i], w - 18 - kWindowRight - 7, "the result sheet's units");
    cairo_move_to(cr, kWindowRight + 7, cy + (i == 2 ? 7 : 5));
    show_text(cr, units[i]);
    cairo_new_path(cr);
  }
  rounded_rect(cr, kWindowLeft - 1, kWindowTop - 1, kWindowRight - kWindowLeft + 2, kWindowBottom - kWindowTop + 2, 3);
  rgb(cr, kWoodDark);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// An alarm clock at twelve: the round is over.
void alarm_clock(cairo_t* cr, double cx, double cy, double r) {
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * r * 0.62, cy - r * 0.82, r * 0.34, 0, 2 * M_PI);
    rgb(cr, 0xFFC928);
    cairo_fill_preserve(cr);
    rgb(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * r * 0.55, cy + r * 0.75);
    cairo_line_to(cr, cx + side * r * 0.8, cy + r * 1.1);
  }
  rgb(cr, kInk);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  rgb(cr, 0xE8735B);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
  rgb(cr, 0xFFFDF6);
  cairo_fill(cr);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.6);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.42);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 2, 0, 2 * M_PI);
  cairo_fill(cr);
  // It rings.
  for (int side : {-1, 1})
    for (double k : {1.25, 1.55}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + side * r * 0.62, cy - r * 0.82, r * 0.34 * k + 2, side < 0 ? M_PI * 1.05 : -M_PI * 0.45,
                side < 0 ? M_PI * 1.45 : -M_PI * 0.05);
    }
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

// The middle of the sheet, shown with the last stage's sound. It says nothing about how the round
// went: the sheet is the same picture after any result.
void result_middle(cairo_t* cr, double w, double top, const UiWords& words) {
  rounded_rect(cr, 12, top, w - 24, 176, 12);
  rgb(cr, kSheetLeafPanel);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 36, top + 22);
  draw_character(cr, 0, true);
  cairo_restore(cr);
  use_font(cr, Font::Title, 28);
  // Right of Mokurin (who ends near x 150), inside the sheet.
  const double room = 2 * std::min(262 - 150.0, w - 18 - 262);
  require_width(cr, words.times_up, room, "the result sheet");
  outlined_text(cr, words.times_up, 262, top + 52, 0xE8735B, 0xFFFFFF, 2);
  alarm_clock(cr, 262, top + 102, 20);
  use_font(cr, Font::Heavy, 13);
  rgb(cr, kBrown);
  sheet_line(cr, words.thanks, 262, top + 150, room, "the result sheet");
}

// The foot, shown when the title menu is back.
void result_foot(cairo_t* cr, double w, const UiWords& words) {
  use_font(cr, Font::Heavy, 14);
  rgb(cr, kBrown);
  sheet_line(cr, words.again[0], w / 2, 346, w - 48, "the result sheet");
  sheet_line(cr, words.again[1], w / 2, 366, w - 48, "the result sheet");
  for (int i = 0; i < 9; ++i) {
    leaf_path(cr, 40 + i * 38, 430 + (i % 2) * 6, 22, 8, -M_PI / 2 - 0.5 + (i % 2));
    rgb(cr, i % 3 ? 0x86D160 : 0x6CC04A);
    cairo_fill_preserve(cr);
    rgb(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
}

void draw_result(cairo_t* cr, const UiWords& words) {
  const double W = w_of(atlas::ResultSheet(0)), H = atlas::kResultSheetHeight;
  paper(cr, W, H, 0xE8735B);
  use_font(cr, Font::Title, 19);
  rgb(cr, 0xFFFFFF);
  sheet_line(cr, words.result_title, W / 2, 20, W - 40, "the result sheet's title");
  result_rows(cr, W, words);
  result_middle(cr, W, 128, words);
  result_foot(cr, W, words);
}

// The window of the result numbers. Its holes let the digits drawn beneath show; around them,
// and in a place left blank (the percentage hides its leading zeros), the window must look the
// same. A hole shows the backdrop under the dimming layer; the sheet, drawn at kSheetTint over
// that same dimmed backdrop, looks exactly like it where its texel is the dimmed backdrop itself.
void open_result_window(Image& a) {
  const RECT sheet = atlas::ResultSheet(atlas::kResultSheetHeight);
  const std::uint32_t dim_a = layout::kDimTint >> 24;
  auto dimmed = [&](std::uint32_t p) {
    auto ch = [&](int s) { return (((p >> s) & 0xFFu) * (255 - dim_a) + 127) / 255; };
    return 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
  };
  for (int y = kWindowTop; y < kWindowBottom; ++y)
    for (int x = kWindowLeft; x < kWindowRight; ++x) {
      bool hole = false;
      for (int row : kResultRows)
        hole = hole ||
               (y >= row && y < row + kDigitH && x >= kSheetDigitsX && x < kSheetDigitsX + 3 * layout::kDigitPitch);
      // The backdrop's left copy lies under screen x below 320, its right copy beyond.
      const int sx = layout::kResultSheet.x + x, sy = layout::kResultSheet.y + y;
      const int bx = atlas::kBackdrop.left + (sx < layout::kBackdropRight.x ? sx : sx - layout::kBackdropRight.x);
      a.at(sheet.left + x, sheet.top + y) = hole ? kMagenta : dimmed(a.at(bx, atlas::kBackdrop.top + sy));
    }
}

// The sheets are drawn at kSheetTint's alpha over the dimmed backdrop, so the title card in it
// would show through them. Where a sheet lies over the card, each texel is moved by what the card
// adds beneath it, so the sheet looks as it does over the plain backdrop; only where the sheet
// leaves no room for that (light paper over the logo's dark lines) a trace of the card is left.
void hide_title_card(Image& a, const RECT& sheet, layout::Pos at, const Image& plain) {
  const double alpha = (layout::kSheetTint >> 24) / 255.0, dim = 1 - (layout::kDimTint >> 24) / 255.0;
  const double k = (1 - alpha) * dim / alpha;
  for (int y = sheet.top; y < sheet.bottom; ++y)
    for (int x = sheet.left; x < sheet.right; ++x) {
      std::uint32_t& p = a.at(x, y);
      if (p == kMagenta) continue;
      const int sx = at.x + x - sheet.left, sy = at.y + y - sheet.top;
      const int bx = sx < layout::kBackdropRight.x ? sx : sx - layout::kBackdropRight.x;
      const std::uint32_t card = a.at(atlas::kBackdrop.left + bx, atlas::kBackdrop.top + sy), bare = plain.at(bx, sy);
      if (card == bare) continue;
      std::uint32_t out = 0xFF000000u;
      for (int s : {16, 8, 0}) {
        const double c = ((p >> s) & 0xFF) + k * (static_cast<double>((bare >> s) & 0xFF) - ((card >> s) & 0xFF));
        out |= static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0, 255.0))) << s;
      }
      p = out;
    }
}

template <class Fn>
void keyed(Image& atlas, const RECT& r, Fn draw, const Image* matte = nullptr, int mx = 0, int my = 0,
           double cut = kCut) {
  Canvas c(w_of(r), h_of(r));
  draw(c.cr());
  place_keyed(atlas, r.left, r.top, c, cut, matte, mx, my);
}

}  // namespace

Image side_panel(Language lang) {
  Canvas c(w_of(atlas::kSidePanel), h_of(atlas::kSidePanel));
  draw_side_panel(c.cr(), ui_words(lang));
  return c.straight();
}

Image ui_atlas(Language lang) {
  const UiWords& words = ui_words(lang);
  Image a(1024, 1024, kMagenta);
  const Image panel = side_panel(lang);
  for (int y = 0; y < panel.height; ++y)
    for (int x = 0; x < panel.width; ++x) a.at(x, y) = panel.at(x, y) | 0xFF000000u;
  {
    Canvas c(w_of(atlas::kBackdrop), h_of(atlas::kBackdrop));
    draw_backdrop(c.cr(), words);
    place_opaque(a, atlas::kBackdrop.left, atlas::kBackdrop.top, c);
  }
  for (int d = 0; d < atlas::kDigitCount; ++d) {
    const RECT r = atlas::Digit(d);
    keyed(a, r, [&](cairo_t* cr) { draw_digit(cr, d); });
  }
  // Message lines: each drawn in its own 24-row cell, matted onto the slot they appear in.
  const int slot_x = px(layout::kMessageLine.x), slot_y = layout::kMessageLine.y;
  for (int c = 0; c < atlas::kMessageLineCount; ++c) {
    RECT r = atlas::MessageLine(c);
    r.bottom = r.top + 24;
    keyed(
        a, r, [&](cairo_t* cr) { draw_line(cr, c, words); }, &panel, slot_x, slot_y);
  }
  keyed(
      a, atlas::kRightArrow, [](cairo_t* cr) { draw_arrow(cr, true); }, &panel, px(layout::kRightArrowX + 2),
      layout::kArrowY);
  keyed(
      a, atlas::kLeftArrow, [](cairo_t* cr) { draw_arrow(cr, false); }, &panel, px(layout::kLeftArrowX - 2),
      layout::kArrowY);
  keyed(
      a, atlas::kCorrectMark, [](cairo_t* cr) { draw_mark(cr, true); }, &panel, px(layout::kVerdictMark.x),
      layout::kVerdictMark.y);
  keyed(
      a, atlas::kWrongMark, [](cairo_t* cr) { draw_mark(cr, false); }, &panel, px(layout::kVerdictMark.x),
      layout::kVerdictMark.y);
  for (int f = 0; f < atlas::kCharaFrameCount; ++f)
    keyed(
        a, atlas::CharaFrame(f), [&](cairo_t* cr) { draw_character(cr, f); }, &panel, px(layout::kCharacter.x),
        layout::kCharacter.y, 0.1);
  keyed(a, atlas::ResultSheet(atlas::kResultSheetHeight), [&](cairo_t* cr) { draw_result(cr, words); });
  keyed(a, atlas::kHowToSheet, [&](cairo_t* cr) { draw_howto(cr, words); });
  open_result_window(a);
  {
    Canvas bare(w_of(atlas::kBackdrop), h_of(atlas::kBackdrop));
    dotted_backdrop(bare.cr(), bare.width(), bare.height());
    const Image plain = bare.straight();
    hide_title_card(a, atlas::ResultSheet(atlas::kResultSheetHeight), layout::kResultSheet, plain);
    hide_title_card(a, atlas::kHowToSheet, layout::kHowToSheet, plain);
  }
  keep_off_magenta(a);
  return a;
}

Image background() {
  const int W = 640, H = layout::kBackgroundRepeat;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  Lcg r{2024};
  for (int i = 0; i < 46; ++i) {
    const double x = r.next() * W, y = r.next() * H, s = 10 + r.next() * 14, turn = r.next() * 6.28;
    const int kind = i % 4;
    for (int k = -1; k <= 1; ++k) {  // drawn three times so the picture tiles every H rows
      const double yy = y + k * H;
      cairo_new_path(cr);
      if (kind == 0) {
        star_path(cr, x, yy, s * 0.6, s * 0.28, turn);
      } else if (kind == 1) {
        leaf_path(cr, x, yy, s * 1.3, s * 0.45, turn);
      } else if (kind == 2) {
        cairo_arc(cr, x, yy, s * 0.4, 0, 2 * M_PI);
      } else {
        heart_path(cr, x, yy, s);
      }
      rgb(cr, 0xFFFFFF);
      cairo_fill(cr);
    }
  }
  return c.straight();
}

Image icon(int size) {
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  const double s = size / 256.0;
  cairo_scale(cr, s, s);
  cairo_arc(cr, 128, 128, 120, 0, 2 * M_PI);
  rgb(cr, kSky);
  cairo_fill_preserve(cr);
  rgb(cr, 0x8E5B32);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_translate(cr, 128 - 54.5 * 1.62, 16);
  cairo_scale(cr, 1.62, 1.62);
  draw_character(cr, 0);
  return c.straight();
}

}  // namespace assetgen
