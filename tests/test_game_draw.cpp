// The question draw over whole cycles, and how numbers become digit places.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/question_draw.h"
#include "game/state.h"
#include "platform/crt.h"
#include "render/numbers.h"

namespace {

// Counts the slots of the draw history `data` that hold a question. A zero marks an empty slot, so
// after i + 1 draws in a cycle the count should be i + 1.
int Filled() {
  return static_cast<int>(std::count_if(std::begin(data), std::end(data), [](s16 v) { return v != 0; }));
}

TEST(QuestionDraw, EveryQuestionOnceACycleAndCyclesSpanRounds) {
  // Each seed runs three full cycles. Each cycle must yield every question from 1 to
  // kQuestionCount exactly once.
  for (std::uint32_t seed : {1u, 7u, 20240601u}) {
    ResetGameState();
    crt::srand(seed);
    for (int cycle = 0; cycle < 3; ++cycle) {
      std::set<int> seen;
      for (int i = 0; i < kQuestionCount; ++i) {
        if (i == 40) TOTAL = 0;  // a new round starts in mid-cycle: the history is kept
        // The rand call count is taken before each draw. This lets the first draw of a cycle be
        // checked to spend exactly one attempt, while later draws may retry any number of times.
        const long long calls = crt::rand_calls();
        const s16 before = TOTAL;
        QuestionDraw();
        ASSERT_EQ(TOTAL, before + 1) << "one draw, whatever the attempts";
        ASSERT_GE(Moku_Q, 1);
        ASSERT_LE(Moku_Q, kQuestionCount);
        ASSERT_TRUE(seen.insert(Moku_Q).second) << "question " << Moku_Q << " twice in a cycle, seed " << seed;
        if (i == 0) {
          EXPECT_EQ(crt::rand_calls() - calls, 1) << "a cycle's first draw takes its first attempt";
        }
        // The last draw of a cycle empties the history rather than recording itself. So the slot
        // checks cover only the first kQuestionCount - 1 draws.
        if (i < kQuestionCount - 1) {
          ASSERT_EQ(Filled(), i + 1);
          ASSERT_EQ(data[i], Moku_Q);
        }
      }
      EXPECT_EQ(seen.size(), static_cast<size_t>(kQuestionCount));
      EXPECT_EQ(Filled(), 0) << "the 93rd draw empties the history";
    }
  }
}

TEST(QuestionDraw, LastQuestionOfACycleMayComeFirstInTheNext) {
  // With 92 asked, the only free question is drawn; the history empties and the next draw
  // accepts whatever comes first.
  ResetGameState();
  // Slots hold 2, 3, ... up to kQuestionCount, which leaves question 1 as the only one not yet
  // asked.
  for (int i = 0; i < kQuestionCount - 1; ++i) data[i] = static_cast<s16>(i + 2);  // all but 1
  crt::srand(3);
  QuestionDraw();
  EXPECT_EQ(Moku_Q, 1);
  EXPECT_EQ(Filled(), 0);
  // Reseeding with 3 replays the sequence the next draw will see. The first candidate, 1 + rand()
  // % kQuestionCount, must be taken as is, since the history is now empty.
  crt::srand(3);
  const int first = 1 + crt::rand() % kQuestionCount;
  crt::srand(3);
  QuestionDraw();
  EXPECT_EQ(Moku_Q, first);
  EXPECT_EQ(data[0], first);
}

// Marks a place that shows no digit at all, which is different from showing a 0.
constexpr int _ = kNoDigit;

// Without suppression, leading zeros show and only the last three digits are kept: 1234 gives 2 3
// 4. With suppression, leading zeros go blank, but a zero value still shows its ones digit.
TEST(NumberDisplay, FieldPlaces) {
  struct Case {
    int value;
    bool suppress;
    std::array<int, 3> digits;
  } cases[] = {
      {-1, false, {0, 0, _}},  // question number before the first draw
      {0, false, {0, 0, 0}},  {7, false, {0, 0, 7}}, {92, false, {0, 9, 2}}, {1234, false, {2, 3, 4}},
      {100, true, {1, 0, 0}}, {66, true, {_, 6, 6}}, {50, true, {_, 5, 0}},  {10, true, {_, 1, 0}},
      {9, true, {_, _, 9}},   {0, true, {_, _, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldDigits(c.value, c.suppress), c.digits) << c.value << " " << c.suppress;
}

// At 60 seconds the clock reads 1 0 0 0 0 whatever the frames. A frame count of 60 reads as 00, as
// in 0 / 60 giving all zeros. 10 / 1 gives 0 1 0 0 1.
TEST(NumberDisplay, ClockPlaces) {
  struct Case {
    int seconds, frames;
    std::array<int, 5> digits;
  } cases[] = {
      {60, 0, {1, 0, 0, 0, 0}}, {60, 60, {1, 0, 0, 0, 0}}, {59, 59, {0, 5, 9, 5, 9}},
      {0, 60, {0, 0, 0, 0, 0}}, {10, 1, {0, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockDigits(c.seconds, c.frames), c.digits) << c.seconds << "/" << c.frames;
}

}  // namespace
