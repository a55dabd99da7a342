// The graphics device of the game: the Direct3D object, its device with the fixed states, the
// sprite batcher, the four textures, and the graphics steps of each frame.
#pragma once
#include <string>
#include <vector>

#include "gfx/d3d9.h"

extern IDirect3D9* lpD3D;
extern UINT adapter;
extern D3DPRESENT_PARAMETERS param;
extern IDirect3DDevice9* lpD3DDevice;
extern ID3DXSprite* lpSprite;
extern IDirect3DTexture9* lpText_Mokurin01;  // question atlas
extern IDirect3DTexture9* lpText_Mokurin02;  // answer atlas
extern IDirect3DTexture9* lpText_data01;     // UI atlas
extern IDirect3DTexture9* lpText_Background;

enum class DeviceResult { ok, no_direct3d, no_device };

DeviceResult CreateGraphicsDevice(HWND hwnd);  // Direct3D object and device with its three attempts
void SetFixedStates();
void CreateSpriteBatcher();
void LoadText(IDirect3DTexture9** lpTex, const char* fname, int W, int H, D3DCOLOR Color);
// Starts decoding the two big atlases on their own threads, so that they decode while the
// sounds load; LoadTextures then fills the slots in the game's order.
void StartTextureDecoding();
void LoadTextures();
// The texture files whose slot stayed empty, as the game names them ("data\\data01.bmp"), each
// with the reason it could not be loaded ("No such file or directory", "Too many open files").
struct MissingTexture {
  std::string name;
  std::string why;
};
std::vector<MissingTexture> MissingTextureFiles();

void FrameClear();
void FrameBeginScene();
void FrameEndScene();
void FramePresent();  // with one reset when presentation fails

void ReleaseGraphics();  // sprite batcher, textures, device, Direct3D object
