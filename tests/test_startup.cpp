// Start-up failures and the presentation reset, run in-process on the headless backend (CTest
// runs every test in a process of its own).
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/winmain.h"
#include "gfx/d3d9_hooks.h"
#include "gfx/device.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "tests/testkit/fixtures.h"

namespace {
// Each test starts on the headless backend inside a fresh copy of the game's data folder, with
// release recording turned on and the log emptied, so a test can check which objects WinMain
// released and in what order.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::select(backend::Kind::headless);
    dir_ = testkit::temp_dir();
    testkit::make_data_dir(dir_);
    // The folder becomes the working directory because the game opens its files by relative paths
    // such as data\Mokurin02.png.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    objects::record_releases(true);
    objects::clear_release_log();
  }
  std::string dir_;
};
}  // namespace

TEST_F(Startup, NoDirect3DShowsMessageAAndExitsWithCode0) {
  // When Direct3D cannot be made, WinMain still returns 0 and nothing was created, so there are no
  // live objects and no releases.
  gfx::faults().no_direct3d = true;
  testing::internal::CaptureStderr();
  int code = WinMain(nullptr, nullptr, nullptr, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(err.find("ERROR: Direct3D \xE3\x81\xAE\xE4\xBD\x9C\xE6\x88\x90"), std::string::npos) << err;  // の作成
  EXPECT_EQ(objects::live_count(), 0);
  EXPECT_TRUE(objects::release_log().empty());
}

TEST_F(Startup, NoDeviceAfterThreeAttemptsShowsMessageBAndReleasesDirect3D) {
  // All three device attempts fail, so the Direct3D object is the only thing made and the only
  // release.
  gfx::faults().failing_device_attempts = 3;
  testing::internal::CaptureStderr();
  int code = WinMain(nullptr, nullptr, nullptr, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(err.find("ERROR: DirectX9"), std::string::npos) << err;
  EXPECT_NE(err.find("\n\xE6\x9C\xAA\xE5\xAF\xBE\xE5\xBF\x9C"), std::string::npos) << "second line 未対応…";
  EXPECT_EQ(objects::live_count(), 0);
  EXPECT_EQ(objects::release_log(), std::vector<std::string>{"Direct3D"});
}

TEST_F(Startup, ThirdAttemptIsTheReferenceDevice) {
  // With two failures the third attempt succeeds; the first present records whether it is a
  // software device and closes the window.
  gfx::faults().failing_device_attempts = 2;
  bool software = false;
  backend::headless::on_present([&](int) {
    software = lpD3DDevice->software();
    backend::headless::request_close();
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_TRUE(software);
  EXPECT_EQ(objects::live_count(), 0);
}

TEST_F(Startup, FailingPresentationResetsOncePerFrameAndDrawingGoesOn) {
  // Presents fail on frames 5 to 8, and each failure gives one reset. The hook sees the count
  // before that frame's reset, so frame 5 (resets[4]) sees 0, frame 6 sees 1, frame 9 sees 4, and
  // the count stays at 4 afterwards.
  gfx::faults().present_fail_from = 5;
  gfx::faults().present_fail_count = 4;
  std::vector<int> resets;
  IDirect3DTexture9* ui = nullptr;
  bool same_texture = true;
  backend::headless::on_present([&](int frame) {
    resets.push_back(lpD3DDevice->reset_count());
    // The texture from frame 1 is compared on every frame, so the test fails if it is replaced or
    // becomes null.
    if (frame == 1) ui = lpText_data01;
    same_texture = same_texture && lpText_data01 == ui && ui != nullptr;
    if (frame == 12) backend::headless::request_close();
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  ASSERT_EQ(resets.size(), 12u);
  // The hook runs inside the presentation, before the frame driver's reset of a failed frame.
  EXPECT_EQ(resets[4], 0);
  EXPECT_EQ(resets[5], 1);
  EXPECT_EQ(resets[8], 4);
  EXPECT_EQ(resets[11], 4);
  EXPECT_TRUE(same_texture) << "textures are kept across resets";
}

TEST_F(Startup, ShutdownReleasesGraphicsInOrder) {
  backend::headless::on_present([&](int frame) {
    if (frame == 3) backend::headless::request_close();
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(objects::live_count(), 0);
  std::vector<std::string> gfx_log;
  // The log also holds objects that are not graphics, so only these names are kept. The expected
  // order is the batcher, then the textures in load order, then the device, then Direct3D.
  for (const std::string& n : objects::release_log())
    if (n == "sprite batcher" || n.starts_with("texture") || n == "device" || n == "Direct3D") gfx_log.push_back(n);
  EXPECT_EQ(gfx_log, (std::vector<std::string>{"sprite batcher", "texture data\\Mokurin02.png",
                                               "texture data\\Mokurin03.png", "texture data\\data01.bmp",
                                               "texture data\\Background.png", "device", "Direct3D"}));
}
