/*
 * Holds the game's Direct3D globals and the start-up, per-frame and shut-down steps that work on
 * them. CreateGraphicsDevice fills lpD3D, param and lpD3DDevice. SetFixedStates,
 * CreateSpriteBatcher, LoadText and the frame steps all dereference lpD3DDevice, so they must come
 * after a device was made. StartTextureDecoding has to run before LoadTextures so the two atlases
 * are taken over from their decoding threads. LoadTextures records a reason for each empty slot,
 * and MissingTextureFiles reports those reasons.
 */
#include "gfx/device.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "gfx/d3d9_hooks.h"
#include "platform/data_files.h"

IDirect3D9* lpD3D = nullptr;
UINT adapter = 0;
D3DPRESENT_PARAMETERS param{};
IDirect3DDevice9* lpD3DDevice = nullptr;
ID3DXSprite* lpSprite = nullptr;
IDirect3DTexture9* lpText_Mokurin01 = nullptr;
IDirect3DTexture9* lpText_Mokurin02 = nullptr;
IDirect3DTexture9* lpText_data01 = nullptr;
IDirect3DTexture9* lpText_Background = nullptr;

DeviceResult CreateGraphicsDevice(HWND hwnd) {
  lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!lpD3D) return DeviceResult::no_direct3d;
  adapter = 0;

  // pp is zeroed first and then filled in. param keeps a copy of it, because FramePresent passes
  // that copy to Reset. The back buffer takes the adapter's current display format, since the
  // device is windowed.
  D3DPRESENT_PARAMETERS pp;
  std::memset(&pp, 0, sizeof pp);
  D3DDISPLAYMODE mode{};
  lpD3D->GetAdapterDisplayMode(adapter, &mode);
  pp.BackBufferWidth = gfx::kBackWidth;
  pp.BackBufferHeight = gfx::kBackHeight;
  pp.BackBufferFormat = mode.Format;
  pp.BackBufferCount = 0;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.MultiSampleQuality = 0;
  pp.SwapEffect = D3DSWAPEFFECT_FLIP;
  pp.hDeviceWindow = nullptr;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  pp.FullScreen_RefreshRateInHz = 0;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  param = pp;

  struct Attempt {
    D3DDEVTYPE type;
    DWORD flags;
  };
  // The attempts go in order: the HAL with hardware vertex processing, then the HAL with software
  // vertex processing, then the reference rasterizer. The first one that succeeds wins, so a
  // machine without hardware vertex processing still gets a HAL device.
  constexpr Attempt attempts[] = {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
                                  {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                                  {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};
  for (const Attempt& a : attempts) {
    // A non-negative HRESULT means success.
    if (lpD3D->CreateDevice(adapter, a.type, hwnd, a.flags, &pp, &lpD3DDevice) >= 0) return DeviceResult::ok;
  }
  // After all three attempts fail, no partial device pointer is kept. lpD3D stays set and is
  // released by ReleaseGraphics.
  lpD3DDevice = nullptr;
  return DeviceResult::no_device;
}

// Turns on depth testing and depth writes, and blends as source times alpha plus destination times
// one minus alpha. Texel alpha is multiplied by the vertex diffuse alpha. Culling is off, so quads
// of either winding show. Filtering is linear and lighting is off.
void SetFixedStates() {
  lpD3DDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  lpD3DDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  lpD3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  lpD3DDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpD3DDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  lpD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  lpD3DDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  lpD3DDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  lpD3DDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  lpD3DDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  lpD3DDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  lpD3DDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
}

void CreateSpriteBatcher() {
  D3DXCreateSprite(lpD3DDevice, &lpSprite);
  // If sprite creation fails, lpSprite stays null and OnResetDevice is skipped.
  if (lpSprite) lpSprite->OnResetDevice();
}

void LoadText(IDirect3DTexture9** lpTex, const char* fname, int W, int H, D3DCOLOR Color) {
  // A size of 0 becomes D3DX_DEFAULT, so the file decides it. For example, W=0 and H=512 asks for
  // the file's width and 512 rows. The texture has one mip level, lives in the managed pool and is
  // not filtered. Color is the colour key that becomes transparent.
  UINT w = W == 0 ? D3DX_DEFAULT : static_cast<UINT>(W);
  UINT h = H == 0 ? D3DX_DEFAULT : static_cast<UINT>(H);
  D3DXCreateTextureFromFileExA(lpD3DDevice, fname, w, h, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                               D3DX_DEFAULT, Color, nullptr, nullptr, lpTex);
}

namespace {
struct TextureFile {
  IDirect3DTexture9** slot;
  const char* name;
  int size;
};
// Order matters here. Entries 0 and 1 are the atlases StartTextureDecoding starts, and
// g_texture_errors is indexed by position in this array.
constexpr TextureFile kTextureFiles[] = {{&lpText_Mokurin01, data_files::kQuestionAtlas, 2048},
                                         {&lpText_Mokurin02, data_files::kAnswerAtlas, 2048},
                                         {&lpText_data01, data_files::kUiAtlas, 1024},
                                         {&lpText_Background, data_files::kBackground, 1024}};

// The two picture atlases, decoding on their own threads from device creation on.
std::unique_ptr<gfx::DecodeAhead> g_atlas_ahead[2];
// Why each texture file was not loaded, in the order of kTextureFiles.
std::string g_texture_errors[std::size(kTextureFiles)];
}  // namespace

void StartTextureDecoding() {
  // Only the two 2048-square atlases are decoded ahead. They use the same name and size that
  // LoadTextures asks for later, so DecodeAhead's same-file-and-size match holds.
  for (int i = 0; i < 2; ++i) {
    const TextureFile& t = kTextureFiles[i];
    g_atlas_ahead[i] = std::make_unique<gfx::DecodeAhead>(t.name, static_cast<UINT>(t.size), static_cast<UINT>(t.size));
  }
}

void LoadTextures() {
  // The slots are filled one after the other, in the game's order; an atlas decoded ahead is
  // taken over, not decoded again.
  for (const TextureFile& t : kTextureFiles) {
    LoadText(t.slot, t.name, t.size, t.size, gfx::kColourKey);
    // &t - kTextureFiles is the entry's index. The error must be read right after this LoadText,
    // because the next call replaces it.
    g_texture_errors[&t - kTextureFiles] = *t.slot ? "" : gfx::last_texture_error();
  }
  // Dropping the DecodeAhead objects discards any decode that no LoadText took over.
  for (auto& a : g_atlas_ahead) a.reset();
}

// Lists the slots that are empty now, each with the reason stored by the last LoadTextures. For
// example, a missing UI atlas gives {kUiAtlas, "No such file or directory"}.
std::vector<MissingTexture> MissingTextureFiles() {
  std::vector<MissingTexture> missing;
  for (const TextureFile& t : kTextureFiles)
    if (!*t.slot) missing.push_back({t.name, g_texture_errors[&t - kTextureFiles]});
  return missing;
}

void FrameClear() { lpD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, gfx::kClearColour, 1.0f, 0); }
void FrameBeginScene() { lpD3DDevice->BeginScene(); }
void FrameEndScene() { lpD3DDevice->EndScene(); }

void FramePresent() {
  // A failed Present leads to one Reset with the creation parameters. The Reset's result is not
  // checked, and the frame is not presented again.
  if (lpD3DDevice->Present(nullptr, nullptr, nullptr, nullptr) < 0) lpD3DDevice->Reset(&param);
}

namespace {
// Releases the object and nulls the pointer, so a pointer that is already null, or a second
// ReleaseGraphics, does nothing.
template <typename T>
void release(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}
}  // namespace

// The sprite batcher and textures are released before the device they were made from, and the
// device before the Direct3D object.
void ReleaseGraphics() {
  release(lpSprite);
  release(lpText_Mokurin01);
  release(lpText_Mokurin02);
  release(lpText_data01);
  release(lpText_Background);
  release(lpD3DDevice);
  release(lpD3D);
}
