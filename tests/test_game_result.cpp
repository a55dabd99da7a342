// The result sheet after a round without answers, and the finished sheet left on the title
// menu for a long time.
#include <fstream>

#include "tests/testkit/fixtures.h"
#include "tests/testkit/game_support.h"

namespace {
using namespace gametest;

constexpr int kStart = 10;
constexpr int kTimeUp = kStart + 239 + 3601;

const Draw kDimLeft = Ui({320, 0, 640, 480}, 0, 0, "50000000");
const Draw kDimRight = Ui({320, 0, 510, 480}, 320, 0, "50000000");
Draw Sheet(int h) { return Ui({640, 0, 1023, h}, 65, 0, "C8FFFFFF"); }
Draw SheetDigit(int d, int x, int y) { return Digit(d, x, y, "C8FFFFFF"); }

// The draws after the character: the result overlay.
std::vector<Draw> Overlay(const json& f) {
  auto d = Draws(f);
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].src && (*d[i].src)[1] == 480 && d[i].x == 520) return {d.begin() + static_cast<long>(i) + 1, d.end()};
  return {};
}

TEST(Result, StagesOfARoundWithoutAnswers) {
  Replay r = RunGame(kTimeUp + 251, Keys().press(kStart, "Enter"));
  const std::vector<Draw> answered{SheetDigit(0, 164, 34), SheetDigit(0, 181, 34), SheetDigit(0, 198, 34)};
  const std::vector<Draw> correct{SheetDigit(0, 164, 63), SheetDigit(0, 181, 63), SheetDigit(0, 198, 63)};
  const std::vector<Draw> percent{SheetDigit(0, 198, 93)};  // no answers: 0 %, only the ones place
  auto with = [&](std::initializer_list<std::vector<Draw>> parts, int h) {
    std::vector<Draw> out{kDimLeft, kDimRight};
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    out.push_back(Sheet(h));
    return out;
  };
  EXPECT_TRUE(Overlay(r.frame(kTimeUp - 1)).empty());
  EXPECT_EQ(Overlay(r.frame(kTimeUp)), with({}, 0));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 48)), with({}, 0));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 49)), with({answered}, 62));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 99)), with({answered, correct}, 92));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 149)), with({answered, correct, percent}, 122));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 199)), with({answered, correct, percent}, 312));
  EXPECT_EQ(Overlay(r.frame(kTimeUp + 249)), with({answered, correct, percent}, 480));
  EXPECT_EQ(r.frame(kTimeUp + 149)["TOTAL"], 0);
  EXPECT_EQ(r.frame(kTimeUp + 149)["abe"], 0);
  // The side panel stays bright: the dimming ends at x 509, and the menu arrows come back.
  const json& menu = r.frame(kTimeUp + 250);
  EXPECT_EQ(menu["Comment"], 8);
  auto d = Draws(menu);
  EXPECT_EQ(d[14], Ui({300, 0, 312, 11}, 621 + menu["ArowX"].get<int>(), 291));
}

// 40 000 frames of the finished sheet on the title menu: more than a 16-bit count can hold.
// The trace is read line by line, since it is far too big to keep.
TEST(Result, FinishedSheetStaysWithoutRunningAnyStageTwice) {
  constexpr int kFrames = kTimeUp + 40000;
  const std::string dir = testkit::temp_dir();
  testkit::make_data_dir(dir);
  testkit::write_file(dir + "/keys.txt", Keys().press(kStart, "Enter").text);
  const std::string trace = dir + "/trace.jsonl";
  std::string err;
  const int code =
      testkit::run_command(std::string(MOKURIN_REPLAY) + " --frames " + std::to_string(kFrames) + " --dir '" + dir +
                               "' --keys '" + dir + "/keys.txt' --trace '" + trace + "'",
                           &err);
  ASSERT_EQ(code, 0) << err;
  std::ifstream in(trace);
  std::string line;
  int frames = 0;
  std::vector<std::pair<int, std::string>> cues;
  std::string rand_calls, menu_draws;  // as they stand when the title menu is back
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  while (std::getline(in, line)) {
    const int n = ++frames;
    // Whole lines are parsed only where something happens; the rest is checked as text (the
    // runner writes compact JSON), which keeps this fast under the sanitizers too.
    if (line.find("\"cues\":[]") == std::string::npos || n % 1000 == 0) {
      const json f = json::parse(line);
      for (const std::string& c : Cues(f)) cues.emplace_back(n, c);
    }
    if (n < kTimeUp + 250) continue;
    if (n == kTimeUp + 250) {
      const json f = json::parse(line);
      rand_calls = "\"rand_calls\":" + std::to_string(f["rand_calls"].get<long long>()) + "}";
      menu_draws = std::to_string(f["draws"].size());
    }
    for (const char* expect : {"\"Game_Start_Flg\":false,", "\"Result_Flg\":true,", "\"Comment\":8,", "\"TIME\":60,",
                               "\"TOTAL\":0,", "\"ResultY\":480,", "\"Result_Cnt\":250,", "\"src\":[640,0,1023,480]"})
      ASSERT_NE(line.find(expect), std::string::npos) << "frame " << n << ": " << expect;
    ASSERT_NE(line.find(rand_calls), std::string::npos) << "frame " << n << ": no random number is drawn";
    ASSERT_EQ(std::to_string(count(line, "\"tex\":")), menu_draws) << "frame " << n << ": sheet and numbers stay";
  }
  EXPECT_EQ(frames, kFrames);
  const std::vector<std::pair<int, std::string>> expected{
      {kStart, "confirm"},     {kStart + 59, "tick"}, {kStart + 119, "tick"}, {kStart + 179, "tick"},
      {kStart + 239, "tick"},  {kStart + 239, "go"},  {kTimeUp + 49, "tick"}, {kTimeUp + 99, "tick"},
      {kTimeUp + 149, "tick"}, {kTimeUp + 199, "go"}};
  EXPECT_EQ(cues, expected);
}

}  // namespace
