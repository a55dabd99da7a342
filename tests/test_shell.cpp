// The program's start-up, loop and shut-down through the headless backend.
#include <gtest/gtest.h>

#include <string>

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

// The runner then ends with code 1, as the trace asked for holds no frame.
TEST(Shell, WithoutItsPicturesItSaysWhichFilesWhyAndWhereThenDrawsNothing) {
  ReplayArgs a;
  a.frames = 30;
  a.dir = testkit::temp_dir();  // empty: no data/
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(r.frames.empty());
  for (const char* name : {"data/Mokurin02.png", "data/Mokurin03.png", "data/data01.bmp", "data/Background.png"})
    EXPECT_NE(r.err.find(std::string("  ") + name + ": No such file or directory\n"), std::string::npos)
        << name << " in\n"
        << r.err;
  EXPECT_NE(r.err.find("Looked in: " + a.dir + "/data\nStart the game from the folder"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("still alive"), std::string::npos) << r.err;
}

// A picture that is there but cannot be opened is not a wrong folder: the message names the real
// cause, whether the file is of another kind or the game may not open that many files at once.
TEST(Shell, TheMissingDataMessageNamesTheRealCause) {
  ReplayArgs a;
  a.frames = 30;
  a.dir = testkit::temp_dir();
  testkit::make_data_dir(a.dir + "/copy");
  ASSERT_EQ(testkit::run_command("cp -rL '" + a.dir + "/copy/data' '" + a.dir + "/data' && rm '" + a.dir +
                                 "/data/Background.png' && mkfifo '" + a.dir + "/data/Background.png'"),
            0);
  auto r = testkit::run_replay(a);
  EXPECT_NE(r.err.find("  data/Background.png: a FIFO, not a file\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Start the game from the folder"), std::string::npos) << "the folder is right:\n" << r.err;

#ifndef MOKURIN_SANITIZED  // the sanitizers need files of their own to check a call (/proc/self/maps)
  // Too few open files allowed: how few makes the pictures fail depends on the build (threads),
  // so the limit goes down until they do; every message on the way names the cause.
  const std::string data = a.dir + "/copy";
  bool seen = false;
  for (int limit = 16; limit >= 4 && !seen; --limit) {
    std::string err;
    testkit::run_command("(ulimit -n " + std::to_string(limit) + " && exec " + MOKURIN_REPLAY + " --frames 5 --dir '" +
                             data + "' --trace /dev/null)",
                         &err);
    const auto box = err.find("ERROR: The game's pictures could not be loaded");
    if (box == std::string::npos) continue;
    seen = true;
    EXPECT_NE(err.find(": Too many open files\n", box), std::string::npos) << "limit " << limit << ":\n" << err;
    EXPECT_EQ(err.find("Start the game from the folder"), std::string::npos) << err;
    EXPECT_NE(err.find("raise the limit (ulimit -n)"), std::string::npos) << err;
  }
  EXPECT_TRUE(seen) << "no limit made the pictures fail";
#endif
}

TEST(Shell, AFolderNameThatIsNotUtf8IsShownWithItsBytesWrittenOut) {
  ReplayArgs a;
  a.frames = 30;
  const std::string top = testkit::temp_dir();
  a.dir = top + "/caf\xE9-\xE3\x82\x82";  // Latin-1 e acute, then a valid UTF-8 character
  ASSERT_EQ(testkit::run_command("mkdir '" + a.dir + "'"), 0);
  auto r = testkit::run_replay(a);
  EXPECT_EQ(r.exit_code, 1) << r.err;  // no pictures there: no frame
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
