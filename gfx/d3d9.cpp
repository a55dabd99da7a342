#include "gfx/d3d9.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "gfx/d3d9_hooks.h"
#include "gfx/image_load.h"
#include "gfx/late_textures.h"
#include "gfx/output.h"
#include "gfx/raster.h"
#include "platform/backend.h"
#include "platform/file_open.h"
#include "platform/language.h"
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
    job_->worker = std::thread([j] {
      try {
        j->ok = decode_image(j->path, j->keep_w, j->keep_h, &j->img, &j->error);
      } catch (const std::bad_alloc&) {
        j->ok = false;  // not even the reason could be written down
      }
    });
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

namespace {
// The texels of a tw x th texture made from a decoded picture: keyed, the picture unscaled at the
// top-left and the rest transparent black. A picture of the texture's own size is used in place.
std::vector<std::uint32_t> texels_of(gfx::Image&& img, int tw, int th, D3DCOLOR colorKey) {
  auto key = [colorKey](std::uint32_t v) { return (colorKey != 0 && v == colorKey) ? 0u : v; };
  if (img.width == tw && img.height == th) {
    for (std::uint32_t& v : img.texels) v = key(v);
    return std::move(img.texels);
  }
  std::vector<std::uint32_t> out(static_cast<size_t>(tw) * static_cast<size_t>(th), 0u);
  for (int y = 0; y < img.height && y < th; ++y) {
    const std::uint32_t* src = &img.texels[static_cast<size_t>(y) * static_cast<size_t>(img.width)];
    std::uint32_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(tw);
    for (int x = 0; x < img.width && x < tw; ++x) dst[x] = key(src[x]);
  }
  return out;
}

// The textures made from files, with what they were made from: when the player switches the
// pictures' language, or a file on its way arrives, each is decoded again from the file its name
// now resolves to.
struct FileTexture {
  IDirect3DTexture9* tex;
  std::string file;
  std::string path;  // what file resolved to when last decoded; empty for a blank stand-in
  UINT width, height;
  D3DCOLOR key;
};
std::vector<FileTexture> g_file_textures;
unsigned g_language_seen = 0;
}  // namespace

IDirect3DTexture9::~IDirect3DTexture9() {
  std::erase_if(g_file_textures, [this](const FileTexture& f) { return f.tex == this; });
}

void IDirect3DTexture9::replace_texels(std::vector<std::uint32_t>&& texels) {
  texels_ = std::move(texels);
  texels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
}

namespace gfx {
int refresh_file_textures() {
  for (FileTexture& f : g_file_textures) {
    const std::string path = paths::resolve(f.file.c_str());
    if (path == f.path) continue;  // a picture without words: the same file in every language
    gfx::Image img;
    std::string error;
    if (!gfx::decode_image(path, keep_side(f.width), keep_side(f.height), &img, &error)) {
      std::fprintf(stderr, "mokurin: texture %s not reloaded: %s\n", f.file.c_str(), error.c_str());
      continue;  // the pictures it had stay
    }
    f.tex->replace_texels(texels_of(std::move(img), f.tex->width(), f.tex->height(), f.key));
    f.path = path;
  }
  return blank_file_textures();
}

int blank_file_textures() {
  return static_cast<int>(std::count_if(g_file_textures.begin(), g_file_textures.end(),
                                        [](const FileTexture& f) { return f.path.empty(); }));
}

void follow_language() {
  if (language::generation() == g_language_seen) return;
  g_language_seen = language::generation();
  refresh_file_textures();
}
}  // namespace gfx

namespace {
std::string g_last_texture_error;

// The reason alone, without the file's name the decoder put before it.
std::string reason_only(const std::string& path, const std::string& error) {
  for (const std::string& head : {"cannot open " + path + ": ", path + ": ", path + " "})
    if (error.compare(0, head.size(), head) == 0) return error.substr(head.size());
  return error;
}

HRESULT create_texture(IDirect3DDevice9* device, const char* file, UINT width, UINT height, D3DCOLOR colorKey,
                       IDirect3DTexture9** out);
}  // namespace

namespace gfx {
const std::string& last_texture_error() { return g_last_texture_error; }
}  // namespace gfx

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height, UINT, DWORD,
                                     D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR colorKey, void*, void*,
                                     IDirect3DTexture9** out) {
  g_last_texture_error.clear();
  try {
    return create_texture(device, file, width, height, colorKey, out);
  } catch (const std::bad_alloc&) {
    if (out) *out = nullptr;
    g_last_texture_error = file_open::kNoMemory;
    std::fprintf(stderr, "mokurin: texture %s not loaded: %s\n", file, file_open::kNoMemory);
    return E_OUTOFMEMORY;
  }
}

namespace {
HRESULT create_texture(IDirect3DDevice9* device, const char* file, UINT width, UINT height, D3DCOLOR colorKey,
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
    if (gfx::late::expected(file) && width != D3DX_DEFAULT && height != D3DX_DEFAULT) {
      // On its way: blank at the size asked for until it comes (refresh_file_textures).
      *out = new IDirect3DTexture9(static_cast<int>(width), static_cast<int>(height),
                                   std::string("texture ") + file + " (on its way)");
      g_file_textures.push_back({*out, file, "", width, height, colorKey});
      return S_OK;
    }
    std::fprintf(stderr, "mokurin: texture %s not loaded: %s\n", file, error.c_str());
    g_last_texture_error = reason_only(path, error);
    return D3DERR_INVALIDCALL;
  }
  const int tw = width == D3DX_DEFAULT ? img.width : static_cast<int>(width);
  const int th = height == D3DX_DEFAULT ? img.height : static_cast<int>(height);
  if (tw <= 0 || th <= 0) return D3DERR_INVALIDCALL;
  *out = new IDirect3DTexture9(tw, th, texels_of(std::move(img), tw, th, colorKey), std::string("texture ") + file);
  g_file_textures.push_back({*out, file, path, width, height, colorKey});
  return S_OK;
}
}  // namespace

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
  const int frame = backend::headless::frames_presented() + 1;
  const gfx::Faults& f = gfx::faults();
  const bool injected =
      f.present_fail_count > 0 && frame >= f.present_fail_from && frame < f.present_fail_from + f.present_fail_count;
  bool shown = !lost_ && !injected;
  if (shown) {
    const gfx::PictureOutput& output = gfx::picture_output();
    if (output.hidden(out_)) {
      output.idle(out_);  // minimized: the frame runs, but nobody would see it drawn
    } else {
      if (output.wants_pixels()) rasterize();
      shown = output.present(out_, back_.data());
    }
  }
  if (!shown) {
    lost_ = true;
    gfx::output_wait_tick(out_);  // keep the game's speed while the screen cannot be reached
  }
  backend::headless::notify_present();  // the frame counts whether or not it reached the screen
  gfx::follow_language();               // between frames: the next one is drawn in the new language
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
  // Without the memory for its back buffer or its output there is no device, as on a machine
  // without one: the game says so in its message.
  IDirect3DDevice9* dev = nullptr;
  bool made = false;
  try {
    dev = new IDirect3DDevice9(focus, *pp, software);
    made = gfx::picture_output().create(focus, software, &dev->out_);
  } catch (const std::bad_alloc&) {
    if (dev) dev->Release();
    return E_OUTOFMEMORY;
  }
  if (!made) {
    dev->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *out = dev;
  return S_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || gfx::faults().no_direct3d) return nullptr;
  if (!gfx::picture_output().available()) return nullptr;
  return new IDirect3D9;
}
