// The installed game: launcher, data, desktop entry, icon and metainfo in a fresh prefix, and
// the launcher started from somewhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace fs = std::filesystem;

TEST(Install, InstalledLauncherStartsTheGameFromItsDataFolder) {
  const std::string prefix = testkit::temp_dir() + "/prefix";
  std::string err;
  ASSERT_EQ(testkit::run_command("cmake --install '" MOKURIN_BUILD_DIR "' --prefix '" + prefix + "' >/dev/null", &err),
            0)
      << err;
  for (const char* f :
       {"bin/mokurin", "libexec/mokurin/mokurin", "share/mokurin/data/data01.bmp", "share/mokurin/data/BGM.WAV",
        "share/applications/mokurin.desktop", "share/icons/hicolor/256x256/apps/mokurin.png",
        "share/metainfo/mokurin.metainfo.xml", "share/mokurin/screenshots/question.png"})
    EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    EXPECT_EQ(testkit::run_command("desktop-file-validate '" + prefix + "/share/applications/mokurin.desktop'", &err),
              0)
        << err;
  }

  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string elsewhere = testkit::temp_dir();  // no data/ here
  e2e::Process game(prefix + "/bin/mokurin", elsewhere,
                    {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
  unsigned long win = x.wait_window("\xE3\x82\x82\xE3\x81\x8F\xE3\x82\x8A\xE3\x82\x93 Ver1.00", 15000);
  ASSERT_NE(win, 0u) << "the installed game opened no window";
  // Wait for the first frame: a screenshot fails while the window is still being mapped, and
  // shows white (or black, before the renderer is up) before the first frame.
  std::vector<std::uint32_t> px;
  size_t blue = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    int w = 0, h = 0;
    px = x.shot(win, &w, &h);
    blue = 0;
    for (std::uint32_t p : px) blue += p == 0xFF0000FFu || p == 0xFF000000u || p == 0xFFFFFFFFu;
    if (!px.empty() && blue < px.size() / 100) break;
    if (std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ASSERT_FALSE(px.empty());
  EXPECT_LT(blue, px.size() / 100) << "the pictures should cover the screen";
  EXPECT_EQ(game.wait(0), -1) << "it should be running, not reporting missing data";
  x.close(win);
  EXPECT_EQ(game.wait(3000), 0);
}
