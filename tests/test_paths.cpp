/*
 * Checks that a path written with backslashes and in any case resolves to the file's spelling on
 * disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/paths.h"
#include "tests/testkit/fixtures.h"

TEST(Paths, BackslashesAndCaseAreResolvedLikeTheOriginalFileSystem) {
  std::string d = testkit::temp_dir();
  testkit::write_file(d + "/Data/bgm.wav", "x");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(d.c_str()), 0);
  EXPECT_EQ(paths::resolve("data\\BGM.WAV"), "Data/bgm.wav");
  EXPECT_EQ(paths::resolve("Data/bgm.wav"), "Data/bgm.wav");
  // A missing file keeps its asked-for name but takes the directory's spelling.
  EXPECT_EQ(paths::resolve("data\\missing.wav"), "Data/missing.wav");
  ASSERT_EQ(chdir(old), 0);
}
