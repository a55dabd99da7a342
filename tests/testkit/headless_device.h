// A test fixture with a headless window and Direct3D device, a fresh folder for its files and
// the texture loader called as the game calls it (magenta key, managed pool).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "gfx/d3d9.h"
#include "platform/backend.h"
#include "platform/win32_hooks.h"
#include "tests/testkit/fixtures.h"

namespace testkit {

class HeadlessDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::select(backend::Kind::headless);
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    wc.lpszClassName = "t";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "t", "", 0, 0, 0, gfx::kBackWidth, gfx::kBackHeight, nullptr, nullptr, nullptr, nullptr);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    ASSERT_GE(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, hwnd_, 0, &pp, &dev_), 0);
    dir_ = temp_dir();
  }
  void TearDown() override {
    if (dev_) dev_->Release();
    if (d3d_) d3d_->Release();
    win::reset_for_tests();
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // A file of the fixture's folder as a w x h texture; nullptr when the loader refuses it.
  IDirect3DTexture9* load(const std::string& name, UINT w, UINT h) {
    IDirect3DTexture9* t = nullptr;
    D3DXCreateTextureFromFileExA(dev_, path(name).c_str(), w, h, 1, 0, 0, D3DPOOL_MANAGED, 1, D3DX_DEFAULT,
                                 gfx::kColourKey, nullptr, nullptr, &t);
    return t;
  }

  HWND hwnd_ = nullptr;
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* dev_ = nullptr;
  std::string dir_;
};

}  // namespace testkit
