// Key latches: held keys act once, several keys in one frame, keys held across phase changes.
#include "tests/testkit/game_support.h"

namespace {
using namespace gametest;

constexpr int kStart = 10;               // Enter pressed on the title menu
// The countdown takes 239 frames after the Enter frame, so play begins in frame 249.
constexpr int kPlay = kStart + 239;      // play begins (render pass of this frame)
constexpr int kFirstAnswer = kPlay + 1;  // first update pass of play

// Counts every occurrence of the cue across all frames. Two of the same cue in one frame count as
// two.
int CountCues(const Replay& r, const std::string& name) {
  int n = 0;
  for (const json& f : r.frames)
    for (const std::string& c : Cues(f)) n += c == name;
  return n;
}

TEST(Latches, TitleMenuKeys) {
  struct Case {
    const char* what;
    Keys keys;
    int check_frame;
    int comment;
    int menu_cues;
    bool howto;
  } cases[] = {
      {"held Right moves once", Keys().down(5, "Right").up(40, "Right"), 39, 9, 1, false},
      {"Right again after a release", Keys().down(5, "Right").up(8, "Right").down(12, "Right"), 20, 10, 2, false},
      {"Left on line 8 stays, with its cue", Keys().press(5, "Left"), 20, 8, 1, false},
      {"Right on line 11 stays, with its cue",
       Keys().press(5, "Right").press(10, "Right").press(15, "Right").press(20, "Right"), 30, 11, 4, false},
      {"Left and Right together from 8 end on 9", Keys().press(5, "Left").press(5, "Right"), 20, 9, 2, false},
      {"Left and Right together from 10 stay",
       Keys().press(5, "Right").press(10, "Right").press(15, "Left").press(15, "Right"), 30, 10, 4, false},
      {"Enter acts on the line Right just moved to", Keys().press(5, "Right").press(10, "Right").press(10, "Enter"), 20,
       10, 2, true},
      {"Enter on line 9 does nothing", Keys().press(5, "Right").press(10, "Enter"), 20, 9, 1, false},
  };
  // Each case runs 40 frames. Game_Start_Flg still false at frame 40 shows that no case, not even
  // an Enter case, started the game.
  for (const Case& c : cases) {
    Replay r = RunGame(40, c.keys);
    ASSERT_EQ(r.frames.size(), 40u) << c.what;
    EXPECT_EQ(r.frame(c.check_frame)["Comment"], c.comment) << c.what;
    EXPECT_EQ(CountCues(r, "menu"), c.menu_cues) << c.what;
    EXPECT_EQ(r.frame(c.check_frame)["HowTo_Flg"], c.howto) << c.what;
    // The confirm cue plays only when Enter opened the how-to sheet.
    EXPECT_EQ(CountCues(r, "confirm"), c.howto ? 1 : 0) << c.what;
    EXPECT_FALSE(r.frame(40)["Game_Start_Flg"]) << c.what;
  }
}

TEST(Latches, QuitItemEndsTheProgramAfterDrawingItsFrame) {
  Replay r = RunGame(100, Keys().press(5, "Right").press(10, "Right").press(15, "Right").press(20, "Enter"));
  ASSERT_EQ(r.frames.size(), 20u) << "the frame of the quit is still drawn, then the program ends";
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.frame(20)["quit"]);
  EXPECT_EQ(Cues(r.frame(20)), std::vector<std::string>{"confirm"});
  EXPECT_FALSE(r.frame(19)["quit"]);
}

TEST(Latches, KeysOneAndThreeTogether) {
  // Key 1 answers; key 3, held on, stays locked out after the reveal until pressed again.
  const int n = kFirstAnswer + 10;
  Replay r = RunGame(
      n + 80,
      Keys().press(kStart, "Enter").down(n, "1").down(n, "3").up(n + 5, "1").up(n + 45, "3").press(n + 60, "3"));
  // The question is read one frame before the keys go down, so it is the question the answer
  // applies to.
  const int q = r.frame(n - 1)["Moku_Q"];
  const json& a = r.frame(n);
  EXPECT_TRUE(a["Answer_Flg"]);
  // Answer_Flg_o_x is 1 when the pressed key is the question's right key, and 2 otherwise.
  EXPECT_EQ(a["Answer_Flg_o_x"], RightKey(q) == 1 ? 1 : 2);
  EXPECT_EQ(Cues(a), std::vector<std::string>{RightKey(q) == 1 ? "correct" : "wrong"}) << "one answer a frame";
  // Positions 0 and 2 are set: the latches of keys 1 and 3, both down in the answer frame.
  EXPECT_EQ(a["botton_flg3"], json::array({true, false, true, false}));
  // Key 3 is still held when answers are taken again at n + 30, yet no cue sounds through n + 59.
  // A held key does not answer.
  EXPECT_EQ(FramesWhere(
                r, [](const json& f) { return !Cues(f).empty(); }, n + 1, n + 59),
            std::vector<int>{});
  EXPECT_FALSE(r.frame(n + 59)["Answer_Flg"]);
  EXPECT_TRUE(r.frame(n + 60)["Answer_Flg"]) << "answers again once pressed anew";
  // The fresh press at n + 60 is judged against the question shown in the frame before it.
  EXPECT_EQ(r.frame(n + 60)["Answer_Flg_o_x"], RightKey(r.frame(n + 59)["Moku_Q"]) == 3 ? 1 : 2);
}

// The first key answers at n. The second key goes down at n + 10, during the reveal, and stays
// held past its end at n + 30. It answers at once only in the cases where its number is higher: 2
// then 3 does, 3 then 2 does not.
TEST(Latches, KeyHeldThroughARevealAnswersOnlyIfNumberedHigher) {
  const int n = kFirstAnswer + 10;  // the first answer; answers are taken again from n + 30
  struct Case {
    const char* first;
    const char* held;
    bool answers_at_once;
  } cases[] = {{"2", "3", true}, {"2", "4", true}, {"3", "2", false}, {"4", "1", false}};
  for (const Case& c : cases) {
    Replay r = RunGame(
        n + 60,
        Keys().press(kStart, "Enter").press(n, c.first).down(n + 10, c.held).up(n + 40, c.held).press(n + 50, c.held));
    const std::string what = std::string(c.first) + " then " + c.held;
    EXPECT_TRUE(r.frame(n)["Answer_Flg"]) << what;
    // The reveal covers frames n to n + 29.
    EXPECT_FALSE(r.frame(n + 29)["Answer_Flg"]) << what;
    EXPECT_EQ(r.frame(n + 30)["Answer_Flg"], c.answers_at_once) << what;
    if (!c.answers_at_once) {
      EXPECT_FALSE(r.frame(n + 49)["Answer_Flg"]) << what;
      EXPECT_TRUE(r.frame(n + 50)["Answer_Flg"]) << what << ": a fresh press answers";
    }
  }
}

TEST(Latches, KeyHeldFromTheCountdownAnswersInTheFirstUpdateOfPlay) {
  // Key 2 goes down in the countdown and stays held. The render pass that begins play takes no
  // answer, and the first update pass does.
  Replay r = RunGame(kFirstAnswer + 5, Keys().press(kStart, "Enter").down(kStart + 100, "2"));
  EXPECT_FALSE(r.frame(kPlay)["Answer_Flg"]);
  const json& f = r.frame(kFirstAnswer);
  EXPECT_TRUE(f["Answer_Flg"]);
  bool answer_picture = false;
  // The answer texture drawn in that very frame shows that the round's first question was answered
  // at once.
  for (const Draw& d : Draws(f)) answer_picture |= d.tex == "answer";
  EXPECT_TRUE(answer_picture) << "the first picture of the round is already the answer";
}

TEST(Latches, SpaceHeldIntoPlayPausesInItsFirstUpdate) {
  // Space is held from the countdown into play, released at kPlay + 10, and pressed anew at kPlay
  // + 20 to resume.
  Replay r = RunGame(
      kPlay + 40,
      Keys().press(kStart, "Enter").down(kStart + 50, "Space").up(kPlay + 10, "Space").press(kPlay + 20, "Space"));
  EXPECT_FALSE(r.frame(kPlay - 1)["Stop_Flg"]) << "Space does nothing in the countdown";
  EXPECT_EQ(r.frame(kPlay - 1)["Comment"], 16);
  EXPECT_LE(r.frame(kPlay)["Comment"].get<int>(), 1) << "the start line shows for one frame";
  EXPECT_EQ(Cues(r.frame(kPlay)), (std::vector<std::string>{"tick", "go"}));
  const json& p = r.frame(kPlay + 1);
  EXPECT_EQ(p["Comment"], 12);
  EXPECT_TRUE(p["Game_Stop_Flg"]);
  EXPECT_FALSE(p["Game_Now_Flg"]);
  // The clock stays at 60 through the pause and reads 59 in the frame play resumes.
  EXPECT_EQ(p["TIME"], 60) << "the clock did not start";
  for (const Draw& d : Draws(p)) EXPECT_NE(d.tex, "question");
  EXPECT_TRUE(r.frame(kPlay + 19)["Game_Stop_Flg"]);
  const json& resumed = r.frame(kPlay + 20);
  EXPECT_TRUE(resumed["Game_Now_Flg"]);
  EXPECT_LE(resumed["Comment"].get<int>(), 1);
  EXPECT_EQ(resumed["TIME"], 59);
}

TEST(Latches, PauseDuringARevealLetsItRunOutUnseen) {
  // The pause begins 5 frames into a reveal, and play resumes 45 frames later.
  const int n = kFirstAnswer + 10, pause = n + 5, resume = n + 50;
  Replay r =
      RunGame(resume + 5, Keys().press(kStart, "Enter").press(n, "1").press(pause, "Space").press(resume, "Space"));
  const int q1 = r.frame(n)["Moku_Q"];
  EXPECT_EQ(r.frame(pause)["Comment"], 12);
  EXPECT_TRUE(r.frame(pause)["Answer_Flg"]);
  const json& end = r.frame(n + 29);
  EXPECT_FALSE(end["Answer_Flg"]) << "the reveal runs out during the pause";
  EXPECT_EQ(end["Answer_Flg_o_x"], 0);
  // The reveal ran out unseen and drew the second question, so TOTAL is 2 and Moku_Q has changed.
  EXPECT_EQ(end["TOTAL"], 2);
  EXPECT_NE(end["Moku_Q"], q1);
  EXPECT_TRUE(end["Game_Stop_Flg"]);
  // No question or answer picture is drawn in any paused frame.
  for (int f = pause; f < resume; ++f)
    for (const Draw& d : Draws(r.frame(f))) ASSERT_TRUE(d.tex != "question" && d.tex != "answer") << f;
  const json& back = r.frame(resume);
  EXPECT_TRUE(back["Game_Now_Flg"]);
  // Resuming shows the question that was drawn while paused.
  EXPECT_EQ(back["Moku_Q"], end["Moku_Q"]);
  bool question_picture = false;
  for (const Draw& d : Draws(back)) question_picture |= d.tex == "question";
  EXPECT_TRUE(question_picture);
}

}  // namespace
