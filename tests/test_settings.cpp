// The player's settings: the file, its faults, and the sound's output level they give.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/settings.h"
#include "tests/testkit/fixtures.h"

TEST(Settings, FileRoundTripsAndOnlyItsOwnLinesParse) {
  for (const settings::Settings s : {settings::Settings{}, settings::Settings{true, true, 0},
                                     settings::Settings{false, true, 7}, settings::Settings{true, false, 10}}) {
    settings::Settings back{!s.fullscreen, !s.muted, 3};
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
    settings::Settings s{true, true, 1};
    EXPECT_EQ(settings::parse(text, &s), ok) << text;
    if (!ok) {
      EXPECT_EQ(s, (settings::Settings{true, true, 1})) << "left as it was: " << text;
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

  const settings::Settings mine{true, true, 3};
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
  settings::change({true, false, 10});
  settings::change({true, true, 10});
  settings::change({true, true, 4});
  const std::string err = testing::internal::GetCapturedStderr();
  settings::Settings now = settings::current();
  const float gain = settings::output_gain();
  settings::stop();
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(now, (settings::Settings{true, true, 4}));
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
  settings::change({false, false, 5});
  EXPECT_FLOAT_EQ(settings::output_gain(), 0.25f);
  settings::change({false, false, 0});
  EXPECT_EQ(settings::output_gain(), 0.0f);
  settings::change({false, true, 10});
  EXPECT_EQ(settings::output_gain(), 0.0f);
  settings::stop();
  testing::internal::GetCapturedStderr();
  ::unsetenv("XDG_CONFIG_HOME");
  std::string warning;
  EXPECT_EQ(settings::load(dir + "/mokurin", &warning), (settings::Settings{false, true, 10})) << warning;
}
