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

TEST(Shell, RunsWithoutAnyDataFolder) {
  ReplayArgs a;
  a.frames = 30;
  a.dir = testkit::temp_dir();  // empty: no data/
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.frames.size(), 30u);
}
