// What the render pass draws, in order, in chosen frames of each phase.
#include "tests/testkit/game_support.h"

namespace {
using namespace gametest;

constexpr int kStart = 10;
constexpr int kPlay = kStart + 239;

// The backdrop is the same 320-pixel region of the UI texture, drawn twice side by side. The side
// panel covers x 510 to 640.
const Draw kBackdropLeft = Ui({320, 0, 640, 480}, 0, 0);
const Draw kBackdropRight = Ui({320, 0, 640, 480}, 320, 0);
const Draw kSidePanel = Ui({0, 0, 130, 480}, 510, 0);
// The whole background texture is drawn, with no source rectangle, in a fixed tint at scale 1.
// Only y varies.
Draw Background(int y) { return {"background", std::nullopt, 0, y, "37FFFFFF", 1}; }
// The right arrow moves right and the left arrow moves left by the same swing offset, so they
// spread apart together.
Draw RightArrow(int offset) { return Ui({300, 0, 312, 11}, 621 + offset, 291); }
Draw LeftArrow(int offset) { return Ui({300, 11, 312, 22}, 517 - offset, 291); }
// Question q maps to cell q - 1 of a 16-column grid of 128-pixel cells. For q = 18, k is 17,
// giving x 128, y 128 and the rectangle 128, 128, 255, 256. It is drawn at the origin at scale
// 3.8.
Draw Picture(const char* atlas, int q) {
  const int k = q - 1, x = k % 16 * 128, y = k / 16 * 128;
  return {atlas, std::array<int, 4>{x, y, x + 127, y + 128}, 0, 0, "FFFFFFFF", 3.8};
}
// Five clock places at fixed x positions on row 88.
std::vector<Draw> Clock(std::array<int, 5> d) {
  const int xs[5] = {526, 549, 566, 589, 606};
  std::vector<Draw> out;
  for (int i = 0; i < 5; ++i) out.push_back(Digit(d[static_cast<size_t>(i)], xs[i], 88));
  return out;
}
// Hundreds, tens and ones of the index, on row 19.
std::vector<Draw> QuestionNumber(int index) {
  return {Digit(index / 100, 577, 19), Digit(index / 10 % 10, 594, 19), Digit(index % 10, 611, 19)};
}
// Joins the groups in order, because the draw order itself is what the tests compare.
std::vector<Draw> Cat(std::initializer_list<std::vector<Draw>> parts) {
  std::vector<Draw> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Composition, TitleMenuAtStartUp) {
  Replay r = RunGame(2);
  EXPECT_EQ(Draws(r.frame(1)),
            Cat({{kBackdropLeft, kBackdropRight, Background(0), Background(480), kSidePanel},
                 {Digit(0, 577, 19), Digit(0, 594, 19)},  // question index -1: the ones place stays empty
                 Clock({1, 0, 0, 0, 0}),
                 {Line(8), RightArrow(0), Chara(0)}}));
}

// The background pair sits at y and y + 480. Frame 1 draws at 0, and frame 2 jumps to -480. From
// there y rises one pixel a frame, reaching -1 at frame 481 and wrapping to -480 at frame 482.
TEST(Composition, BackgroundScrollsAndRepeatsEvery480Frames) {
  Replay r = RunGame(482);
  for (auto [frame, y] : {std::pair{1, 0}, {2, -480}, {3, -479}, {481, -1}, {482, -480}}) {
    auto d = Draws(r.frame(frame));
    EXPECT_EQ(d[2], Background(y)) << frame;
    EXPECT_EQ(d[3], Background(y + 480)) << frame;
  }
}

TEST(Composition, CharacterCycleAndArrowSwing) {
  Replay r = RunGame(340);
  for (auto [frame, chara] : {std::pair{150, 0}, {151, 1}, {154, 2}, {158, 3}, {160, 2}, {165, 1}, {166, 0}, {316, 1}})
    EXPECT_EQ(Draws(r.frame(frame)).back(), Chara(chara)) << frame;
  EXPECT_EQ(r.frame(165)["Chara_Cnt"], 0);
  EXPECT_EQ(r.frame(166)["Chara_Cnt"], 1);
  // Out by one pixel every 5 frames to 5, back to 0, and again.
  for (auto [frame, offset] : {std::pair{4, 0}, {5, 1}, {24, 4}, {25, 5}, {30, 4}, {50, 0}, {55, 1}, {75, 5}})
    EXPECT_EQ(Draws(r.frame(frame))[13], RightArrow(offset)) << frame;
}

TEST(Composition, MenuArrowsFollowTheLine) {
  Replay r = RunGame(30, Keys().press(5, "Right").press(10, "Right").press(15, "Right").press(20, "Left"));
  struct Case {
    int frame, line;
    bool right, left;
  } cases[] = {
      {4, 8, true, false}, {7, 9, true, true}, {12, 10, true, true}, {17, 11, false, true}, {22, 10, true, true}};
  for (const Case& c : cases) {
    const json& f = r.frame(c.frame);
    ASSERT_EQ(f["Comment"], c.line) << c.frame;
    const int x = f["ArowX"];
    std::vector<Draw> expected{Line(c.line)};
    if (c.right) expected.push_back(RightArrow(x));
    if (c.left) expected.push_back(LeftArrow(x));
    expected.push_back(Chara(0));
    auto d = Draws(f);
    EXPECT_EQ(std::vector<Draw>(d.begin() + 12, d.end()), expected) << "line " << c.line;
  }
}

TEST(Composition, PlayRevealAndPause) {
  const int answer = kPlay + 11, pause = kPlay + 60, resume = kPlay + 70;
  Keys keys;
  keys.press(kStart, "Enter").press(answer, "1").press(pause, "Space").press(resume, "Space");
  Replay r = RunGame(resume + 2, keys);

  // Play, first round: the clock reads 0 5 9 5 9 in the second frame of play.
  const json& play = r.frame(kPlay + 2);
  const int q = play["Moku_Q"];
  // In play the background is drawn at XY - 1 and XY + 479. The question picture comes between the
  // backdrop and the side panel.
  EXPECT_EQ(Draws(play), Cat({{kBackdropLeft, kBackdropRight, Background(play["XY"].get<int>() - 1),
                               Background(play["XY"].get<int>() + 479), Picture("question", q), kSidePanel},
                              QuestionNumber(q - 1),
                              Clock({0, 5, 9, 5, 9}),
                              {Line(play["Comment"]), Chara(play["CharaX"])}}));

  // Answer reveal: the answer picture and the verdict mark.
  const json& rev = r.frame(answer);
  const bool right = RightKey(q) == 1;
  auto d = Draws(rev);
  // 17 draws: the 16 of a play frame plus the verdict mark after the menu line.
  ASSERT_EQ(d.size(), 17u);
  EXPECT_EQ(d[4], Picture("answer", q));
  EXPECT_EQ(d[14], Line(rev["Comment"]));
  // The right and wrong marks come from different regions of the UI texture, each with its own
  // tint.
  EXPECT_EQ(d[15],
            right ? Ui({201, 28, 312, 139}, 519, 160, "B4FF0000") : Ui({201, 139, 312, 250}, 519, 160, "B40000FF"));

  // Pause: no picture, the pause line, the clock standing still.
  const json& p = r.frame(pause + 1);
  d = Draws(p);
  // Without the question picture a paused frame has 15 draws, and the side panel moves up to index
  // 4.
  ASSERT_EQ(d.size(), 15u);
  EXPECT_EQ(d[4], kSidePanel);
  EXPECT_EQ(d[13], Line(12));
  // TIME_Cnt is the same in the paused frames pause + 1 and pause + 9, so the clock did not
  // advance.
  EXPECT_EQ(p["TIME_Cnt"], r.frame(pause + 9)["TIME_Cnt"]);
}

TEST(Composition, HowToSheet) {
  Replay r = RunGame(20, Keys().press(5, "Right").press(10, "Right").press(15, "Enter"));
  EXPECT_FALSE(r.frame(14)["HowTo_Flg"]);
  auto d = Draws(r.frame(15));
  ASSERT_GE(d.size(), 3u);
  // The sheet is three draws laid over everything: two shading rectangles and the sheet itself.
  // They come after the character, which is now fourth from the end.
  EXPECT_EQ(std::vector<Draw>(d.end() - 3, d.end()),
            (std::vector<Draw>{Ui({320, 0, 640, 480}, 0, 0, "50000000"), Ui({320, 0, 510, 480}, 320, 0, "50000000"),
                               Ui({440, 480, 939, 959}, 7, 0, "C8FFFFFF")}));
  EXPECT_EQ(d[d.size() - 4], Chara(0));
}

}  // namespace
