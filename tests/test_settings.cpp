// The player's settings: the file, its faults, and the sound's output level they give.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "tests/testkit/fixtures.h"

TEST(Settings, FileRoundTripsAndOnlyItsOwnLinesParse) {
  for (const settings::Settings& s :
       {settings::Settings{}, settings::Settings{true, true, 0, ""}, settings::Settings{false, true, 7, "ja"},
        settings::Settings{true, false, 10, "en"}}) {
    settings::Settings back{!s.fullscreen, !s.muted, 3, "xx"};
    ASSERT_TRUE(settings::parse(settings::format(s), &back)) << settings::format(s);
    EXPECT_EQ(back, s) << settings::format(s);
  }
  const std::pair<const char*, bool> table[] = {
      {"", true},
      {"# only a comment\n\n", true},
      {"volume = 4\r\nmute=yes\n", true},
      {"later_setting=whatever\nvolume=2\n", true},
      {"volume=11\n", false},
      {"volume=-1\n", false},
      {"volume=\n", false},
      {"volume=5x\n", false},
      {"mute=maybe\n", false},
      {"fullscreen\n", false},
      {"=1\n", false},
      {"\x89PNG\r\n\x1a\n", false},
  };
  for (auto [text, ok] : table) {
    settings::Settings s{true, true, 1, ""};
    EXPECT_EQ(settings::parse(text, &s), ok) << text;
    if (!ok) {
      EXPECT_EQ(s, (settings::Settings{true, true, 1, ""})) << "left as it was: " << text;
    }
  }
  settings::Settings s;
  EXPECT_FALSE(settings::parse(std::string("volume=5\n\0garbage", 17), &s));
}

TEST(Settings, MissingUnreadableOrGarbledFilesGiveTheDefaultsWithAWarning) {
  const std::string dir = testkit::temp_dir();
  std::string warning;
  EXPECT_EQ(settings::load(dir + "/none", &warning), settings::Settings{});
  EXPECT_NE(warning.find("no settings yet"), std::string::npos) << warning;

  testkit::write_file(dir + "/garbled/settings", "fullscreen=1\nvolume=eleven\n");
  warning.clear();
  EXPECT_EQ(settings::load(dir + "/garbled", &warning), settings::Settings{});
  EXPECT_NE(warning.find("not a settings file"), std::string::npos) << warning;

  // A folder where the file should be cannot be read (permissions would not stop root).
  ASSERT_EQ(::mkdir((dir + "/unreadable").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir + "/unreadable/settings").c_str(), 0755), 0);
  warning.clear();
  EXPECT_EQ(settings::load(dir + "/unreadable", &warning), settings::Settings{});
  EXPECT_NE(warning.find("cannot read"), std::string::npos) << warning;

  const settings::Settings mine{true, true, 3, ""};
  std::string error;
  ASSERT_TRUE(settings::save(dir + "/new/deep", mine, &error)) << error;
  warning.clear();
  EXPECT_EQ(settings::load(dir + "/new/deep", &warning), mine);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(testkit::read_file(dir + "/new/deep/settings"), settings::format(mine));
  EXPECT_NE(::access((dir + "/new/deep/settings.tmp").c_str(), F_OK), 0) << "the temporary file is renamed";
}

TEST(Settings, AnUnwritableFolderWarnsOnceAndTheChangeStillHolds) {
  const std::string dir = testkit::temp_dir();
  testkit::write_file(dir + "/file", "a file where a folder should be");
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", (dir + "/file").c_str(), 1), 0);
  testing::internal::CaptureStderr();
  settings::start();
  settings::change({true, false, 10, ""});
  settings::change({true, true, 10, ""});
  settings::change({true, true, 4, ""});
  const std::string err = testing::internal::GetCapturedStderr();
  settings::Settings now = settings::current();
  const float gain = settings::output_gain();
  settings::stop();
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(now, (settings::Settings{true, true, 4, ""}));
  EXPECT_EQ(gain, 0.0f) << "muted";
  size_t warnings = 0;
  for (size_t at = err.find("not remembered"); at != std::string::npos; at = err.find("not remembered", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << err;
}

TEST(Settings, TheOutputLevelFollowsMuteAndVolumeAndIsExactlyOneAtFull) {
  const std::string dir = testkit::temp_dir();
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
  testing::internal::CaptureStderr();
  settings::start();
  EXPECT_EQ(settings::output_gain(), 1.0f);
  settings::change({false, false, 5, ""});
  EXPECT_FLOAT_EQ(settings::output_gain(), 0.25f);
  settings::change({false, false, 0, ""});
  EXPECT_EQ(settings::output_gain(), 0.0f);
  settings::change({false, true, 10, ""});
  EXPECT_EQ(settings::output_gain(), 0.0f);
  settings::stop();
  testing::internal::GetCapturedStderr();
  ::unsetenv("XDG_CONFIG_HOME");
  std::string warning;
  EXPECT_EQ(settings::load(dir + "/mokurin", &warning), (settings::Settings{false, true, 10, ""})) << warning;
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Settings files as players and their tools keep them. The file is rewritten with the player's
// other lines kept and read through a byte-order mark; a symbolic link stays a link and its target
// gets the text, with the temporary file beside the target (a rename cannot cross file systems).
TEST(Settings, OddFilesAreReadAndRewrittenInPlaceWithEveryOtherLineKept) {
  struct Case {
    const char* name;
    std::function<void(const std::string& top)> make;  // top holds mokurin/ (the config folder)
    settings::Settings before;                         // what the file says
    const char* target;                                // the file written, under top
    std::string expected;
  };
  auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); };
  const settings::Settings kDefaults{}, kSaved{true, false, 5, {}};
  const Case cases[] = {
      {"comments, blank lines and a later version's settings",
       [](const std::string& top) {
         testkit::write_file(top + "/mokurin/settings", "# set by hand\ntheme=dark\n\nhighscore = 12345\nvolume=2\n");
       },
       {false, false, 2, {}},
       "mokurin/settings",
       "# set by hand\ntheme=dark\n\nhighscore = 12345\nvolume=5\nfullscreen=1\nmute=0\n"},
      {"a byte-order mark before the first setting",
       [](const std::string& top) { testkit::write_file(top + "/mokurin/settings", "\xEF\xBB\xBFvolume=2\nmute=1\n"); },
       {false, true, 2, {}},
       "mokurin/settings",
       "\xEF\xBB\xBFvolume=5\nmute=0\nfullscreen=1\n"},
      {"lines ending in CR LF",
       [](const std::string& top) { testkit::write_file(top + "/mokurin/settings", "mute=1\r\nvolume=2\r\n"); },
       {false, true, 2, {}},
       "mokurin/settings",
       "mute=0\r\nvolume=5\r\nfullscreen=1\n"},
      {"a relative link into a dotfiles folder",
       [&](const std::string& top) {
         testkit::write_file(top + "/dotfiles/mokurin.conf", "# mine\nvolume=2\n");
         link("../dotfiles/mokurin.conf", top + "/mokurin/settings");
       },
       {false, false, 2, {}},
       "dotfiles/mokurin.conf",
       "# mine\nvolume=5\nfullscreen=1\nmute=0\n"},
      {"a link to a file not made yet",
       [&](const std::string& top) {
         std::filesystem::create_directories(top + "/dotfiles");
         link(top + "/dotfiles/new.conf", top + "/mokurin/settings");
       },
       kDefaults, "dotfiles/new.conf", "# もくりん: remembered between runs\nfullscreen=1\nmute=0\nvolume=5\n"},
      {"a chain of two links",
       [&](const std::string& top) {
         testkit::write_file(top + "/dotfiles/real.conf", "volume=2\ntheme=dark\n");
         link("real.conf", top + "/dotfiles/middle.conf");
         link(top + "/dotfiles/middle.conf", top + "/mokurin/settings");
       },
       {false, false, 2, {}},
       "dotfiles/real.conf",
       "volume=5\ntheme=dark\nfullscreen=1\nmute=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string top = testkit::temp_dir(), dir = top + "/mokurin";
    std::filesystem::create_directories(dir);
    c.make(top);
    const bool was_link = std::filesystem::is_symlink(dir + "/settings");
    std::string warning, error;
    EXPECT_EQ(settings::load(dir, &warning), c.before) << warning;
    ASSERT_TRUE(settings::save(dir, kSaved, &error)) << error;
    EXPECT_EQ(testkit::read_file(top + "/" + c.target), c.expected);
    EXPECT_EQ(std::filesystem::is_symlink(dir + "/settings"), was_link) << "the link is kept";
    EXPECT_EQ(settings::load(dir, &warning), kSaved) << warning;
    // Nothing left behind: the config folder and the target's hold what they held.
    EXPECT_EQ(Names(dir), std::vector<std::string>{"settings"});
    if (was_link) {
      for (const std::string& name : Names(top + "/dotfiles")) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
  }
}

// A FIFO where the file should be would hold up the start for ever: it is refused by its type.
TEST(Settings, AFifoInPlaceOfTheFileGivesTheDefaultsAtOnce) {
  const std::string dir = testkit::temp_dir();
  ASSERT_EQ(::mkfifo((dir + "/settings").c_str(), 0644), 0);
  std::string warning;
  EXPECT_EQ(settings::load(dir, &warning), settings::Settings{});
  EXPECT_NE(warning.find("cannot read " + dir + "/settings (a FIFO, not a file)"), std::string::npos) << warning;
  std::string error;
  ASSERT_TRUE(settings::save(dir, {false, true, 4, {}}, &error)) << error;
  EXPECT_EQ(settings::load(dir, &warning), (settings::Settings{false, true, 4, {}})) << "replaced by a file";
}

// A key hammered or held changes the settings hundreds of times a second: each change is heard at
// once, the file is written at most once per settings::kWriteGapMs (counted by its renames into
// place) and the last change is always written.
TEST(Settings, AStormOfChangesIsWrittenAFewTimesASecondAndTheLastOneAlways) {
  const std::string top = testkit::temp_dir(), dir = top + "/mokurin";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", top.c_str(), 1), 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO), 0);
  testing::internal::CaptureStderr();
  settings::start();
  const auto began = std::chrono::steady_clock::now();
  constexpr int kChanges = 20000;
  settings::Settings s;
  for (int i = 1; i <= kChanges; ++i) {
    s = {false, i % 2 == 1, i % (settings::kMaxVolume + 1), {}};
    settings::change(s);
    ASSERT_FLOAT_EQ(settings::output_gain(), s.muted ? 0.0f : static_cast<float>(s.volume * s.volume) / 100.0f);
    if (i % 1000 == 0) settings::tick();
  }
  const auto elapsed_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  settings::stop();
  testing::internal::GetCapturedStderr();
  ::unsetenv("XDG_CONFIG_HOME");
  long writes = 0;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      writes += std::string(reinterpret_cast<inotify_event*>(p)->name) == "settings";
  ::close(watch);
  EXPECT_GE(writes, 1);
  // One at once, one per gap that passed, and the last one when the run's settings are put away.
  EXPECT_LE(writes, 2 + elapsed_ms / settings::kWriteGapMs) << kChanges << " changes in " << elapsed_ms << " ms";
  std::string warning;
  EXPECT_EQ(settings::load(dir, &warning), s) << warning;
}

// Two copies of the game on one account write the same file: each write has a temporary file of
// its own, so neither reports a failure that did not happen and a reader only ever sees a whole
// file.
TEST(Settings, TwoGamesWritingOneFolderLeaveItWholeAndReportNoFalseError) {
  const std::string dir = testkit::temp_dir();
  std::string error;
  ASSERT_TRUE(settings::save(dir, {}, &error)) << error;
  constexpr int kWrites = 300;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      for (int i = 0; i < kWrites; ++i)
        if (!settings::save(dir, {w == 1, i % 2 == 0, i % (settings::kMaxVolume + 1), {}}, &error)) _exit(1);
      _exit(0);
    }
  }
  int reads = 0, partial = 0;
  auto running = [&] {
    int left = 0;
    for (pid_t p : writers) {
      siginfo_t info{};
      left += ::waitid(P_PID, static_cast<id_t>(p), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    return left > 0;
  };
  while (running()) {
    settings::Settings s;
    const std::string text = testkit::read_file(dir + "/settings");
    ++reads;
    partial += !settings::parse(text, &s) || text.find("volume=") == std::string::npos;
  }
  for (pid_t p : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(p, &status, 0), p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failed write";
  }
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"settings"}) << "no temporary file left";
}
