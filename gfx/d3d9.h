// The Direct3D 9 and D3DX calls the game makes: one device that draws 2-D sprites into a
// 640 x 480 back buffer, textures from image files with a colour key, and the sprite batcher.
// Drawing is recorded per frame; pixels are made by our own rasterizer when they are needed.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/screen.h"
#include "platform/unknown.h"
#include "platform/win32.h"

using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB
using D3DFORMAT = std::uint32_t;

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1 };

constexpr UINT D3D_SDK_VERSION = 32;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
constexpr D3DFORMAT D3DFMT_D16 = 80;
constexpr DWORD D3DMULTISAMPLE_NONE = 0;
constexpr DWORD D3DSWAPEFFECT_FLIP = 2;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 1;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 16;
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

// Render, texture-stage and sampler states the game sets.
constexpr DWORD D3DRS_ZENABLE = 7, D3DRS_ZWRITEENABLE = 14, D3DRS_ALPHABLENDENABLE = 27, D3DRS_SRCBLEND = 19,
                D3DRS_DESTBLEND = 20, D3DRS_CULLMODE = 22, D3DRS_LIGHTING = 137;
constexpr DWORD D3DTSS_COLOROP = 1, D3DTSS_ALPHAOP = 4, D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6;
constexpr DWORD D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6, D3DSAMP_MIPFILTER = 7;
constexpr DWORD D3DZB_TRUE = 1, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DTOP_MODULATE = 4, D3DTA_DIFFUSE = 0,
                D3DTA_TEXTURE = 2, D3DCULL_NONE = 1, D3DTEXF_LINEAR = 2;

struct D3DDISPLAYMODE {
  UINT Width, Height, RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  DWORD MultiSampleType;
  DWORD MultiSampleQuality;
  DWORD SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DXVECTOR3 {
  float x, y, z;
};

struct D3DXMATRIX {
  float m[4][4];
};

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);

class IDirect3DTexture9 : public Unknown {
 public:
  IDirect3DTexture9(int width, int height, std::string name);
  // Takes over texels of exactly width x height (a decoded picture of the texture's size).
  IDirect3DTexture9(int width, int height, std::vector<std::uint32_t>&& texels, std::string name);
  ~IDirect3DTexture9() override;
  int width() const { return width_; }
  int height() const { return height_; }
  // Texels as 0xAARRGGBB, row after row.
  std::uint32_t* texels() { return texels_.data(); }
  const std::uint32_t* texels() const { return texels_.data(); }
  // New texels of the same size (a picture decoded again); short ones are padded transparent.
  void replace_texels(std::vector<std::uint32_t>&& texels);

 private:
  int width_, height_;
  std::vector<std::uint32_t> texels_;
};

// One sprite as the game asked for it: what the trace shows and what the rasterizer draws.
struct SpriteDraw {
  const IDirect3DTexture9* tex;
  bool has_src;
  RECT src;
  float x, y;  // position given to Draw, before the transform
  D3DCOLOR tint;
  float scale_x, scale_y;
};

class IDirect3DDevice9;

class ID3DXSprite : public Unknown {
 public:
  explicit ID3DXSprite(IDirect3DDevice9* device);
  HRESULT Begin(DWORD flags);
  HRESULT SetTransform(const D3DXMATRIX* m);
  HRESULT Draw(IDirect3DTexture9* tex, const RECT* src, const D3DXVECTOR3* center, const D3DXVECTOR3* pos,
               D3DCOLOR color);
  HRESULT End();
  HRESULT OnResetDevice();

 protected:
  ~ID3DXSprite() override;

 private:
  IDirect3DDevice9* device_;
  bool in_batch_ = false;
  float scale_x_ = 1.0f, scale_y_ = 1.0f;
};

class IDirect3DDevice9 : public Unknown {
 public:
  IDirect3DDevice9(HWND window, const D3DPRESENT_PARAMETERS& pp, bool software);
  HRESULT SetRenderState(DWORD state, DWORD value);
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
  HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value);
  HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present(const RECT* src, const RECT* dst, HWND override, const void* dirty);
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp);

  // The sprites drawn since the last Clear, in order.
  const std::vector<SpriteDraw>& frame_draws() const { return draws_; }
  // The back buffer as 0xAARRGGBB texels, 640 x 480; filled only when pixels are wanted.
  const std::vector<std::uint32_t>& back_buffer() const { return back_; }
  void rasterize();
  int reset_count() const { return resets_; }
  bool software() const { return software_; }

  struct Output;  // the real backend's window surface

 protected:
  ~IDirect3DDevice9() override;

 private:
  friend class ID3DXSprite;
  friend class IDirect3D9;
  HWND window_;
  D3DPRESENT_PARAMETERS params_;
  bool software_;
  bool in_scene_ = false;
  bool lost_ = false;
  int resets_ = 0;
  D3DCOLOR clear_color_ = 0xFF000000u;
  std::vector<SpriteDraw> draws_;
  std::vector<std::uint32_t> back_;
  Output* out_ = nullptr;
};

class IDirect3D9 : public Unknown {
 public:
  IDirect3D9();
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* pp,
                       IDirect3DDevice9** out);
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, void* info, void* palette,
                                     IDirect3DTexture9** out);
