// The program's start-up, loop and shut-down through the headless backend.
#include <gtest/gtest.h>

#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

using testkit::ReplayArgs;

TEST(Shell, RunsRequestedFramesAndReleasesEverything) {
  ReplayArgs a;
  a.frames = 120;
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(r.frames.size(), 120u);
  EXPECT_EQ(r.frames.front()["frame"], 1);
  EXPECT_EQ(r.frames.back()["frame"], 120);
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
}

TEST(Shell, ZeroFramesClosesBeforeTheFirstFrame) {
  ReplayArgs a;
  a.frames = 0;
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.frames.empty());
}

TEST(Shell, WithoutItsPicturesItSaysWhichFilesAndWhereThenExitsWithCode0) {
  ReplayArgs a;
  a.frames = 30;
  a.dir = testkit::temp_dir();  // empty: no data/
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.frames.empty());
  for (const char* name : {"data/Mokurin02.png", "data/Mokurin03.png", "data/data01.bmp", "data/Background.png"})
    EXPECT_NE(r.err.find(std::string("  ") + name + "\n"), std::string::npos) << name << " in\n" << r.err;
  EXPECT_NE(r.err.find("Looked in: " + a.dir + "/data"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
}

TEST(Shell, AFolderNameThatIsNotUtf8IsShownWithItsBytesWrittenOut) {
  ReplayArgs a;
  a.frames = 30;
  const std::string top = testkit::temp_dir();
  a.dir = top + "/caf\xE9-\xE3\x82\x82";  // Latin-1 e acute, then a valid UTF-8 character
  ASSERT_EQ(testkit::run_command("mkdir '" + a.dir + "'"), 0);
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Looked in: " + top + "/caf\\xE9-\xE3\x82\x82/data"), std::string::npos) << r.err;
}

TEST(Shell, AMissingSoundOnlyWarnsAndTheGameRuns) {
  ReplayArgs a;
  a.frames = 30;
  a.dir = testkit::temp_dir();
  testkit::make_data_dir(a.dir + "/copy");
  // A private copy of the data without one effect.
  std::string cmd = "cp -rL '" + a.dir + "/copy/data' '" + a.dir + "/data' && rm '" + a.dir + "/data/SE05.WAV'";
  ASSERT_EQ(testkit::run_command(cmd), 0);
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.frames.size(), 30u);
  EXPECT_NE(r.err.find("SE05.WAV"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}
