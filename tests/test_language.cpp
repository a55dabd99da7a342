// The pictures' language: the settings' value over the locale variables in POSIX order, the value
// kept in the settings file, and data/ja/ picked by the file resolution with the English picture
// (and one warning) where the Japanese set lacks a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/language.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "tests/testkit/fixtures.h"

TEST(Language, SettingThenTheFirstSetLocaleVariableDecides) {
  struct Case {
    const char* setting;
    const char *lc_all, *lc_messages, *lang;
    const char* want;
  };
  const Case cases[] = {
      {"", nullptr, nullptr, nullptr, "en"},                      // nothing set: English
      {"", nullptr, nullptr, "ja_JP.UTF-8", "ja"},                // LANG alone
      {"", nullptr, nullptr, "ja", "ja"},                         // the bare language
      {"", nullptr, nullptr, "ja-JP", "ja"},                      // a browser's form (navigator.languages)
      {"", nullptr, nullptr, "ja_JP.eucJP", "ja"},                // any encoding
      {"", nullptr, nullptr, "jam_JM.UTF-8", "en"},               // Jamaican, not Japanese
      {"", nullptr, nullptr, "C.UTF-8", "en"},                    // the C locale
      {"", nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", "ja"},          // LC_MESSAGES before LANG
      {"", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},    // LC_ALL before both
      {"", "", "ja_JP.UTF-8", "en_US.UTF-8", "ja"},               // an empty one is not set
      {"", "", "", "", "en"},                                     // all empty
      {"ja", nullptr, nullptr, "en_US.UTF-8", "ja"},              // the setting wins ...
      {"en", "ja_JP.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},  // ... either way
      {"fr", nullptr, nullptr, "ja_JP.UTF-8", "ja"},              // no French pictures: the locale
      {"fr", nullptr, nullptr, "fr_FR.UTF-8", "en"},              // ... and English after all
  };
  for (const Case& c : cases)
    EXPECT_EQ(language::choose(c.setting, c.lc_all, c.lc_messages, c.lang), c.want)
        << "setting '" << c.setting << "' LC_ALL " << (c.lc_all ? c.lc_all : "unset") << " LC_MESSAGES "
        << (c.lc_messages ? c.lc_messages : "unset") << " LANG " << (c.lang ? c.lang : "unset");
}

TEST(Language, TheSettingIsKeptInTheFileOnlyWhenChosen) {
  settings::Settings s;
  EXPECT_EQ(settings::format(s).find("language"), std::string::npos);  // the locale decides
  s.language = "ja";
  settings::Settings back;
  ASSERT_TRUE(settings::parse(settings::format(s), &back));
  EXPECT_EQ(back.language, "ja");
  struct Case {
    const char* text;
    bool ok;
    const char* language;
  };
  const Case cases[] = {
      {"language=en\n", true, "en"},       {"language = ja\n", true, "ja"},     {"language=\n", true, ""},
      {"language=pt_BR\n", true, "pt_BR"},  // a later version's: kept, the locale decides meanwhile
      {"language=ja jp\n", false, ""},     {"language=../../etc\n", false, ""},
  };
  for (const Case& c : cases) {
    settings::Settings out;
    EXPECT_EQ(settings::parse(c.text, &out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out.language, c.language) << c.text;
    }
  }
}

TEST(Language, ASettingsFileWithJapaneseChoosesJapaneseWhateverTheLocale) {
  const std::string dir = testkit::temp_dir();
  testkit::write_file(dir + "/mokurin/settings", "language=ja\n");
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
  ASSERT_EQ(::setenv("LC_ALL", "en_US.UTF-8", 1), 0);
  language::reset();
  EXPECT_EQ(language::current(), "ja");
  testkit::write_file(dir + "/mokurin/settings", "language=en\n");
  EXPECT_EQ(language::current(), "ja");  // chosen once per run
  language::reset();
  EXPECT_EQ(language::current(), "en");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("LC_ALL");
  language::reset();
  std::filesystem::remove_all(dir);
}

TEST(Language, JapaneseFilesArePickedAndAMissingPictureFallsBackWithOneWarning) {
  const std::string d = testkit::temp_dir();
  for (const char* f : {"Mokurin02.png", "Mokurin03.png", "data01.bmp", "Background.png", "BGM.WAV"})
    testkit::write_file(d + "/data/" + f, "en");
  testkit::write_file(d + "/data/ja/Mokurin02.png", "ja");
  testkit::write_file(d + "/data/ja/DATA01.BMP", "ja");  // matched without regard to case, as the English set
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(d.c_str()), 0);

  language::reset();
  language::set("en");
  EXPECT_EQ(paths::resolve("data\\Mokurin02.png"), "data/Mokurin02.png");

  const unsigned before = language::generation();
  language::set("ja");
  language::set("ja");
  EXPECT_EQ(language::generation(), before + 1);  // one switch: the pictures reload once
  testing::internal::CaptureStderr();
  EXPECT_EQ(paths::resolve("data\\Mokurin02.png"), "data/ja/Mokurin02.png");
  EXPECT_EQ(paths::resolve("data\\data01.bmp"), "data/ja/DATA01.BMP");
  EXPECT_EQ(paths::resolve("data\\Mokurin03.png"), "data/Mokurin03.png");  // missing from the set
  EXPECT_EQ(paths::resolve("data\\Mokurin03.png"), "data/Mokurin03.png");
  EXPECT_EQ(paths::resolve("data\\Background.png"), "data/Background.png");  // no words: shared
  EXPECT_EQ(paths::resolve("data\\BGM.WAV"), "data/BGM.WAV");                // sounds: shared
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "mokurin: data/ja/Mokurin03.png is missing: showing the English picture instead\n");

  ASSERT_EQ(chdir(old), 0);
  language::reset();
  std::filesystem::remove_all(d);
}
