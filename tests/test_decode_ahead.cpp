// Texture files decoded ahead on another thread: the loader takes the picture over instead of
// decoding the file again, and gets exactly what it would have decoded itself.
#include <gtest/gtest.h>

#include "app/backend.h"
#include "gfx/d3d9.h"
#include "gfx/image_load.h"
#include "tests/testkit/fixtures.h"

namespace {
LRESULT proc(HWND, UINT, WPARAM, LPARAM) { return 0; }

class DecodeAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::select(backend::Kind::headless);
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "t";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "t", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    ASSERT_GE(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, hwnd_, 0, &pp, &dev_), 0);
    dir_ = testkit::temp_dir();
    // A picture with keyed texels and one a step away from the key.
    for (int i = 0; i < 64 * 32; ++i)
      px_.push_back(i % 7 == 0    ? 0xFFFF00FFu
                    : i % 11 == 0 ? 0xFFFE00FFu
                                  : 0xFF000000u | static_cast<std::uint32_t>(i * 40503u));
    testkit::write_png(path("a.png"), 64, 32, px_);
  }
  void TearDown() override {
    if (dev_) dev_->Release();
    if (d3d_) d3d_->Release();
    win::reset_for_tests();
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  IDirect3DTexture9* load(const std::string& file, UINT w, UINT h) {
    IDirect3DTexture9* t = nullptr;
    D3DXCreateTextureFromFileExA(dev_, file.c_str(), w, h, 1, 0, 0, D3DPOOL_MANAGED, 1, D3DX_DEFAULT, 0xFFFF00FF,
                                 nullptr, nullptr, &t);
    return t;
  }
  std::vector<std::uint32_t> texels(IDirect3DTexture9* t) {
    return {t->texels(), t->texels() + static_cast<size_t>(t->width()) * static_cast<size_t>(t->height())};
  }
  HWND hwnd_ = nullptr;
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* dev_ = nullptr;
  std::string dir_;
  std::vector<std::uint32_t> px_;
};
}  // namespace

TEST_F(DecodeAhead, LoaderTakesThePictureOverAndGetsWhatItWouldHaveDecoded) {
  // Texture of the picture's size (taken over whole) and a larger one (placed at the top-left).
  for (UINT w : {64u, 128u}) {
    IDirect3DTexture9* plain = load(path("a.png"), w, 64);
    ASSERT_NE(plain, nullptr);
    const int before = gfx::images_decoded();
    IDirect3DTexture9* ahead = nullptr;
    {
      gfx::DecodeAhead decoding(path("a.png").c_str(), w, 64);
      ahead = load(path("a.png"), w, 64);
    }
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(gfx::images_decoded() - before, 1) << "decoded once, on the other thread";
    EXPECT_EQ(ahead->width(), static_cast<int>(w));
    EXPECT_EQ(texels(ahead), texels(plain)) << "width " << w;
    EXPECT_EQ(ahead->texels()[0], 0u) << "keyed texel made transparent";
    plain->Release();
    ahead->Release();
  }
}

TEST_F(DecodeAhead, OtherFilesAndSizesAreDecodedInTurnAndAnUnusedDecodeIsDropped) {
  testkit::write_png(path("b.png"), 64, 32, px_);
  const int before = gfx::images_decoded();
  {
    gfx::DecodeAhead decoding(path("a.png").c_str(), 64, 64);
    IDirect3DTexture9* other = load(path("b.png"), 64, 64);    // another file
    IDirect3DTexture9* smaller = load(path("a.png"), 32, 64);  // the same file, kept narrower
    ASSERT_NE(other, nullptr);
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(smaller->width(), 32);
    EXPECT_EQ(smaller->texels()[1], px_[1]);
    other->Release();
    smaller->Release();
  }  // the decode nobody took ends here
  EXPECT_EQ(gfx::images_decoded() - before, 3);
}

TEST_F(DecodeAhead, AMissingFileLeavesTheSlotEmptyAsWithoutDecodingAhead) {
  gfx::DecodeAhead decoding(path("missing.png").c_str(), 64, 64);
  EXPECT_EQ(load(path("missing.png"), 64, 64), nullptr);
  IDirect3DTexture9* again = load(path("missing.png"), 64, 64);
  EXPECT_EQ(again, nullptr);
}
