#include "gfx/late_textures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gfx::late {
namespace {

struct StandIn {
  IDirect3DTexture9* texture;  // held with a reference until filled or forgotten
  IDirect3DDevice9* device;
  std::string file;
  UINT width, height;
  D3DCOLOR colour_key;
};

std::vector<std::string> g_expected;
std::vector<StandIn> g_waiting;
bool g_filling = false;  // arrived() loads the real file through the same call

}  // namespace

void expect(const std::vector<std::string>& files) { g_expected = files; }

IDirect3DTexture9* stand_in(IDirect3DDevice9* device, const char* file, UINT width, UINT height, D3DCOLOR colour_key) {
  if (g_filling || !file || width == D3DX_DEFAULT || height == D3DX_DEFAULT) return nullptr;
  if (std::find(g_expected.begin(), g_expected.end(), file) == g_expected.end()) return nullptr;
  auto* tex = new IDirect3DTexture9(static_cast<int>(width), static_cast<int>(height),
                                    std::string("texture ") + file + " (on its way)");
  tex->AddRef();
  g_waiting.push_back({tex, device, file, width, height, colour_key});
  return tex;
}

bool waiting() { return !g_waiting.empty(); }

void arrived() {
  std::vector<StandIn> still;
  for (StandIn& s : g_waiting) {
    IDirect3DTexture9* loaded = nullptr;
    g_filling = true;
    D3DXCreateTextureFromFileExA(s.device, s.file.c_str(), s.width, s.height, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                 D3DX_FILTER_NONE, D3DX_DEFAULT, s.colour_key, nullptr, nullptr, &loaded);
    g_filling = false;
    if (!loaded) {
      still.push_back(s);
      continue;
    }
    std::memcpy(s.texture->texels(), loaded->texels(),
                static_cast<std::size_t>(s.width) * s.height * sizeof(std::uint32_t));
    loaded->Release();
    s.texture->Release();
  }
  g_waiting = std::move(still);
}

void forget() {
  for (StandIn& s : g_waiting) s.texture->Release();
  g_waiting.clear();
  g_expected.clear();
}

}  // namespace gfx::late
