// The replay runner's outputs are never lost without an error: every write is checked, a failed
// one names its file and ends the run with exit code 1; options that cannot work are refused up
// front with exit code 2; outputs named relative to where the runner started land there.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {

std::string Data() {
  static const std::string dir = [] {
    const std::string d = testkit::temp_dir();
    testkit::make_data_dir(d);
    return d;
  }();
  return dir;
}

struct Case {
  const char* name;
  std::string options;  // after --frames 30 --dir DATA
  int blocks;           // file size limit in the shell's 512-byte blocks; 0 for none
  int code;
  std::string says;
};

// `ulimit -f` stands in for a disk that fills up part way: a write past it fails (SIGXFSZ is
// ignored, so the runner sees the error a full disk gives).
int RunIn(const Case& c, const std::string& cwd, std::string* err) {
  std::string cmd = "cd '" + cwd + "' && trap '' XFSZ && ";
  if (c.blocks > 0) cmd += "ulimit -f " + std::to_string(c.blocks) + " && ";
  cmd += std::string("exec ") + MOKURIN_REPLAY + " --frames 30 --dir '" + Data() + "' " + c.options;
  return testkit::run_command(cmd, err);
}

TEST(ReplayOutputs, AFailedOrImpossibleOutputIsAnErrorNamingIt) {
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/a-folder");
  const Case cases[] = {
      {"trace to a full device", "--trace /dev/full", 0, 1, "cannot write /dev/full: No space left on device"},
      {"trace cut by the disk filling", "--trace big.jsonl", 8, 1, "cannot write big.jsonl: File too large"},
      {"shot to a full device", "--shot 5:/dev/full", 0, 1, "cannot write /dev/full"},
      {"shot cut by the disk filling", "--shot 5:shot.png", 1, 1, "cannot write shot.png"},
      {"audio to a full device", "--audio /dev/full", 0, 1, "cannot write /dev/full: No space left on device"},
      {"audio cut by the disk filling", "--audio a.wav", 16, 1, "cannot write a.wav: File too large"},
      {"shot past the last frame", "--shot 31:late.png", 0, 2, "--shot 31 is past the last frame"},
      {"key script that is a folder", "--keys a-folder", 0, 2, "a-folder: cannot open the key script: a folder"},
      {"audio to standard output", "--audio -", 0, 2, "--audio needs a file"},
      {"audio longer than a WAV file holds", "--frames 1460874 --audio long.wav", 0, 2,
       "--audio holds at most 1460873 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_EQ(RunIn(c, dir, &err), c.code) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/late.png"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/-"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/long.wav"));
}

TEST(ReplayHelp, ListsEveryOptionAndTheFrameNumbersATraceShows) {
  std::string help;
  ASSERT_EQ(testkit::run_command("{ " + std::string(MOKURIN_REPLAY) + " --help 1>&2; }", &help), 0);
  for (const char* option : {"--frames", "--seed", "--keys", "--trace", "--shot", "--audio", "--dir", "--raster",
                             "--help", "60 to a second", "line 8, Start", "Example"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  for (const char* fact : {"frames F+59, F+119, F+179", "frame F+239", "shows for 29 frames", "question in A+29",
                           "F+239+3601", "F+239+3660"})
    EXPECT_NE(help.find(fact), std::string::npos) << fact;
  // The same numbers, read from a trace: Enter in frame F = 10, an answer in frame A = 260.
  testkit::ReplayArgs a;
  a.frames = 300;
  a.keys = "10 Enter down\n12 Enter up\n260 2 down\n262 2 up\n";
  const auto r = testkit::run_replay(a);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.frame(9)["Comment"], 8);
  EXPECT_EQ(r.frame(10)["Comment"], 13);
  for (int f : {69, 129, 189}) {
    EXPECT_EQ(r.frame(f - 1)["Comment"], r.frame(f)["Comment"].get<int>() - 1) << f;
  }
  EXPECT_FALSE(r.frame(248)["Game_Now_Flg"]);
  EXPECT_TRUE(r.frame(249)["Game_Now_Flg"]);
  EXPECT_FALSE(r.frame(259)["Answer_Flg"]);
  EXPECT_TRUE(r.frame(260)["Answer_Flg"]);
  EXPECT_TRUE(r.frame(288)["Answer_Flg"]);
  EXPECT_FALSE(r.frame(289)["Answer_Flg"]);
  EXPECT_NE(r.frame(289)["Moku_Q"], r.frame(288)["Moku_Q"]);
}

TEST(ReplayOutputs, TwoShotsOfOneFrameAreBothWritten) {
  const std::string dir = testkit::temp_dir();
  std::string err;
  ASSERT_EQ(RunIn({"", "--shot 7:one.png --shot 7:two.png --shot 8:three.png", 0, 0, ""}, dir, &err), 0) << err;
  const std::string one = testkit::read_file(dir + "/one.png");
  EXPECT_GT(one.size(), 100u);
  EXPECT_EQ(one, testkit::read_file(dir + "/two.png"));
  EXPECT_GT(testkit::read_file(dir + "/three.png").size(), 100u);
}

TEST(ReplayOutputs, TheAudioIsStreamedWithItsSizesSetAtTheEnd) {
  const std::string dir = testkit::temp_dir();
  std::string err;
  ASSERT_EQ(RunIn({"", "--audio a.wav", 0, 0, ""}, dir, &err), 0) << err;
  const std::string wav = testkit::read_file(dir + "/a.wav");
  const std::uint32_t data = 30u * 735u * 4u;  // 30 frames of 735 stereo 16-bit samples
  ASSERT_EQ(wav.size(), 44u + data);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(4, 4), testkit::le32(36 + data));
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(wav.substr(40, 4), testkit::le32(data));
}

// A working folder deeper than PATH_MAX: its name cannot be asked for, and the runner enters
// --dir before it writes; relative outputs still land in the folder it started in.
TEST(ReplayOutputs, RelativeOutputsLandWhereTheRunnerStartedHoweverDeepThatIs) {
  const std::string top = testkit::temp_dir();
  const std::string step(200, 'd');
  constexpr int kSteps = 25;  // 5 000 bytes of name below top
  std::string make = "cd '" + top + "'", go = make;
  for (int i = 0; i < kSteps; ++i) {
    make += " && mkdir " + step + " && cd -P " + step;
    go += " && cd -P " + step;
  }
  std::string err;
  ASSERT_EQ(testkit::run_command(make + " && exec " + MOKURIN_REPLAY + " --frames 30 --dir '" + Data() +
                                     "' --trace t.jsonl --shot 3:s.png --audio a.wav",
                                 &err),
            0)
      << err;
  // Listed from inside: the whole name is too long to be opened in one call.
  ASSERT_EQ(testkit::run_command(go + " && ls > '" + top + "/listing.txt'", &err), 0) << err;
  const std::string listing = testkit::read_file(top + "/listing.txt");
  for (const char* name : {"t.jsonl", "s.png", "a.wav"}) {
    EXPECT_NE(listing.find(name), std::string::npos) << listing;
    EXPECT_FALSE(std::filesystem::exists(Data() + "/" + name)) << name << " landed in --dir";
  }
}

// Standard streams as a script may leave them: closed ones are taken by /dev/null before any
// output is opened, so no message lands in the trace; a trace to a pipe whose reader has gone, or
// to a closed standard output, is an error naming it, never a death by SIGPIPE or a silent loss.
TEST(ReplayOutputs, ClosedStandardStreamsAndBrokenPipesNeverCorruptOrKillTheRun) {
  const std::string dir = testkit::temp_dir(), data = dir + "/data-without-a-sound";
  // A copy (the shared data folder may be the build's own) without one sound, so that the runner
  // has a warning to write.
  std::filesystem::create_directories(data);
  std::filesystem::copy(std::filesystem::canonical(Data() + "/data"), data + "/data",
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(std::filesystem::remove(data + "/data/SE07.WAV"));
  const std::string run = std::string(MOKURIN_REPLAY) + " --frames 200 --dir '" + data + "' ";
  const struct {
    const char* name;
    std::string command;  // run in dir; the runner's standard error is read after it
    int code;
    std::string says;  // on standard error, where it is still open
  } cases[] = {
      {"standard output and error closed", "(exec " + run + "--trace t.jsonl >&- 2>&-)", 0, ""},
      {"all three closed", "(exec " + run + "--trace t.jsonl <&- >&- 2>&-)", 0, ""},
      {"trace to a pipe whose reader has gone",
       "bash -c \"" + run + "--trace - | head -c 10 >/dev/null; exit \\${PIPESTATUS[0]}\"", 1,
       "cannot write the trace to standard output: Broken pipe"},
      {"trace to a closed standard output", "(exec " + run + "--trace - >&-)", 2,
       "cannot write the trace to standard output: it is closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir + "/t.jsonl");
    std::string err;
    EXPECT_EQ(testkit::run_command("cd '" + dir + "' && " + c.command, &err), c.code) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    if (!std::filesystem::exists(dir + "/t.jsonl")) continue;
    std::istringstream trace(testkit::read_file(dir + "/t.jsonl"));
    int lines = 0;
    for (std::string line; std::getline(trace, line); ++lines)
      ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << "line " << lines + 1 << ": " << line;
    EXPECT_EQ(lines, 200);
  }
}

// A run that ends without an output it was asked for is no success: each one is named with why.
TEST(ReplayOutputs, AnOutputTheRunNeverMadeIsAnErrorNamingItAndWhy) {
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/no-data");
  // Quit is the last menu line: three steps right, then Enter.
  testkit::write_file(dir + "/quit.keys",
                      "10 Right down\n12 Right up\n14 Right down\n16 Right up\n18 Right down\n20 Right up\n"
                      "22 Enter down\n24 Enter up\n");
  const struct {
    const char* name;
    std::string options;
    std::vector<std::string> says;
  } cases[] = {
      {"a folder without data/",
       "--frames 30 --dir '" + dir + "/no-data' --trace t.jsonl --audio a.wav --shot 5:e.png",
       {"t.jsonl not written: the game never drew a frame: it could not start",
        "a.wav not written: the game never drew a frame", "e.png not written: the game never drew a frame"}},
      {"Quit picked before the shot's frame",
       "--frames 300 --dir '" + Data() + "' --keys quit.keys --trace t.jsonl --shot 10:early.png --shot 150:q.png",
       {"q.png not written: the game ended at frame 22, before frame 150 (it was quit)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_EQ(testkit::run_command("cd '" + dir + "' && exec " + MOKURIN_REPLAY + " " + c.options, &err), 1) << err;
    for (const std::string& line : c.says) EXPECT_NE(err.find("mokurin-replay: " + line), std::string::npos) << err;
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/early.png")) << "the shot before the end is written";
}

}  // namespace
