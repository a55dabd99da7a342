// The generated data folder: the question bank against the answer keys, the atlases where the game
// cuts them, the colour key's hard edges, the sounds' formats and the music's seam, and that the
// generator gives the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "audio/wave_read.h"
#include "game/answer_keys.h"
#include "gfx/image_load.h"
#include "render/atlas.h"
#include "render/layout.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"
#include "tools/assetgen/bank.h"
#include "tools/assetgen/colour_check.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/pictures.h"

namespace fs = std::filesystem;
using assetgen::Question;

namespace {

// The data folder the build generated; every atlas and sound test reads it.
const std::string kData = MOKURIN_GENERATED_DATA;
// The colour key in 0xAARRGGBB: opaque magenta.
constexpr std::uint32_t kKey = 0xFFFF00FF;

// The English set in data/ itself and the Japanese one in data/ja/: the pictures with words, and
// the checks they pass, come in both.
const std::string kSets[] = {"", "ja/"};

// The bank source text, parsed the way the generator parses it.
std::vector<Question> repo_bank() { return assetgen::parse_bank(testkit::read_file(MOKURIN_BANK)); }

// A failed decode is recorded as a test failure and an empty image is returned.
gfx::Image load(const std::string& name) {
  gfx::Image img;
  std::string err;
  EXPECT_TRUE(gfx::decode_image(kData + "/" + name, 0, 0, &img, &err)) << err;
  return img;
}

// Forces alpha to 0xFF so a keyed texel equals kKey whatever alpha the decoder left on it.
std::uint32_t texel(const gfx::Image& img, int x, int y) {
  return img.texels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)] | 0xFF000000u;
}

// Share of the rectangle's texels that are not the colour key.
double coverage(const gfx::Image& img, const RECT& r) {
  // The rectangle's right and bottom are exclusive; an empty one gives 0, and a 10x10 one with 25
  // non-key texels gives 0.25.
  long art = 0, all = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x, ++all) art += texel(img, x, y) != kKey;
  return all ? static_cast<double>(art) / static_cast<double>(all) : 0;
}

// The bank must hold one question per answer key, numbered 1, 2, 3 in order, each solving to its
// key's position.
TEST(AssetBank, EveryAnswerIsComputedAtItsKeysPosition) {
  const auto bank = repo_bank();
  ASSERT_EQ(bank.size(), kAnswerKeys.size());
  std::map<std::string, int> kinds;
  for (size_t i = 0; i < bank.size(); ++i) {
    const Question& q = bank[i];
    EXPECT_EQ(q.number, static_cast<int>(i) + 1);
    const auto s = assetgen::solve(q);
    EXPECT_EQ(s.position, kAnswerKeys[i]) << "question " << q.number;
    EXPECT_FALSE(s.explanation.empty());
    // sub and mul are counted as add, so at least eight kinds other than arithmetic are required.
    ++kinds[q.kind == "sub" || q.kind == "mul" ? "add" : q.kind];
  }
  EXPECT_GE(kinds.size(), 8u);
  // check_bank returns its problems as strings; an empty list means the bank passes.
  EXPECT_TRUE(assetgen::check_bank(bank, kAnswerKeys.data(), kAnswerKeys.size()).empty());
}

TEST(AssetBank, CountingAnswersAreTheItemsDrawn) {
  // The count comes from the spots the picture is drawn at, whatever number the bank wrote.
  for (int n = 1; n <= 15; ++n) {
    // For each n from 1 to 15, scatter must give exactly n spots, each pair more than 10 apart.
    const auto spots = assetgen::scatter(n, 120, 70);
    ASSERT_EQ(spots.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < spots.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_GT(std::hypot(spots[i].x - spots[j].x, spots[i].y - spots[j].y), 10.0) << n << " items overlap";
  }
}

TEST(AssetBank, FaultyQuestionsAreReported) {
  // One key: question 1's answer is choice 2, so "3 4" with 7 as the second choice is the one
  // correct line.
  const std::int16_t keys[1] = {2};
  struct Case {
    const char* line;
    const char* complaint;
  };
  // Each line breaks one rule, and the first problem reported must name it.
  const Case cases[] = {
      {"1 add 3 4 | 7 | 6 | 8 | 9", "game expects 2"},  // right sum, wrong place
      {"1 add 3 4 | 6 | 8 | 5 | 9", "0 choices"},
      {"1 add 3 4 | 6 | 7 | 7 | 9", "same"},
      {"1 count star 5 | 4 | 6 | 3 | 2", "0 choices"},
      {"1 seq 1 2 4 7 | 9 | 11 | 10 | 12", "steady step"},
      {"1 fraction circle 4 2 | 1/4 | 2/4 | 1/2 | 3/4", "2 choices"},  // 2/4 and 1/2 are one value
      {"1 biggest circle 12 20 20 9", "tie"},
      {"1 odd circle:red square:red circle:blue circle:red", "differs"},
      {"1 flag h:red,white = h:red,white h:red,white v:red,white h:white,red", "exactly one"},
      {"1 clock 3 07 | 3:00 | 3:07 | 3:15 | 3:30", "five-minute"},
      {"1 paint red | a | b | c | d", "unknown kind"},
      {"2 add 3 4 | 6 | 7 | 8 | 9", "belongs"},
  };
  for (const auto& c : cases) {
    const auto problems = assetgen::check_bank(assetgen::parse_bank(c.line), keys, 1);
    ASSERT_FALSE(problems.empty()) << c.line;
    EXPECT_NE(problems[0].find(c.complaint), std::string::npos) << c.line << " -> " << problems[0];
  }
  // The same question with 7 in second place reports nothing.
  EXPECT_TRUE(assetgen::check_bank(assetgen::parse_bank("1 add 3 4 | 6 | 7 | 8 | 9"), keys, 1).empty());
}

TEST(AssetGenerator, RefusesABrokenBankAndWritesNothing) {
  const std::string dir = testkit::temp_dir();
  // The real bank with the first two choices of question 1 swapped.
  std::istringstream in(testkit::read_file(MOKURIN_BANK));
  std::string text;
  for (std::string line; std::getline(in, line);) {
    // Only the line starting "1 " is changed, so questions 10 to 19 are left alone.
    if (line.rfind("1 ", 0) == 0) {
      std::vector<std::string> parts;
      std::istringstream ls(line);
      for (std::string part; std::getline(ls, part, '|');) parts.push_back(part);
      // The line splits at '|' into the question text with its operands, then four choices, so
      // parts 1 and 2 are the first two choices.
      ASSERT_EQ(parts.size(), 5u);
      std::swap(parts[1], parts[2]);
      line = parts[0] + "|" + parts[1] + "|" + parts[2] + "|" + parts[3] + "|" + parts[4];
    }
    text += line + "\n";
  }
  testkit::write_file(dir + "/bank.txt", text);
  std::string err;
  // The generator is run on the broken copy and must fail with the named question.
  const int rc = testkit::run_command(std::string(MOKURIN_ASSETGEN) + " " + dir + "/bank.txt " + dir + "/data", &err);
  EXPECT_NE(rc, 0);
  EXPECT_NE(err.find("question 1: the answer is choice"), std::string::npos) << err;
  // A refused bank leaves no atlas behind.
  EXPECT_FALSE(fs::exists(dir + "/data/data01.bmp"));
  fs::remove_all(dir);
}

TEST(AssetPictures, AnItemOutsideItsPanelOrAPathLeftOpenRefusesTheQuestion) {
  Question q;
  q.number = 37;
  const assetgen::Box room{10, 10, 40, 30};
  struct Case {
    const char* what;
    std::function<void(cairo_t*)> draw;
    const char* complaint;  // nullptr: drawn
  };
  // Each drawing is checked against room; a null complaint means it must be accepted.
  const Case cases[] = {
      {"a dot well inside", [](cairo_t* cr) { cairo_arc(cr, 30, 25, 5, 0, 7), cairo_fill(cr); }, nullptr},
      {"nothing at all", [](cairo_t*) {}, nullptr},
      {"a bar past the right edge", [](cairo_t* cr) { cairo_rectangle(cr, 12, 20, 40, 5), cairo_fill(cr); },
       "outside its panel"},
      {"a stroke whose width reaches the top",
       [](cairo_t* cr) {
         // With a line width of 4, a stroke along y = 11 covers y 9 to 13.
         cairo_move_to(cr, 20, 11), cairo_line_to(cr, 40, 11);
         cairo_set_line_width(cr, 4);
         cairo_stroke(cr);
       },
       "outside its panel"},
      {"text that leaves its point behind", [](cairo_t* cr) { cairo_move_to(cr, 15, 30), cairo_show_text(cr, "7"); },
       "leaves a path open"},
      {"a line never stroked", [](cairo_t* cr) { cairo_move_to(cr, 15, 15), cairo_line_to(cr, 20, 20); },
       "leaves a path open"},
  };
  // A fresh 64x64 canvas for each case, so ink from one case cannot affect the next.
  for (const auto& c : cases) {
    assetgen::Canvas cell(64, 64);
    try {
      assetgen::draw_checked(cell.cr(), q, "picture 2", room, c.draw);
      EXPECT_EQ(c.complaint, nullptr) << c.what << " was drawn";
    } catch (const assetgen::BankError& e) {
      const std::string msg = e.what();
      ASSERT_NE(c.complaint, nullptr) << c.what << ": " << msg;
      EXPECT_NE(msg.find("question 37: picture 2"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.complaint), std::string::npos) << msg;
    }
  }
  // What passes lands on the cell.
  assetgen::Canvas cell(64, 64);
  assetgen::draw_checked(cell.cr(), q, "picture 2", room, cases[0].draw);
  // The top byte is alpha: opaque at the dot's centre, still transparent outside it.
  EXPECT_EQ(cell.raw(30, 25) >> 24, 0xFFu);
  EXPECT_EQ(cell.raw(5, 5) >> 24, 0u);
}

TEST(AssetColours, TheSimulationKeepsGreysAndMergesRedWithGreen) {
  // The scale: white against black is 100 and a colour against itself 0.
  EXPECT_NEAR(assetgen::delta_e(0xFFFFFF, 0x000000), 100.0, 0.01);
  EXPECT_NEAR(assetgen::delta_e(0x4CAF50, 0x4CAF50), 0.0, 1e-9);
  // Every simulated deficiency must leave mid grey and white within 1 of themselves.
  for (assetgen::Vision v : assetgen::kDeficiencies) {
    EXPECT_LT(assetgen::delta_e(assetgen::simulate(0x808080, v), 0x808080), 1.0) << assetgen::vision_name(v);
    EXPECT_LT(assetgen::delta_e(assetgen::simulate(0xFFFFFF, v), 0xFFFFFF), 1.0) << assetgen::vision_name(v);
  }
  // Red and green far apart to the normal eye, close for a deuteranope; blue and yellow for a tritanope.
  EXPECT_GT(assetgen::delta_e(0xE8453C, 0x4CAF50), 60);
  assetgen::Vision where{};
  // least_difference gives the smallest difference over the simulated deficiencies and reports
  // which one it was.
  EXPECT_LT(assetgen::least_difference(0xE8453C, 0x4CAF50, &where), 10);
  EXPECT_EQ(where, assetgen::Vision::Deuteranopia);
  // Under tritanopia this blue and green come closer than the generator's minimum difference.
  EXPECT_LT(assetgen::delta_e(assetgen::simulate(0x3D7FD9, assetgen::Vision::Tritanopia),
                              assetgen::simulate(0x4CAF50, assetgen::Vision::Tritanopia)),
            assetgen::kMinColourDifference);
}

TEST(AssetColours, AnAnswerThatLooksLikeAChoiceRefusesTheQuestion) {
  Question q;
  q.number = 42;
  using assetgen::Look;
  // A Look pairs a form name with its named paints.
  const Look red_balloon{"balloon", {{"red", 0xE8453C}}};
  struct Case {
    const char* what;
    Look answer;
    std::vector<Look> others;
    std::vector<const char*> complaint;  // empty: accepted
  };
  // Every part of complaint must appear in the error; an empty complaint means the answer must be
  // accepted.
  const Case cases[] = {
      {"red balloon, green choice",
       red_balloon,
       {{"balloon", {{"blue", 0x3D7FD9}}}, {"balloon", {{"green", 0x4CAF50}}}},
       {"question 42", "deuteranopia", "red (E8453C)", "green (4CAF50)", "choice 2"}},
      {"red balloon, blue and white choices",
       red_balloon,
       {{"balloon", {{"blue", 0x3D7FD9}}}, {"balloon", {{"white", 0xFFFFFF}}}},
       {}},
      {"green and blue: alike only to a tritanope",
       {"balloon", {{"green", 0x4CAF50}}},
       {{"balloon", {{"blue", 0x3D7FD9}}}},
       {"tritanopia", "blue (3D7FD9)"}},
      {"paints told by their names",
       {"blob named red", {{"red", 0xE8453C}}},
       {{"blob named green", {{"green", 0x4CAF50}}}},
       {}},
      {"red and green hearts among other shapes",
       {"heart", {{"red", 0xE8453C}}},
       {{"circle", {{"green", 0x4CAF50}}}},
       {}},
      {"a flag with its red and green stripes swapped",
       {"v3", {{"red", 0xE8453C}, {"white", 0xFFFFFF}, {"green", 0x4CAF50}}},
       {{"v3", {{"green", 0x4CAF50}, {"white", 0xFFFFFF}, {"red", 0xE8453C}}}},
       {"deuteranopia", "flag"}},
      {"a flag whose white stripe turns blue",
       {"v3", {{"red", 0xE8453C}, {"white", 0xFFFFFF}, {"green", 0x4CAF50}}},
       {{"v3", {{"red", 0xE8453C}, {"blue", 0x3D7FD9}, {"green", 0x4CAF50}}}},
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> what;
    // Others whose form starts with 'v' are labelled "flag N", the rest "choice N", counting from
    // 1.
    for (size_t i = 0; i < c.others.size(); ++i)
      what.push_back((c.others[i].form[0] == 'v' ? "flag " : "choice ") + std::to_string(i + 1));
    try {
      // Throws BankError when the answer and some other look too much alike.
      assetgen::check_colours_apart(q, c.answer, c.others, what);
      EXPECT_TRUE(c.complaint.empty()) << c.what << " was accepted";
    } catch (const assetgen::BankError& e) {
      const std::string msg = e.what();
      ASSERT_FALSE(c.complaint.empty()) << c.what << ": " << msg;
      for (const char* part : c.complaint) EXPECT_NE(msg.find(part), std::string::npos) << c.what << ": " << msg;
    }
  }
}

TEST(AssetColours, TwoFillsOfOneColourShowNoSeam) {
  Question q;
  q.number = 60;
  const std::uint32_t purple = 0x8E5BC4;
  // Three stripes at fractional edges, as a flag in a choice panel lies.
  const std::vector<assetgen::Fill> stripes = {{10.5, 10, 38, 23 / 3.0, purple},
                                               {10.5, 10 + 23 / 3.0, 38, 23 / 3.0, purple},
                                               {10.5, 10 + 46 / 3.0, 38, 23 / 3.0, 0xFFFFFF}};
  // Paints a white 64x48 canvas, runs draw on it and returns the result from straight().
  auto drawn = [&](const std::function<void(cairo_t*)>& draw) {
    assetgen::Canvas c(64, 48);
    cairo_set_source_rgb(c.cr(), 1, 1, 1);
    cairo_paint(c.cr());
    draw(c.cr());
    return c.straight();
  };
  // Each stripe filled on its own: the two soft edges on one line let the white show through.
  const auto apart = drawn([&](cairo_t* cr) {
    // Filled one by one, pixel row 17 is covered 2/3 by the first stripe and 1/3 by the second;
    // composited in turn, (1/3)·(2/3) = 2/9 of the white stays visible there.
    for (const auto& f : stripes) {
      cairo_rectangle(cr, f.x, f.y, f.w, f.h);
      assetgen::rgb(cr, f.rgb);
      cairo_fill(cr);
    }
  });
  try {
    // Must throw, naming the flag and the shared colour.
    assetgen::check_no_seams(q, "flag 3", apart, stripes);
    ADD_FAILURE() << "the seam was not seen";
  } catch (const assetgen::BankError& e) {
    EXPECT_NE(std::string(e.what()).find("question 60: flag 3 shows a seam between two fills of 8E5BC4"),
              std::string::npos)
        << e.what();
  }
  // The flag drawing fills the two as one, and the same check passes it.
  const auto flag = drawn([](cairo_t* cr) { assetgen::draw_flag(cr, "h:purple,purple,white", 10.5, 10, 38, 23); });
  // draw_flag paints same-coloured neighbours as one fill, so this seam is not there.
  EXPECT_NO_THROW(
      assetgen::check_no_seams(q, "flag 3", flag, assetgen::flag_stripes("h:purple,purple,white", 10.5, 10, 38, 23)));
  // Purple against white is an edge between two colours, not a seam, and passes.
  EXPECT_NO_THROW(assetgen::check_no_seams(q, "flag 3", apart, {stripes[1], stripes[2]}));  // two colours meet
}

TEST(AssetPictures, AHeaderWiderThanItsRoomAtItsSizeIsRefused) {
  Question q;
  q.number = 38;
  // The short header fits the same font, size and room in which the long one is refused with its
  // text quoted.
  EXPECT_NO_THROW(assetgen::check_text_room(q, "the header", assetgen::Font::Heavy, "The only purple one.", 11, 113));
  try {
    assetgen::check_text_room(q, "the header", assetgen::Font::Heavy, "It is the only orange one.", 11, 113);
    ADD_FAILURE() << "the long header was accepted";
  } catch (const assetgen::BankError& e) {
    EXPECT_NE(std::string(e.what()).find("question 38: the header \"It is the only orange one.\" needs"),
              std::string::npos)
        << e.what();
  }
}

TEST(AssetGenerator, RefusesAPictureThatCannotBeDrawnOrTellsColoursApartAndWritesNothing) {
  struct Case {
    const char* line;
    std::vector<const char*> complaint;
  };
  // A choice name too long for its panel, and a red answer among choices that look like it under
  // deuteranopia.
  const Case cases[] = {
      {"36 shape triangle | Square | Circle | Star | Triangle-with-a-very-long-name", {"question 36"}},
      // The red balloon among choices a red-green colour-blind player sees as its colour.
      {"42 colour red | Orange | Red | Blue | Green",
       {"question 42: under deuteranopia the answer's red (E8453C) looks like the orange (F59B2B) of choice 1"}},
  };
  for (const auto& c : cases) {
    const std::string dir = testkit::temp_dir();
    const std::string number = std::string(c.line).substr(0, 3);
    std::istringstream in(testkit::read_file(MOKURIN_BANK));
    std::string text;
    for (std::string line; std::getline(in, line);) {
      // The bank's own line for that question is replaced by the case line.
      if (line.rfind(number, 0) == 0) line = c.line;
      text += line + "\n";
    }
    testkit::write_file(dir + "/bank.txt", text);
    std::string err;
    const int rc = testkit::run_command(std::string(MOKURIN_ASSETGEN) + " " + dir + "/bank.txt " + dir + "/data", &err);
    EXPECT_NE(rc, 0) << c.line;
    for (const char* part : c.complaint) EXPECT_NE(err.find(part), std::string::npos) << err;
    // Not even the data folder is created when a question is refused.
    EXPECT_FALSE(fs::exists(dir + "/data")) << c.line;
    fs::remove_all(dir);
  }
}

// Two fresh runs must each match, byte for byte, every file the build generated.
TEST(AssetGenerator, TwoRunsGiveTheSameBytesAsTheBuild) {
  const std::string a = testkit::temp_dir(), b = testkit::temp_dir();
  for (const auto& d : {a, b})
    ASSERT_EQ(testkit::run_command(std::string(MOKURIN_ASSETGEN) + " " + MOKURIN_BANK + " " + d + "/data " + d +
                                   "/mokurin.png"),
              0);
  int files = 0;
  // Walks data/ and data/ja/ recursively; each file found is also looked up in both runs.
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), kData).string();
    const std::string built = testkit::read_file(e.path().string());
    EXPECT_EQ(testkit::read_file(a + "/data/" + name), built) << name;
    EXPECT_EQ(testkit::read_file(b + "/data/" + name), built) << name;
    ++files;
  }
  EXPECT_EQ(files, 11 + 3);  // and the Japanese question, answer and interface atlases in ja/
  // The icon is written outside the data folder and compared between the runs only.
  EXPECT_EQ(testkit::read_file(a + "/mokurin.png"), testkit::read_file(b + "/mokurin.png"));
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(AssetUiAtlas, IsA24BitBmpWithArtInEveryRectangle) {
  for (const std::string& set : kSets) {
    SCOPED_TRACE("data/" + set);
    // Read raw so the header can be checked as well as the decoded texels.
    const std::string raw = testkit::read_file(kData + "/" + set + "data01.bmp");
    // 54 bytes are the 14-byte file header plus the 40-byte info header; byte 28 is the low byte
    // of the bits-per-pixel field.
    ASSERT_GE(raw.size(), 54u);
    EXPECT_EQ(raw.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(raw[28]), 24);  // bits per pixel
    const gfx::Image ui = load(set + "data01.bmp");
    ASSERT_EQ(ui.width, 1024);
    ASSERT_EQ(ui.height, 1024);

    // Opaque panels: drawn as the base layer and as the dimming layers.
    EXPECT_EQ(coverage(ui, atlas::kBackdrop), 1.0);
    EXPECT_EQ(coverage(ui, atlas::kSidePanel), 1.0);
    struct Want {
      const char* what;
      RECT r;
      double min;
    };
    // Each region's smallest share of art, so a blank or misplaced cell fails.
    std::vector<Want> wants = {
        {"right arrow", atlas::kRightArrow, 0.4},   {"left arrow", atlas::kLeftArrow, 0.4},
        {"circle", atlas::kCorrectMark, 0.2},       {"cross", atlas::kWrongMark, 0.2},
        {"how-to sheet", atlas::kHowToSheet, 0.95}, {"result sheet", atlas::ResultSheet(480), 0.9}};
    for (int d = 0; d < atlas::kDigitCount; ++d) wants.push_back({"digit", atlas::Digit(d), 0.9});
    for (int c = 0; c < atlas::kMessageLineCount; ++c) wants.push_back({"message line", atlas::MessageLine(c), 0.75});
    for (int f = 0; f < atlas::kCharaFrameCount; ++f) wants.push_back({"character", atlas::CharaFrame(f), 0.3});
    for (const auto& w : wants) EXPECT_GE(coverage(ui, w.r), w.min) << w.what << " at " << w.r.left << "," << w.r.top;

    // Each message line's 25th row is the next cell's first row: it stays clear throughout.
    for (int c = 0; c < atlas::kMessageLineCount; ++c) {
      const RECT r = atlas::MessageLine(c);
      // The last row of each message line's rectangle must be all key, or the next cell's first
      // row would show beneath the line.
      EXPECT_EQ(coverage(ui, {r.left, r.bottom - 1, r.right, r.bottom}), 0.0) << "line " << c;
    }
    // The four character frames differ only where the eyes close.
    EXPECT_NE(texel(ui, 110 + 41, 480 + 58), texel(ui, 330 + 41, 480 + 58));
  }
}

TEST(AssetUiAtlas, ResultSheetIsOpenWhereItsNumbersGo) {
  for (const std::string& set : kSets) {
    SCOPED_TRACE("data/" + set);
    const gfx::Image ui = load(set + "data01.bmp");
    // x maps each number's screen position into the atlas, measured from the sheet's left edge.
    const RECT sheet = atlas::ResultSheet(atlas::kResultSheetHeight);
    for (const auto& at : {layout::kResultAnswered, layout::kResultCorrect, layout::kResultPercent}) {
      const int x = sheet.left + at.x - layout::kResultSheet.x;
      // Three digit pitches by 28 rows must be all key, with mostly art to their left, from 12
      // texels in to 2 before the digits.
      EXPECT_EQ(coverage(ui, {x, at.y, x + 3 * layout::kDigitPitch, at.y + 28}), 0.0) << at.y;
      // ... and has a label beside them.
      EXPECT_GT(coverage(ui, {sheet.left + 12, at.y, x - 2, at.y + 28}), 0.9);
    }
  }
}

TEST(AssetUiAtlas, ABlankPlaceOfTheResultLooksLikeTheSheetAroundIt) {
  // A round without an answer: the percentage is 0, its hundreds and tens places stay blank.
  testkit::ReplayArgs a;
  // Enter pressed on frame 10 and released on 12, then nothing until the shot on frame 4150.
  a.frames = 4150;
  a.keys = "10 Enter down\n12 Enter up\n";
  // The folder above data, from which the replay finds its data.
  a.dir = kData + "/..";
  a.trace = false;
  const std::string shot = testkit::temp_dir() + "/result.png";
  a.extra = {"--shot", "4150:" + shot};
  ASSERT_EQ(testkit::run_replay(a).exit_code, 0);
  gfx::Image img;
  std::string err;
  ASSERT_TRUE(gfx::decode_png(shot, 0, 0, &img, &err)) << err;
  auto px = [&](int x, int y) { return img.texels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + x]; };
  // The largest difference of any one colour channel, from the three low bytes, between two screen
  // pixels.
  auto step = [&](int x0, int y0, int x1, int y1) {
    const std::uint32_t p = px(x0, y0), q = px(x1, y1);
    int d = 0;
    for (int s : {0, 8, 16})
      d = std::max(d, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
    return d;
  };
  // No edge around the two blank places: left, top and bottom, against the sheet beside them.
  const auto at = layout::kResultPercent;
  int worst = 0;
  // Left edge of the percentage, then its top and bottom edges across the hundreds and tens
  // places.
  for (int y = at.y; y < at.y + 28; ++y) worst = std::max(worst, step(at.x - 1, y, at.x, y));
  for (int x = at.x; x < at.x + 2 * layout::kDigitPitch; ++x)
    worst = std::max({worst, step(x, at.y - 1, x, at.y), step(x, at.y + 27, x, at.y + 28)});
  // No colour channel may jump by more than 6 at those edges.
  EXPECT_LE(worst, 6);
  // ... while the digit drawn in the ones place stands out.
  int digit = 0;
  // Against this, the ones place must show a jump above 30.
  for (int y = at.y; y < at.y + 28; ++y) digit = std::max(digit, step(at.x + 34 - 1, y, at.x + 34, y));
  EXPECT_GT(digit, 30);
  fs::remove_all(fs::path(shot).parent_path());
}

TEST(AssetUiAtlas, TheTitleCardDoesNotShowThroughTheSheets) {
  // Both sheets are drawn see-through over the title card; along a line of plain panel that
  // crosses the card's border, its dashes and its leaves, the screen must stay one colour.
  struct Case {
    const char* what;
    int frames;
    const char* keys;
    int y, x0, x1;  // screen row and columns of plain panel
  };
  // The how-to sheet is reached with Right, Right, Enter; the result sheet by starting a round and
  // letting it run out.
  const Case cases[] = {
      {"how-to sheet", 110, "10 Right down\n12 Right up\n20 Right down\n22 Right up\n30 Enter down\n32 Enter up\n", 135,
       150, 470},
      {"result sheet", 4150, "10 Enter down\n12 Enter up\n", 140, 120, 420},
  };
  for (const auto& c : cases) {
    testkit::ReplayArgs a;
    a.frames = c.frames;
    a.keys = c.keys;
    a.dir = kData + "/..";
    a.trace = false;
    const std::string shot = testkit::temp_dir() + "/sheet.png";
    a.extra = {"--shot", std::to_string(c.frames) + ":" + shot};
    ASSERT_EQ(testkit::run_replay(a).exit_code, 0);
    gfx::Image img;
    std::string err;
    ASSERT_TRUE(gfx::decode_png(shot, 0, 0, &img, &err)) << err;
    // Per-channel minimum and maximum along the row; a spread over 4 means the card shows through.
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int x = c.x0; x < c.x1; ++x) {
      const std::uint32_t p = img.texels[static_cast<size_t>(c.y) * static_cast<size_t>(img.width) + x];
      for (int i = 0; i < 3; ++i) {
        const int v = static_cast<int>((p >> (8 * i)) & 0xFF);
        lo[i] = std::min(lo[i], v), hi[i] = std::max(hi[i], v);
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_LE(hi[i] - lo[i], 4) << c.what << ", channel " << i;
    fs::remove_all(fs::path(shot).parent_path());
  }
}

TEST(AssetUiAtlas, NoPinkFringeAgainstTheColourKey) {
  for (const std::string& set : kSets) {
    SCOPED_TRACE("data/" + set);
    const gfx::Image ui = load(set + "data01.bmp");
    // Counts pinkish texels next to the key; once more than five are found the test returns,
    // ending the reports.
    int near = 0;
    for (int y = 0; y < ui.height; ++y)
      for (int x = 0; x < ui.width; ++x) {
        const std::uint32_t p = texel(ui, x, y);
        if (p == kKey) continue;
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Red and blue above 150 with green below 100: 0xE040E0, for example, counts.
        const bool pinkish = r > 150 && b > 150 && g < 100;
        bool by_key = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            // The eight neighbours inside the image are checked for the colour key.
            if (u >= 0 && v >= 0 && u < ui.width && v < ui.height && texel(ui, u, v) == kKey) by_key = true;
          }
        if (pinkish && by_key) ++near;
        EXPECT_FALSE(pinkish) << "texel " << x << "," << y << " is nearly the colour key";
        if (near > 5) return;
      }
  }
}

TEST(AssetPictures, BothAtlasesHoldEveryQuestionAndTheAnswerDiffers) {
  for (const std::string& set : kSets) {
    SCOPED_TRACE("data/" + set);
    const gfx::Image q = load(set + "Mokurin02.png"), a = load(set + "Mokurin03.png");
    ASSERT_EQ(q.width, 2048);
    ASSERT_EQ(q.height, 2048);
    ASSERT_EQ(a.width, 2048);
    ASSERT_EQ(a.height, 2048);
    // Every one of the 93 cells needs over 40 colours and no key texel, and the answer picture
    // must change over 400 of its texels.
    for (int n = 1; n <= 93; ++n) {
      const RECT r = atlas::PictureCell(n).rect;
      std::map<std::uint32_t, int> colours;
      long differ = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          ++colours[texel(q, x, y)];
          differ += texel(q, x, y) != texel(a, x, y);
          EXPECT_NE(texel(q, x, y), kKey);
        }
      EXPECT_GT(colours.size(), 40u) << "question " << n << " looks empty";
      EXPECT_GT(differ, 400) << "answer " << n << " is not marked";
    }
  }
}

TEST(AssetBackground, TilesEvery480Rows) {
  const gfx::Image bg = load("Background.png");
  EXPECT_GE(bg.width, 640);
  // The height must be a whole number of repeats, so the picture tiles without a cut.
  ASSERT_EQ(bg.height % layout::kBackgroundRepeat, 0);
  // Its top row continues its bottom row: compare the seam with rows inside the picture.
  auto row_gap = [&](int y0, int y1) {
    long d = 0;
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t p = bg.texels[static_cast<size_t>(y0 * bg.width + x)],
                          q = bg.texels[static_cast<size_t>(y1 * bg.width + x)];
      // Only the alpha byte is compared: the background is judged by its opacity.
      d += std::abs(static_cast<int>(p >> 24) - static_cast<int>(q >> 24));
    }
    return d;
  };
  long inside = 0;
  // The largest alpha step between neighbouring rows inside; the wrap from the last row to the
  // first may not exceed it.
  for (int y = 1; y < bg.height; ++y) inside = std::max(inside, row_gap(y - 1, y));
  EXPECT_LE(row_gap(bg.height - 1, 0), inside);
  long opaque = 0;
  for (auto t : bg.texels) opaque += (t >> 24) > 0;
  EXPECT_GT(opaque, 2000);                                     // there is something to see
  EXPECT_LT(opaque, static_cast<long>(bg.texels.size()) / 2);  // and it stays faint
}

struct Pcm {
  WAVEFORMATEX fmt{};
  std::vector<BYTE> bytes;
};

// Returns the format and all data bytes; if the file does not open, the format stays zeroed and
// the data empty.
Pcm read_wave(const std::string& name) {
  CWaveSoundRead r;
  Pcm p;
  const std::string path = kData + "/" + name;
  // Open and Read return 0 on success.
  EXPECT_EQ(r.Open(path.c_str()), 0) << name;
  if (!r.waveFormat) return p;
  p.fmt = *r.waveFormat;
  p.bytes.resize(r.dataChunk.cksize);
  UINT got = 0;
  EXPECT_EQ(r.Read(static_cast<UINT>(p.bytes.size()), p.bytes.data(), &got), 0);
  EXPECT_EQ(got, p.bytes.size());
  return p;
}

TEST(AssetSounds, EachFileHasItsFormatAndLength) {
  struct Want {
    const char* name;
    int channels, rate, bits;
    double min_s, max_s;
  };
  const Want wants[] = {
      {"BGM.WAV", 2, 44100, 16, 20, 60},    {"SE01.WAV", 1, 22050, 16, 0.03, 0.3},
      {"SE02.WAV", 1, 22050, 8, 0.1, 0.6},  {"SE04.WAV", 1, 44100, 16, 0.3, 1.2},
      {"SE05.WAV", 1, 22050, 8, 0.2, 1.0},  {"SE06.WAV", 1, 22050, 16, 0.02, 0.2},
      {"SE07.WAV", 2, 44100, 16, 0.3, 1.5},
  };
  for (const auto& w : wants) {
    const Pcm p = read_wave(w.name);
    EXPECT_EQ(p.fmt.wFormatTag, 1) << w.name;
    EXPECT_EQ(p.fmt.nChannels, w.channels) << w.name;
    EXPECT_EQ(static_cast<int>(p.fmt.nSamplesPerSec), w.rate) << w.name;
    EXPECT_EQ(p.fmt.wBitsPerSample, w.bits) << w.name;
    // Block align is channels times bytes per sample: 4 for 16-bit stereo.
    EXPECT_EQ(p.fmt.nBlockAlign, w.channels * w.bits / 8) << w.name;
    // Seconds are bytes / block align / rate: 176400 bytes of 16-bit stereo at 44100 Hz give 1 s.
    const double s = static_cast<double>(p.bytes.size()) / p.fmt.nBlockAlign / w.rate;
    EXPECT_GE(s, w.min_s) << w.name;
    EXPECT_LE(s, w.max_s) << w.name;
    // Audible, never clipped flat for long, and silent at both ends (no click).
    double peak = 0, first = 0, last = 0;
    // n counts samples of every channel, as they are interleaved.
    const size_t n = p.bytes.size() / (w.bits / 8);
    for (size_t i = 0; i < n; ++i) {
      // 8-bit samples are unsigned around 128, 16-bit ones signed little-endian, both scaled to
      // about -1..1.
      const double v = w.bits == 8 ? (p.bytes[i] - 128) / 128.0
                                   : static_cast<std::int16_t>(p.bytes[2 * i] | p.bytes[2 * i + 1] << 8) / 32768.0;
      peak = std::max(peak, std::abs(v));
      if (i == 0) first = v;
      last = v;
    }
    EXPECT_GT(peak, 0.2) << w.name;
    EXPECT_LT(peak, 0.999) << w.name;
    // The music loops, so its ends are judged by the seam test below rather than by silence.
    if (std::string(w.name) != "BGM.WAV") {
      EXPECT_LT(std::abs(first), 0.02) << w.name;
      EXPECT_LT(std::abs(last), 0.02) << w.name;
    }
  }
}

TEST(AssetSounds, MusicLoopsWithoutAClick) {
  const Pcm p = read_wave("BGM.WAV");
  ASSERT_EQ(p.fmt.nChannels, 2);
  // Four bytes per frame of 16-bit stereo.
  const size_t frames = p.bytes.size() / 4;
  ASSERT_GT(frames, 1000u);
  auto at = [&](size_t f, int c) {
    // Interleaved 16-bit samples: frame f, channel c starts at byte (f·2 + c)·2.
    const size_t i = (f * 2 + static_cast<size_t>(c)) * 2;
    return static_cast<double>(static_cast<std::int16_t>(p.bytes[i] | p.bytes[i + 1] << 8));
  };
  for (int c = 0; c < 2; ++c) {
    // The step across the seam and the change of slope there, against the music's own steps
    // next to it.
    double step = 0, bend = 0;
    // The music's own largest step and second difference over about 2000 frames at each end.
    for (size_t f = 1; f + 1 < 2000; ++f) {
      for (size_t g : {f, frames - 1 - f}) {
        step = std::max(step, std::abs(at(g, c) - at(g - 1, c)));
        bend = std::max(bend, std::abs(at(g + 1, c) - 2 * at(g, c) + at(g - 1, c)));
      }
    }
    // The seam's step joins the last frame to the first, and its bend also uses the frame before
    // the last.
    const double seam_step = std::abs(at(0, c) - at(frames - 1, c));
    const double seam_bend = std::abs(at(0, c) - 2 * at(frames - 1, c) + at(frames - 2, c));
    EXPECT_LE(seam_step, step) << "channel " << c;
    EXPECT_LE(seam_bend, bend) << "channel " << c;
  }
}

TEST(AssetIcon, IsASquareIconBesideTheData) {
  gfx::Image icon;
  std::string err;
  // The icon sits in share/ next to the data folder.
  ASSERT_TRUE(gfx::decode_png(kData + "/../share/mokurin.png", 0, 0, &icon, &err)) << err;
  EXPECT_EQ(icon.width, 256);
  EXPECT_EQ(icon.height, 256);
  EXPECT_EQ(icon.texels[0] >> 24, 0u);                   // round: clear corners
  EXPECT_EQ(icon.texels[128 * 256 + 128] >> 24, 0xFFu);  // Mokurin in the middle
}

}  // namespace

TEST(AssetJapanese, AWordThatCannotBeDrawnRefusesTheBankNamingTheQuestion) {
  struct Case {
    const char* line;  // replaces the bank's line with the same number
    const char* complaint;
  };
  const Case cases[] = {
      // A character no font of the pictures has: an empty box would be drawn, in either language.
      {"5   count     star 5 | 6 | 7 | 5 | \u2603", "question 5: choice 4 cannot be drawn"},
      // A shape the Japanese words do not know: the English set alone would pass.
      {"36  shape     triangle | Square | Circle | Cone | Triangle", "question 36: no Japanese name for 'Cone'"},
  };
  for (const Case& c : cases) {
    const std::string dir = testkit::temp_dir();
    const std::string number = std::string(c.line).substr(0, std::string(c.line).find(' ') + 1);
    std::istringstream in(testkit::read_file(MOKURIN_BANK));
    std::string text;
    // Only the line with that number is replaced.
    for (std::string line; std::getline(in, line);) text += (line.rfind(number, 0) == 0 ? c.line : line) + "\n";
    testkit::write_file(dir + "/bank.txt", text);
    std::string err;
    EXPECT_NE(testkit::run_command(std::string(MOKURIN_ASSETGEN) + " " + dir + "/bank.txt " + dir + "/data", &err), 0)
        << c.line;
    EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
    // A refused bank in either language leaves no data folder.
    EXPECT_FALSE(fs::exists(dir + "/data")) << c.line;
    fs::remove_all(dir);
  }
  // The character is named as well as the font that lacks it.
  assetgen::Canvas cell(64, 64);
  Question q;
  q.number = 12;
  try {
    // Drawing text with a character the font lacks makes draw_checked throw, naming both the font
    // and the character.
    assetgen::draw_checked(cell.cr(), q, "the header", {0, 0, 64, 64}, [](cairo_t* cr) {
      assetgen::use_font(cr, assetgen::Font::Heavy, 12);
      assetgen::text_centered(cr, "\u25CBは せいかい", 32, 32);
    });
    ADD_FAILURE() << "drawn";
  } catch (const assetgen::BankError& e) {
    EXPECT_NE(std::string(e.what()).find("question 12: the header cannot be drawn: the font M PLUS 1 ExtraBold has no "
                                         "glyph for '\u25CB' (U+25CB)"),
              std::string::npos)
        << e.what();
  }
}

TEST(AssetJapanese, EveryHeaderAndInterfaceLineIsDrawnAgainInJapanese) {
  const auto bank = repo_bank();
  for (const char* file : {"Mokurin02.png", "Mokurin03.png"}) {
    const gfx::Image en = load(file), ja = load(std::string("ja/") + file);
    // Rows 2 to 19 of each cell hold the header, and over 100 of their texels must differ between
    // the two sets.
    for (int n = 1; n <= 93; ++n) {
      const std::string& kind = bank[static_cast<size_t>(n - 1)].kind;
      const bool sum = kind == "add" || kind == "sub" || kind == "mul";
      // Answer pictures of arithmetic questions are skipped, as they hold no words.
      if (sum && file == std::string("Mokurin03.png")) continue;  // "5 + 2 = 7" reads the same
      const RECT r = atlas::PictureCell(n).rect;
      long differ = 0;
      for (int y = r.top + 2; y < r.top + 20; ++y)
        for (int x = r.left; x < r.right; ++x) differ += texel(en, x, y) != texel(ja, x, y);
      EXPECT_GT(differ, 100) << file << ": the header of question " << n << " is the English one";
    }
  }
  const gfx::Image en = load("data01.bmp"), ja = load("ja/data01.bmp");
  auto same = [&](const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (texel(en, x, y) != texel(ja, x, y)) return false;
    return true;
  };
  for (int c = 0; c < atlas::kMessageLineCount; ++c)
    EXPECT_EQ(same(atlas::MessageLine(c)), c >= 14) << "message line " << c;  // only 3, 2, 1 are the same
  EXPECT_FALSE(same(atlas::kHowToSheet));
  EXPECT_FALSE(same(atlas::ResultSheet(atlas::kResultSheetHeight)));
  EXPECT_FALSE(same(atlas::kBackdrop));  // the title card
  // The marks and the character carry no words and are shared.
  EXPECT_TRUE(same(atlas::kCorrectMark));
  EXPECT_TRUE(same(atlas::CharaFrame(0)));
}

// The language changes the pictures, never the game: the same keys give the same trace byte for
// byte, chosen by the locale or by the settings file.
TEST(AssetJapanese, ARoundInJapaneseHasTheSameTraceAsInEnglish) {
  const std::string config = testkit::temp_dir(), with_ja = testkit::temp_dir();
  // The settings file is placed where XDG_CONFIG_HOME will point for the third run.
  testkit::write_file(with_ja + "/mokurin/settings", "language=ja\n");
  struct Run {
    const char* what;
    const char* lang;
    std::string config;
    std::string shot;
    std::vector<std::string> trace;
  };
  Run runs[] = {{"English locale", "en_GB.UTF-8", config, "", {}},
                {"Japanese locale", "ja_JP.UTF-8", config, "", {}},
                {"language=ja in the settings", "C", with_ja, "", {}}};
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (Run& r : runs) {
    ::setenv("LANG", r.lang, 1);
    ::setenv("XDG_CONFIG_HOME", r.config.c_str(), 1);
    testkit::ReplayArgs a;
    a.frames = 400;
    // Enter on frame 10 starts a round, key 2 on frame 330 answers, and the shot comes at frame
    // 340.
    a.keys = "10 Enter down\n12 Enter up\n330 2 down\n332 2 up\n";
    a.dir = kData + "/..";
    r.shot = testkit::temp_dir() + "/answer.png";
    a.extra = {"--shot", "340:" + r.shot};
    const testkit::Replay rep = testkit::run_replay(a);
    ASSERT_EQ(rep.exit_code, 0) << r.what << ": " << rep.err;
    // A run whose stderr mentions "missing" fails.
    EXPECT_EQ(rep.err.find("missing"), std::string::npos) << r.what << ": " << rep.err;
    // Each frame's trace dump is kept for comparison across the three runs.
    for (const auto& f : rep.frames) r.trace.push_back(f.dump());
  }
  ::unsetenv("LANG");
  ::unsetenv("XDG_CONFIG_HOME");
  // One trace line per frame: 400 in all.
  ASSERT_EQ(runs[0].trace.size(), 400u);
  for (const Run& r : runs) EXPECT_TRUE(r.trace == runs[0].trace) << r.what;
  // ... while the answer picture on the screen is another.
  EXPECT_NE(testkit::read_file(runs[1].shot), testkit::read_file(runs[0].shot));
  EXPECT_EQ(testkit::read_file(runs[2].shot), testkit::read_file(runs[1].shot));
  for (const Run& r : runs) fs::remove_all(fs::path(r.shot).parent_path());
  fs::remove_all(config);
  fs::remove_all(with_ja);
}
