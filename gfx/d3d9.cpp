#include "gfx/d3d9.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "gfx/d3d9_hooks.h"
#include "gfx/image_load.h"
#include "gfx/late_textures.h"
#include "gfx/output.h"
#include "gfx/raster.h"
#include "platform/backend.h"
#include "platform/paths.h"

namespace gfx {
Faults& faults() {
  static Faults f;
  return f;
}
}  // namespace gfx

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  if (!out) return out;
  std::memset(out, 0, sizeof *out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  out->m[3][3] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) { return D3DXMatrixScaling(out, 1.0f, 1.0f, 1.0f); }

// --- textures -----------------------------------------------------------------------------

IDirect3DTexture9::IDirect3DTexture9(int width, int height, std::string name)
    : Unknown(std::move(name)),
      width_(width),
      height_(height),
      texels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

IDirect3DTexture9::IDirect3DTexture9(int width, int height, std::vector<std::uint32_t>&& texels, std::string name)
    : Unknown(std::move(name)), width_(width), height_(height), texels_(std::move(texels)) {
  texels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
}

namespace {
constexpr UINT kMaxTexture = 8192;
int keep_side(UINT side) { return side == D3DX_DEFAULT ? static_cast<int>(kMaxTexture) : static_cast<int>(side); }
}  // namespace

struct gfx::DecodeAhead::Job {
  std::string path;
  int keep_w = 0, keep_h = 0;
  gfx::Image img;
  std::string error;
  bool ok = false;
  bool taken = false;
  std::thread worker;
};

namespace {
// The decodes under way; touched by the game's thread only.
std::array<gfx::DecodeAhead::Job*, 4> g_ahead{};

// The decoded picture of path: the one decoding ahead if it is that file at that size, else
// decoded here and now.
bool take_or_decode(const std::string& path, int keep_w, int keep_h, gfx::Image* img, std::string* error) {
  for (gfx::DecodeAhead::Job* j : g_ahead)
    if (j && !j->taken && j->path == path && j->keep_w == keep_w && j->keep_h == keep_h) {
      j->worker.join();
      j->taken = true;
      *img = std::move(j->img);
      *error = std::move(j->error);
      return j->ok;
    }
  return gfx::decode_image(path, keep_w, keep_h, img, error);
}
}  // namespace

namespace gfx {
DecodeAhead::DecodeAhead(const char* file, UINT width, UINT height) : job_(new Job) {
  if (!file || (width != D3DX_DEFAULT && width > kMaxTexture) || (height != D3DX_DEFAULT && height > kMaxTexture)) {
    job_->taken = true;
    return;
  }
  job_->path = paths::resolve(file);
  job_->keep_w = keep_side(width);
  job_->keep_h = keep_side(height);
  auto free_slot = std::find(g_ahead.begin(), g_ahead.end(), nullptr);
  if (free_slot == g_ahead.end()) return;  // enough under way: the loader decodes it in turn
  try {
    Job* j = job_;
    job_->worker = std::thread([j] { j->ok = decode_image(j->path, j->keep_w, j->keep_h, &j->img, &j->error); });
  } catch (const std::system_error&) {
    return;  // no second thread: the loader decodes it in turn
  }
  *free_slot = job_;
}

DecodeAhead::~DecodeAhead() {
  std::replace(g_ahead.begin(), g_ahead.end(), job_, static_cast<Job*>(nullptr));
  if (job_->worker.joinable()) job_->worker.join();
  delete job_;
}
}  // namespace gfx

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height, UINT, DWORD,
                                     D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR colorKey, void*, void*,
                                     IDirect3DTexture9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!device || !file) return D3DERR_INVALIDCALL;
  if ((width != D3DX_DEFAULT && width > kMaxTexture) || (height != D3DX_DEFAULT && height > kMaxTexture))
    return D3DERR_INVALIDCALL;
  const std::string path = paths::resolve(file);
  gfx::Image img;
  std::string error;
  if (!take_or_decode(path, keep_side(width), keep_side(height), &img, &error)) {
    if ((*out = gfx::late::stand_in(device, file, width, height, colorKey))) return S_OK;
    std::fprintf(stderr, "mokurin: texture %s not loaded: %s\n", file, error.c_str());
    return D3DERR_INVALIDCALL;
  }
  const int tw = width == D3DX_DEFAULT ? img.width : static_cast<int>(width);
  const int th = height == D3DX_DEFAULT ? img.height : static_cast<int>(height);
  if (tw <= 0 || th <= 0) return D3DERR_INVALIDCALL;
  auto key = [colorKey](std::uint32_t v) { return (colorKey != 0 && v == colorKey) ? 0u : v; };
  std::string name = std::string("texture ") + file;
  if (img.width == tw && img.height == th) {
    // A picture of the texture's own size becomes the texture: keyed in place, not copied.
    for (std::uint32_t& v : img.texels) v = key(v);
    *out = new IDirect3DTexture9(tw, th, std::move(img.texels), std::move(name));
    return S_OK;
  }
  auto* tex = new IDirect3DTexture9(tw, th, std::move(name));
  // The picture sits unscaled at the top-left; the rest stays transparent black.
  for (int y = 0; y < img.height && y < th; ++y) {
    const std::uint32_t* src = &img.texels[static_cast<size_t>(y) * static_cast<size_t>(img.width)];
    std::uint32_t* dst = tex->texels() + static_cast<size_t>(y) * static_cast<size_t>(tw);
    for (int x = 0; x < img.width && x < tw; ++x) dst[x] = key(src[x]);
  }
  *out = tex;
  return S_OK;
}

// --- sprite batcher ------------------------------------------------------------------------

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : Unknown("sprite batcher"), device_(device) { device_->AddRef(); }

ID3DXSprite::~ID3DXSprite() { device_->Release(); }

HRESULT ID3DXSprite::Begin(DWORD) {
  if (in_batch_) return D3DERR_INVALIDCALL;
  in_batch_ = true;
  return S_OK;
}

HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  scale_x_ = m->m[0][0];
  scale_y_ = m->m[1][1];
  return S_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* tex, const RECT* src, const D3DXVECTOR3* center, const D3DXVECTOR3* pos,
                          D3DCOLOR color) {
  if (!in_batch_) return D3DERR_INVALIDCALL;
  SpriteDraw d{};
  d.tex = tex;
  d.has_src = src != nullptr;
  if (src) d.src = *src;
  float cx = center ? center->x : 0.0f, cy = center ? center->y : 0.0f;
  d.x = (pos ? pos->x : 0.0f) - cx;
  d.y = (pos ? pos->y : 0.0f) - cy;
  d.tint = color;
  d.scale_x = scale_x_;
  d.scale_y = scale_y_;
  device_->draws_.push_back(d);  // capacity reserved once: no allocation while drawing
  return tex ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT ID3DXSprite::End() {
  if (!in_batch_) return D3DERR_INVALIDCALL;
  in_batch_ = false;
  return S_OK;
}

HRESULT ID3DXSprite::OnResetDevice() { return S_OK; }

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = device ? new ID3DXSprite(device) : nullptr;
  return *out ? S_OK : D3DERR_INVALIDCALL;
}

// --- device -------------------------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(HWND window, const D3DPRESENT_PARAMETERS& pp, bool software)
    : Unknown("device"), window_(window), params_(pp), software_(software) {
  draws_.reserve(256);
  back_.assign(static_cast<size_t>(gfx::kBackWidth) * gfx::kBackHeight, 0xFF000000u);
}

IDirect3DDevice9::~IDirect3DDevice9() { gfx::destroy_output(out_); }

HRESULT IDirect3DDevice9::SetRenderState(DWORD, DWORD) { return S_OK; }
HRESULT IDirect3DDevice9::SetTextureStageState(DWORD, DWORD, DWORD) { return S_OK; }
HRESULT IDirect3DDevice9::SetSamplerState(DWORD, DWORD, DWORD) { return S_OK; }

HRESULT IDirect3DDevice9::Clear(DWORD, const void*, DWORD flags, D3DCOLOR color, float, DWORD) {
  if (flags & D3DCLEAR_TARGET) clear_color_ = color;
  draws_.clear();
  return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return S_OK;
}

void IDirect3DDevice9::rasterize() { gfx::rasterize(clear_color_, draws_.data(), draws_.size(), back_.data()); }

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
  const int frame = backend::hl::frames_presented() + 1;
  const gfx::Faults& f = gfx::faults();
  const bool injected =
      f.present_fail_count > 0 && frame >= f.present_fail_from && frame < f.present_fail_from + f.present_fail_count;
  bool shown = !lost_ && !injected;
  if (shown) {
    if (backend::headless()) {
      if (backend::hl::raster()) rasterize();
    } else if (gfx::output_hidden(out_)) {
      gfx::output_idle(out_);  // minimized: the frame runs, but nobody would see it drawn
    } else {
      rasterize();
      shown = gfx::output_present(out_, back_.data());
    }
  }
  if (!shown) {
    lost_ = true;
    gfx::output_wait_tick(out_);  // keep the game's speed while the screen cannot be reached
  }
  backend::hl::notify_present();  // the frame counts whether or not it reached the screen
  return shown ? S_OK : D3DERR_DEVICELOST;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  ++resets_;
  // The window surface is the only thing held outside managed memory; it is made again.
  if (out_) {
    gfx::output_drop_texture(out_);
    if (!gfx::output_make_texture(out_)) return D3DERR_NOTAVAILABLE;
    gfx::output_restart_ticks(out_);
  }
  params_ = *pp;
  lost_ = false;
  return S_OK;
}

// --- Direct3D object ----------------------------------------------------------------------

IDirect3D9::IDirect3D9() : Unknown("Direct3D") {}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (!mode || adapter != 0) return D3DERR_INVALIDCALL;
  *mode = {gfx::kBackWidth, gfx::kBackHeight, 60, D3DFMT_X8R8G8B8};
  return S_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD, D3DPRESENT_PARAMETERS* pp,
                                 IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!pp || adapter != 0 || !focus) return D3DERR_INVALIDCALL;
  gfx::Faults& f = gfx::faults();
  if (f.failing_device_attempts > 0) {
    --f.failing_device_attempts;
    return D3DERR_NOTAVAILABLE;
  }
  const bool software = type == D3DDEVTYPE_REF;
  auto* dev = new IDirect3DDevice9(focus, *pp, software);
  if (!backend::headless()) {
    dev->out_ = gfx::create_output(focus, software);
    if (!dev->out_) {
      dev->Release();
      return D3DERR_NOTAVAILABLE;
    }
  }
  *out = dev;
  return S_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || gfx::faults().no_direct3d) return nullptr;
  if (!backend::headless() && !gfx::video_available()) return nullptr;
  return new IDirect3D9;
}
