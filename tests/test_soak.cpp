// A long run of the whole game in this process (headless backend) under a seeded random player,
// with the rules of the game state checked after every frame. MOKURIN_SOAK_FRAMES sets the
// length (CI runs the default), MOKURIN_SOAK_SEED the seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/winmain.h"
#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "platform/win32_hooks.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/soak_keys.h"

namespace {

// Gives the fallback when the variable is unset or empty; std::atoll reads text that is not a
// number as 0, which the frame-count assertions below then reject.
long long env_number(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

// What the cue listener saw since the last frame ended.
struct Heard {
  // Cue counts since the end of the last checked frame; Checker::frame reads them and then resets
  // the whole struct.
  int correct = 0, wrong = 0;
  int granted[3] = {};  // voices handed out per pool: menu, correct, wrong
  // Each wrong voice choice that OnCue sees is appended here, and any text left makes the frame
  // fail.
  std::string problem;
} g_heard;

// Only the three pooled cues have a three-voice array; any other cue gives nullptr and is handled
// as a single-buffer cue.
IDirectSoundBuffer8** Pool(Cue cue) {
  switch (cue) {
    case Cue::menu:
      return lpSSE_001;
    case Cue::correct:
      return lpSSE_004;
    case Cue::wrong:
      return lpSSE_005;
    default:
      return nullptr;
  }
}
// Same order as Pool and the granted/idle_ arrays; every cue other than menu and correct maps to
// 2, so it is only meaningful for pooled cues.
int PoolIndex(Cue cue) { return cue == Cue::menu ? 0 : cue == Cue::correct ? 1 : 2; }

// A null buffer leaves status at 0 and so reads as idle.
bool Playing(IDirectSoundBuffer8* b) {
  DWORD status = 0;
  if (b) b->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) != 0;
}

// The cue listener for the soak run: it tallies answers and checks that the voice the sound layer
// reports fits the pool's state at that moment.
void OnCue(Cue cue, int voice) {
  if (cue == Cue::correct) ++g_heard.correct;
  if (cue == Cue::wrong) ++g_heard.wrong;
  IDirectSoundBuffer8** pool = Pool(cue);
  // A cue without a pool has one buffer, so anything but voice 0 is recorded as a problem.
  if (!pool) {
    if (voice != 0) g_heard.problem += std::string(CueName(cue)) + " got voice " + std::to_string(voice) + "; ";
    return;
  }
  // Valid pooled voices are 0 to 2, with -1 meaning the cue was dropped.
  if (voice < -1 || voice > 2) {
    g_heard.problem += std::string(CueName(cue)) + " got voice " + std::to_string(voice) + "; ";
    return;
  }
  // The first idle voice is taken; none only when all three sound.
  const int busy_before = voice == -1 ? 3 : voice;
  for (int i = 0; i < busy_before; ++i)
    if (!Playing(pool[i]))
      g_heard.problem += std::string(CueName(cue)) + " skipped idle voice " + std::to_string(i) + "; ";
  // Only granted voices are counted; frame() compares the count with the idle voices noted after
  // the previous frame's mix.
  if (voice >= 0) ++g_heard.granted[PoolIndex(cue)];
}

// Run totals for the closing report and the long-run thresholds; the max_ fields keep the highest
// value seen in any frame.
struct Figures {
  long long frames = 0, checks = 0, rounds = 0, answers = 0, pauses = 0, howtos = 0, dropped_cues = 0;
  int max_total = 0, max_score = 0, max_filled = 0;
};

// frame(n) must run once per frame after that frame's sound is mixed, followed by
// note_idle_voices. The round tallies, previous question, idle counts and was_ flags carry state
// from one frame to the next.
class Checker {
 public:
  // Returns an empty string when every rule holds after this frame.
  std::string frame(int n) {
    std::ostringstream why;
    // Every rule evaluated counts as a check, whether or not it holds; failing rule names are
    // joined with "; ".
    auto expect = [&](bool ok, const char* rule) {
      ++f_.checks;
      if (!ok) why << rule << "; ";
    };
    // A round has started but is not in play, paused or on the result sheet.
    const bool countdown = Game_Start_Flg && !Game_Now_Flg && !Game_Stop_Flg && !Result_Flg;
    if (!Game_Start_Flg) expect(Comment >= 8 && Comment <= 11, "Comment 8-11 on the title menu");
    if (countdown && !Answer_Flg) expect(Comment >= 13 && Comment <= 16, "Comment 13-16 in the countdown");
    if (Game_Stop_Flg) expect(Comment == 12, "Comment 12 in a pause");
    if (Game_Now_Flg) expect(Comment >= 0 && Comment <= 7, "Comment 0-7 in play");
    if (Result_Flg && Game_Start_Flg) expect(Comment >= 0 && Comment <= 7, "Comment stays the last line of play");
    if (Game_Now_Flg) expect(Moku_Q >= 1 && Moku_Q <= 93, "Moku_Q 1-93 in play");
    expect(TIME >= 0 && TIME <= 60, "TIME 0-60");
    if (Game_Now_Flg) expect(Game_Start_Flg, "Game_Now_Flg implies Game_Start_Flg");
    if (Game_Stop_Flg) expect(!Game_Now_Flg && Game_Start_Flg, "Game_Stop_Flg implies a round without play");
    if (HowTo_Flg) expect(!Game_Start_Flg, "HowTo_Flg implies no round");
    expect((Answer_Flg_o_x != 0) == Answer_Flg, "verdict mark exactly while a reveal runs");
    if (Answer_Flg) expect(Answer_Cnt >= 1 && Answer_Cnt <= 29, "reveal count 1-29 at the end of a frame");

    // The render pass's own counters never run away or wrap round.
    expect(Result_Flg || (Result_Cnt == 0 && ResultY == 0), "no result count without the sheet");
    expect(Result_Cnt >= 0 && Result_Cnt <= 250 && ResultY >= 0 && ResultY <= 480, "result count and height");
    expect(abe >= 0 && abe <= 100, "percentage 0-100");
    // Taken early in the render pass: a question drawn later in that pass shows in the next frame.
    expect(Moku_Q2 == Moku_Q - 1 || Moku_Q2 == last_moku_q_ - 1, "Moku_Q2 follows Moku_Q");
    // Kept so the next frame can accept a Moku_Q2 that was taken from this question.
    last_moku_q_ = Moku_Q;
    expect(XY <= 0 && XY > -1024 && Chara_Cnt >= 0 && Arow_Cnt >= 0 && ArowX >= 0 && ArowX <= 64,
           "animation counters in range");

    // History: a prefix of distinct numbers 1-93, never all 93.
    int filled = 0;
    while (filled < kQuestionCount && data[filled] != 0) ++filled;
    // Indexed directly by question number, so slot 0 stays unused.
    bool seen[kQuestionCount + 1] = {};
    bool history_ok = filled <= 92;
    // Entries past the first zero must all be zero. Entries inside the prefix must lie in 1-93 and
    // be unrepeated, and only in-range numbers are marked so that a bad value never indexes past
    // seen.
    for (int i = 0; i < kQuestionCount; ++i) {
      if (i >= filled) {
        history_ok = history_ok && data[i] == 0;
      } else {
        history_ok = history_ok && data[i] >= 1 && data[i] <= 93 && !seen[data[i]];
        if (data[i] >= 1 && data[i] <= 93) seen[data[i]] = true;
      }
    }
    expect(history_ok, "history a prefix of distinct questions, at most 92");
    if (Game_Now_Flg && filled > 0)
      expect(data[filled - 1] == Moku_Q || Answer_Flg, "the question on screen is the last one drawn");

    // Score and answers of the current round, counted from the cues.
    if (Game_Start_Flg && !was_started_) {
      ++f_.rounds;
      correct_ = answers_ = 0;
    }
    // The cue counts are added before the Score and TOTAL rules, so the answer heard in this frame
    // is already included.
    correct_ += g_heard.correct;
    answers_ += g_heard.correct + g_heard.wrong;
    f_.answers += g_heard.correct + g_heard.wrong;
    expect(g_heard.correct + g_heard.wrong <= 1, "at most one answer a frame");
    expect(Score == correct_, "Score counts the correct answers of the round");
    expect(Score <= answers_, "Score never exceeds the answers given");
    if (Game_Now_Flg || Game_Stop_Flg)
      expect(TOTAL == answers_ + (Answer_Flg ? 0 : 1), "TOTAL counts the answered questions and the one shown");

    // Voices: never more handed out than were idle when the frame began, never more than three.
    for (int p = 0; p < 3; ++p) {
      // Same pool order as Pool and PoolIndex.
      IDirectSoundBuffer8** pool = p == 0 ? lpSSE_001 : p == 1 ? lpSSE_004 : lpSSE_005;
      int playing = 0;
      for (int i = 0; i < 3; ++i) playing += Playing(pool[i]);
      expect(g_heard.granted[p] <= idle_[p], "a voice pool plays no more voices than it has idle");
      expect(playing <= 3, "at most three voices a pool");
    }
    expect(g_heard.problem.empty(), "pooled cues take the first idle voice");
    if (!g_heard.problem.empty()) why << g_heard.problem;

    // Pauses and how-to sheets are counted on the frame they begin, compared with the previous
    // frame's flags.
    if (Game_Stop_Flg && !was_paused_) ++f_.pauses;
    if (HowTo_Flg && !was_howto_) ++f_.howtos;
    was_started_ = Game_Start_Flg;
    was_paused_ = Game_Stop_Flg;
    was_howto_ = HowTo_Flg;
    f_.frames = n;
    f_.max_total = std::max<int>(f_.max_total, TOTAL);
    f_.max_score = std::max<int>(f_.max_score, Score);
    f_.max_filled = std::max(f_.max_filled, filled);
    // Clears the listener's tallies so the next frame starts from zero.
    g_heard = Heard{};
    return why.str();
  }

  // After the frame's sound is mixed: how many voices each pool has free for the next frame.
  void note_idle_voices() {
    for (int p = 0; p < 3; ++p) {
      IDirectSoundBuffer8** pool = p == 0 ? lpSSE_001 : p == 1 ? lpSSE_004 : lpSSE_005;
      idle_[p] = 0;
      // A missing buffer counts as neither idle nor available.
      for (int i = 0; i < 3; ++i) idle_[p] += pool[i] && !Playing(pool[i]);
    }
  }

  const Figures& figures() const { return f_; }

 private:
  Figures f_;
  int correct_ = 0, answers_ = 0;
  int last_moku_q_ = 0;
  int idle_[3] = {};
  bool was_started_ = false, was_paused_ = false, was_howto_ = false;
};

// A one-line snapshot of the game state, attached to the first failing frame.
std::string Describe() {
  std::ostringstream s;
  s << "Comment " << Comment << " TIME " << TIME << " Score " << Score << " TOTAL " << TOTAL << " Moku_Q " << Moku_Q
    << " Start " << Game_Start_Flg << " Now " << Game_Now_Flg << " Stop " << Game_Stop_Flg << " Result " << Result_Flg
    << " HowTo " << HowTo_Flg << " Answer " << Answer_Flg << "/" << Answer_Cnt;
  return s.str();
}

TEST(Soak, RandomPlayerKeepsEveryRuleOfTheGameState) {
  // Both settings fall back to the defaults when their environment variables are absent.
  const long long frames = env_number("MOKURIN_SOAK_FRAMES", 200000);
  const long long seed = env_number("MOKURIN_SOAK_SEED", 20240601);
  ASSERT_GT(frames, 0);
  // Frame numbers reach the present callback as int, so the length must stay below that range.
  ASSERT_LT(frames, 2000000000);
  backend::select(backend::Kind::headless);
  backend::headless::set_clock(seed);
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  // The game's data is made in a fresh temporary folder, which becomes the working folder the game
  // loads from.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  sound::set_cue_listener(OnCue);

  soak::KeyGen keys(static_cast<std::uint64_t>(seed));
  Checker check;
  std::string failure;
  // Counted before the run so that only the quit requests made during this run are compared
  // afterwards.
  const int quits_before = win::quit_requests();
  // The keys for frame 1 are set before the loop starts; each present callback then sets the keys
  // for the following frame.
  keys.step();
  // Order within each present: mix this frame's sound, check the state, then record the idle
  // voices for the next frame's voice rule.
  backend::headless::on_present([&](int n) {
    sound::mix_headless_frame(nullptr);
    // Only the first failure is kept, together with its state snapshot.
    if (failure.empty()) {
      const std::string why = check.frame(n);
      if (!why.empty()) failure = "frame " + std::to_string(n) + ": " + why + "\n  " + Describe();
    }
    check.note_idle_voices();
    // The run stops after the last frame or at the first failure; an early stop shows up as
    // f.frames falling short of frames.
    if (n >= frames || !failure.empty()) {
      backend::headless::request_close();
      return;
    }
    keys.step();
  });
  // WinMain runs the whole game until request_close ends its loop.
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  // The callbacks capture locals of this test, so both are removed before those locals go out of
  // scope.
  backend::headless::on_present(nullptr);
  sound::set_cue_listener(nullptr);

  EXPECT_EQ(failure, "") << "seed " << seed;
  const Figures& f = check.figures();
  EXPECT_EQ(f.frames, frames) << "the run ended early";
  // The random player must never choose the quit item, so the window close is the only quit;
  // enter_held_back counts how often it avoided that item.
  EXPECT_EQ(win::quit_requests(), quits_before + 1) << "only the closing of the window asks to quit";
  EXPECT_EQ(objects::live_count(), 0);
  // A run that never got into a round would prove little.
  if (frames >= 100000) {
    EXPECT_GT(f.rounds, 3);
    EXPECT_GT(f.answers, 100);
    EXPECT_GT(f.pauses, 3);
    EXPECT_GT(f.howtos, 3);
    EXPECT_GT(keys.enter_held_back(), 0);
  }
  std::printf(
      "soak: %lld frames, %lld checks, %lld rounds, %lld answers, %lld pauses, %lld how-to sheets, highest TOTAL %d, "
      "highest Score %d, longest history %d, Enter held back from the quit item %lld times; frames per mode:",
      f.frames, f.checks, f.rounds, f.answers, f.pauses, f.howtos, f.max_total, f.max_score, f.max_filled,
      keys.enter_held_back());
  // Prints how many frames the key generator spent in each of its modes.
  for (int m = 0; m < static_cast<int>(soak::Mode::count); ++m)
    std::printf(" %s %lld", soak::ModeName(static_cast<soak::Mode>(m)), keys.frames_in(static_cast<soak::Mode>(m)));
  std::printf("\n");
}

}  // namespace
