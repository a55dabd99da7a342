// The installed game: launcher, data, desktop entry, icon and metainfo in a fresh prefix, the
// launcher started from somewhere else, and the removal through the install manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/xsession.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace fs = std::filesystem;

namespace {
// The value of KEY= in a desktop entry.
std::string desktop_value(const std::string& entry, const std::string& key) {
  size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return entry.substr(at, entry.find('\n', at) - at);
}

// Installs the build into prefix and returns the install manifest. The install writes it into the
// build folder, where a developer may keep one of their own: that one is put back.
std::string install_into(const std::string& prefix) {
  const std::string manifest = MOKURIN_BUILD_DIR "/install_manifest.txt";
  const bool had = fs::exists(manifest);
  const std::string own = had ? testkit::read_file(manifest) : "";
  std::string err;
  EXPECT_EQ(testkit::run_command("cmake --install '" MOKURIN_BUILD_DIR "' --prefix '" + prefix + "' >/dev/null", &err),
            0)
      << err;
  std::string installed = testkit::read_file(manifest);
  if (had)
    testkit::write_file(manifest, own);
  else
    fs::remove(manifest);
  return installed;
}

// Starts the installed launcher from a folder without data/ and waits for the first drawn frame.
void play_from_elsewhere(const std::string& launcher) {
  e2e::XServer x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  const std::string elsewhere = testkit::temp_dir();  // no data/ here
  e2e::Process game(launcher, elsewhere, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "MOKURIN_NO_MESSAGE_BOX=1"});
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
}  // namespace

TEST(Install, InstalledLauncherStartsTheGameAndTheManifestRemovesIt) {
  const std::string top = testkit::temp_dir();
  const std::string prefix = top + "/prefix";
  const std::string manifest = install_into(prefix);
  for (const char* f :
       {"bin/mokurin", "libexec/mokurin/mokurin", "share/mokurin/data/data01.bmp", "share/mokurin/data/BGM.WAV",
        "share/mokurin/data/ja/data01.bmp", "share/man/man6/mokurin.6.gz", "share/doc/mokurin/copyright"})
    EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;

  // One desktop entry, named for the application id that the icon and the metainfo share; it
  // starts the launcher by its absolute path, so it works without the prefix's bin/ on PATH.
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(prefix + "/share/applications")) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  const std::string id = entries[0].stem().string();
  const std::string entry = testkit::read_file(entries[0].string());
  EXPECT_EQ(desktop_value(entry, "Exec"), prefix + "/bin/mokurin");
  EXPECT_EQ(desktop_value(entry, "Icon"), id);
  EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/256x256/apps/" + id + ".png"));
  const std::string metainfo = prefix + "/share/metainfo/" + id + ".metainfo.xml";
  EXPECT_NE(testkit::read_file(metainfo).find("<id>" + id + "</id>"), std::string::npos);
  std::string err;
  EXPECT_EQ(testkit::run_command("desktop-file-validate '" + entries[0].string() + "'", &err), 0) << err;
  EXPECT_EQ(testkit::run_command("appstreamcli validate --no-net '" + metainfo + "' >&2", &err), 0) << err;

  play_from_elsewhere(desktop_value(entry, "Exec"));

  // Removed as the README says: every file of the manifest, then the game's own folders.
  testkit::write_file(top + "/manifest.txt", manifest);
  ASSERT_EQ(testkit::run_command("xargs -d '\\n' rm -f < '" + top + "/manifest.txt'", &err), 0) << err;
  for (const char* d :
       {"share/mokurin/data/ja", "share/mokurin/data", "share/mokurin", "libexec/mokurin", "share/doc/mokurin"})
    EXPECT_TRUE(fs::remove(prefix + "/" + d)) << d << " should be empty once the manifest's files are gone";
  for (const auto& e : fs::recursive_directory_iterator(prefix)) {
    const std::string left = fs::relative(e.path(), prefix).string();
    EXPECT_TRUE(e.is_directory() && left.find("mokurin") == std::string::npos) << left << " is left";
  }
}
