/*
 * Tests the key-script format and what it does in a replay. parse_key_script turns text into a
 * KeyScript keyed by frame, each entry holding that frame's key events in file order. Errors name
 * the file and the line, and unprintable bytes are written out as escapes. testkit::run_replay
 * then plays a script through the game and shows that a bad script stops the run before any frame,
 * and that keys stay down from their frame until released.
 */
#include <gtest/gtest.h>

#include "replay/key_script.h"
#include "tests/testkit/replay_run.h"

using replay::KeyScript;

TEST(KeyScript, ParsesEventsCommentsAndBlankLines) {
  KeyScript s;
  std::string err;
  ASSERT_TRUE(replay::parse_key_script("# start\n\n10 Enter down\n10 Left down # both\n12 Enter up\n", "k", &s, &err))
      << err;
  // Lines at frames 10 and 12 give two entries; the blank line and both "#" comments add nothing.
  // Frame 10 keeps Enter (13) before Left (37), as they appear in the file.
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(s[10].size(), 2u);
  EXPECT_EQ(s[10][0].vk, 13);
  EXPECT_TRUE(s[10][0].down);
  EXPECT_EQ(s[10][1].vk, 37);
  EXPECT_FALSE(s[12][0].down);
}

TEST(KeyScript, RejectsMalformedLinesNamingFileAndLine) {
  struct Case {
    std::string text;
    const char* expect;
  } cases[] = {
      // Bytes a message could not show are written out, so nothing after them is cut off.
      {std::string("5 Ent\0er down\n", 14), "unknown key 'Ent\\x00er'"},
      {"5 \xFF\x01 down\n", "unknown key '\\xFF\\x01'"},
      {"5 \xE3\x81\x8F down\n", "unknown key '\xE3\x81\x8F'"},  // valid UTF-8 stays
      {"1 Enter down\nx Enter down\n", "keys.txt:2:"},
      {"0 Enter down\n", "keys.txt:1:"},
      {"5 Tab down\n", "unknown key"},
      {"5 Enter pressed\n", "neither down nor up"},
      {"5 Enter\n", "expected"},
      {"5 Enter down now\n", "unexpected"},
      {"99999999999999999999 Enter down\n", "not a number"},
      {"-3 Enter down\n", "not a number"},
  };
  // Each case must fail, and its message must contain the expected text; "0 Enter down" shows that
  // frame 0 is refused.
  for (const Case& c : cases) {
    KeyScript s;
    std::string err;
    EXPECT_FALSE(replay::parse_key_script(c.text, "keys.txt", &s, &err)) << c.text;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.text << " -> " << err;
  }
}

TEST(KeyScript, AByteOrderMarkAtTheStartIsNotPartOfTheScript) {
  KeyScript s;
  std::string err;
  ASSERT_TRUE(
      replay::parse_key_script("\xEF\xBB\xBF"
                               "10 Enter down\n12 Enter up\n",
                               "keys.txt", &s, &err))
      << err;
  // The byte order mark is stripped before the first line is read, so "10" still parses as a frame
  // number.
  ASSERT_EQ(s.count(10), 1u);
  EXPECT_TRUE(s[10][0].down);
  // Anywhere else it is a stray word.
  EXPECT_FALSE(
      replay::parse_key_script("10 Enter down\n\xEF\xBB\xBF"
                               "12 Enter up\n",
                               "keys.txt", &s, &err));
  EXPECT_NE(err.find("keys.txt:2:"), std::string::npos) << err;
}

TEST(KeyScript, RunnerRefusesABadScriptWithExitCode2AndRunsNothing) {
  testkit::ReplayArgs a;
  a.keys = "1 Enter down\n2 Enter sideways\n";
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("keys.txt:2"), std::string::npos) << r.err;
  // The whole script is checked before the game starts, so no frame is written.
  EXPECT_TRUE(r.frames.empty());
}

TEST(KeyScript, KeysAreDownFromTheirFrameUntilReleased) {
  testkit::ReplayArgs a;
  a.frames = 6;
  a.keys = "2 Space down\n3 1 down\n5 Space up\n";
  auto r = testkit::run_replay(a);
  ASSERT_EQ(r.frames.size(), 6u) << r.err;
  EXPECT_EQ(r.frame(1)["keys"], nlohmann::json::array());
  EXPECT_EQ(r.frame(2)["keys"], nlohmann::json::array({"Space"}));
  EXPECT_EQ(r.frame(3)["keys"], nlohmann::json::array({"Space", "1"}));
  EXPECT_EQ(r.frame(5)["keys"], nlohmann::json::array({"1"}));
}

// The script's keys go through the keyboard queue that a player's keys go through, so a press
// and release in one frame still show for a frame, as a quick tap does in the real game.
TEST(KeyScript, ChangesWithinOneFrameAreEachSeenForAFrame) {
  struct Case {
    const char* what;
    const char* keys;
    int frame;
    bool started;
    int comment;
  } cases[] = {
      {"a tap of Enter on line 8 starts a round", "10 Enter down\n10 Enter up\n", 10, true, 13},
      {"a release and press of a held Right moves the cursor again",
       "5 Right down\n20 Right up\n20 Right down\n25 Right up\n", 24, false, 10},
      {"a press and release of Right moves the cursor once", "5 Right down\n5 Right up\n", 8, false, 9},
  };
  for (const Case& c : cases) {
    testkit::ReplayArgs a;
    a.frames = 30;
    a.keys = c.keys;
    auto r = testkit::run_replay(a);
    ASSERT_EQ(r.frames.size(), 30u) << c.what << r.err;
    EXPECT_EQ(r.frame(c.frame)["Game_Start_Flg"], c.started) << c.what;
    EXPECT_EQ(r.frame(c.frame)["Comment"], c.comment) << c.what;
  }
}
