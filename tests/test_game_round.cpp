// Two whole rounds played by key script: countdown, answers, reveals, time-up, the result
// sequence and the title menu coming back, with the frame numbers where each of them happens.
#include <algorithm>
#include <set>

#include "tests/testkit/game_support.h"

namespace {
using namespace gametest;

bool PictureDrawn(const json& f, const char* atlas) {
  for (const json& d : f["draws"])
    if (d["tex"] == atlas) return true;
  return false;
}

// Enter goes down in frame 10 and is held until after the first round is over: it starts the
// round once and does nothing when the title menu comes back, until it has been released.
constexpr int kStart = 10;
constexpr int kPlay = kStart + 239;       // countdown's last step: play begins
constexpr int kTimeUp = kPlay + 3601;     // first round after start-up
constexpr int kMenuBack = kTimeUp + 249;  // count 250 of the result sequence
constexpr int kEnterUp = kMenuBack + 21;
constexpr int kStart2 = kEnterUp + 10;
constexpr int kPlay2 = kStart2 + 239;
constexpr int kTimeUp2 = kPlay2 + 3660;      // a later round: the first second is a full one
constexpr int kAnswer[3] = {260, 300, 340};  // each 30 or more frames after the one before

TEST(Round, WholeRoundsByKeyScript) {
  Keys keys;
  keys.down(kStart, "Enter");
  // Learn each question from a short run, then answer it: right, right, wrong.
  std::vector<int> asked;
  for (int i = 0; i < 3; ++i) {
    Replay r = RunGame(kAnswer[i], keys);
    ASSERT_EQ(r.frames.size(), static_cast<size_t>(kAnswer[i]));
    const int q = r.frame(kAnswer[i] - 1)["Moku_Q"];
    asked.push_back(q);
    keys.press(kAnswer[i], std::to_string(i < 2 ? RightKey(q) : WrongKey(q)));
  }
  keys.up(kEnterUp, "Enter").press(kStart2, "Enter");
  Replay r = RunGame(kTimeUp2 + 5, keys);
  ASSERT_EQ(r.frames.size(), static_cast<size_t>(kTimeUp2 + 5));

  // Start command and countdown.
  EXPECT_EQ(r.frame(kStart - 1)["Comment"], 8);
  EXPECT_EQ(Cues(r.frame(kStart)), std::vector<std::string>{"confirm"});
  for (auto [line, frames] : {std::pair{13, 59}, {14, 60}, {15, 60}, {16, 60}})
    EXPECT_EQ(FramesWhere(
                  r, [&](const json& f) { return f["Comment"] == line; }, 1, kPlay)
                  .size(),
              static_cast<size_t>(frames))
        << "line " << line;
  auto ticks = FramesWhere(
      r, [](const json& f) { return !Cues(f).empty(); }, kStart + 1, kPlay);
  EXPECT_EQ(ticks, (std::vector<int>{kStart + 59, kStart + 119, kStart + 179, kPlay}));
  EXPECT_EQ(Cues(r.frame(kPlay)), (std::vector<std::string>{"tick", "go"}));

  // Play begins with the first question drawn in that very frame; its picture from the next.
  const json& p = r.frame(kPlay);
  EXPECT_TRUE(p["Game_Now_Flg"]);
  EXPECT_LE(p["Comment"].get<int>(), 1);
  EXPECT_EQ(p["TOTAL"], 1);
  EXPECT_EQ(p["Moku_Q"], asked[0]);
  EXPECT_EQ(p["data"][0], asked[0]);
  EXPECT_FALSE(PictureDrawn(p, "question"));
  EXPECT_TRUE(PictureDrawn(r.frame(kPlay + 1), "question"));
  EXPECT_EQ(r.frame(kPlay + 1)["TIME"], 59);  // first round: the first tick comes at once

  // Answers: right, right, wrong; each reveal shows the answer picture for exactly 29 frames.
  const char* verdict[3] = {"correct", "correct", "wrong"};
  for (int i = 0; i < 3; ++i) {
    const int n = kAnswer[i];
    const json& a = r.frame(n);
    EXPECT_EQ(Cues(a), std::vector<std::string>{verdict[i]}) << "answer " << i;
    EXPECT_EQ(a["Answer_Flg_o_x"], i < 2 ? 1 : 2);
    EXPECT_EQ(a["Comment"].get<int>() / 2, i < 2 ? 2 : 3);  // 4-5 correct lines, 6-7 wrong lines
    EXPECT_EQ(a["Score"], i < 2 ? i + 1 : 2);
    EXPECT_EQ(a["Answer_Cnt"], 29);
    EXPECT_EQ(FramesWhere(
                  r, [](const json& f) { return PictureDrawn(f, "answer"); }, n - 1, n + 35),
              [n] {
                std::vector<int> v;
                for (int k = n; k <= n + 28; ++k) v.push_back(k);
                return v;
              }())
        << "answer " << i;
    const json& end = r.frame(n + 29);
    EXPECT_FALSE(end["Answer_Flg"]);
    EXPECT_EQ(end["Answer_Flg_o_x"], 0);
    EXPECT_EQ(end["TOTAL"], i + 2);
    EXPECT_TRUE(PictureDrawn(end, "question"));
    if (i < 2) {
      EXPECT_EQ(end["Moku_Q"], asked[static_cast<size_t>(i) + 1]);
    }
  }
  const int last_question = r.frame(kAnswer[2] + 29)["Moku_Q"];

  // Time-up in frame 3601 of play; the clock shows all zeros in that frame.
  auto time_up = FramesWhere(
      r, [](const json& f) { return f["Result_Flg"].get<bool>(); }, kPlay, kStart2);
  ASSERT_FALSE(time_up.empty());
  EXPECT_EQ(time_up.front() - kPlay, 3601);
  EXPECT_FALSE(r.frame(kTimeUp)["Game_Now_Flg"]);
  EXPECT_EQ(r.frame(kTimeUp)["TIME"], 0);
  EXPECT_EQ(r.frame(kTimeUp)["Result_Cnt"], 1);
  EXPECT_FALSE(PictureDrawn(r.frame(kTimeUp + 1), "question"));

  // Result stages.
  struct Stage {
    int count, height;
    std::vector<std::string> cues;
  } stages[] = {{50, 62, {"tick"}}, {100, 92, {"tick"}}, {150, 122, {"tick"}}, {200, 312, {"go"}}, {250, 480, {}}};
  for (const Stage& s : stages) {
    const json& f = r.frame(kTimeUp + s.count - 1);
    EXPECT_EQ(f["Result_Cnt"], s.count);
    EXPECT_EQ(f["ResultY"], s.height) << "count " << s.count;
    EXPECT_EQ(Cues(f), s.cues) << "count " << s.count;
    EXPECT_EQ(r.frame(kTimeUp + s.count - 2)["ResultY"].get<int>() < s.height, true);
  }
  auto result_cues = FramesWhere(
      r, [](const json& f) { return !Cues(f).empty(); }, kTimeUp, kMenuBack + 20);
  EXPECT_EQ(result_cues, (std::vector<int>{kTimeUp + 49, kTimeUp + 99, kTimeUp + 149, kTimeUp + 199}));
  EXPECT_EQ(r.frame(kTimeUp + 48)["TOTAL"], 4);  // three reveals plus the first question
  auto totals = FramesWhere(
      r, [](const json& f) { return f["TOTAL"] == 3; }, kTimeUp, kStart2 - 1);
  EXPECT_EQ(totals.size(), static_cast<size_t>(kStart2 - 1 - (kTimeUp + 49) + 1));  // lowered once, stays
  EXPECT_EQ(r.frame(kTimeUp + 149)["abe"], 66);                                     // 2 of 3, truncated
  EXPECT_EQ(r.frame(kTimeUp + 149)["Score"], 2);

  // Back on the title menu, line 8, with the finished sheet; Enter still held does nothing.
  const json& m = r.frame(kMenuBack);
  EXPECT_FALSE(m["Game_Start_Flg"]);
  EXPECT_EQ(m["Comment"], 8);
  EXPECT_EQ(m["TIME"], 60);
  EXPECT_EQ(m["TIME_Cnt"], 60);
  for (int n = kMenuBack + 1; n < kStart2; ++n) {
    const json& f = r.frame(n);
    ASSERT_FALSE(f["Game_Start_Flg"]) << n;
    ASSERT_TRUE(f["Result_Flg"]) << n;
    ASSERT_TRUE(Cues(f).empty()) << n;
    ASSERT_EQ(f["draws"].back()["src"], (json::array({640, 0, 1023, 480}))) << n;
  }
  EXPECT_EQ(r.frame(kEnterUp - 1)["botton_flg"], true);

  // Second round: started by a fresh press, it goes on with the same cycle of questions.
  EXPECT_TRUE(r.frame(kStart2)["Game_Start_Flg"]);
  EXPECT_FALSE(r.frame(kStart2)["Result_Flg"]);
  EXPECT_EQ(r.frame(kStart2)["TOTAL"], 0);
  EXPECT_EQ(r.frame(kStart2)["Score"], 0);
  const json& p2 = r.frame(kPlay2);
  EXPECT_TRUE(p2["Game_Now_Flg"]);
  EXPECT_EQ(p2["Cnt_Cnt"], 0);
  std::vector<int> history;
  for (const json& v : p2["data"])
    if (v != 0) history.push_back(v);
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(std::vector<int>(history.begin(), history.begin() + 3), asked);
  EXPECT_EQ(history[3], last_question);
  EXPECT_EQ(std::set<int>(history.begin(), history.end()).size(), 5u);
  EXPECT_EQ(p2["Moku_Q"], history[4]);

  // A later round: 1 0 0 stays for the first 59 frames of play, time-up in frame 3660.
  EXPECT_EQ(r.frame(kPlay2 + 59)["TIME"], 60);
  EXPECT_EQ(r.frame(kPlay2 + 60)["TIME"], 59);
  auto time_up2 = FramesWhere(
      r, [](const json& f) { return f["Result_Flg"].get<bool>(); }, kPlay2);
  ASSERT_FALSE(time_up2.empty());
  EXPECT_EQ(time_up2.front() - kPlay2, 3660);
  EXPECT_EQ(time_up2.front(), kTimeUp2);
}

}  // namespace
