// Pictures that arrive after start-up: the browser fetches the round's big atlases after the
// first picture, as the title menu never shows them. A texture whose file is expected later is
// made blank at the size the game asked for, and filled in place when its file is there, so the
// game holds the same texture object throughout and never knows.
#pragma once
#include <string>
#include <vector>

#include "gfx/d3d9.h"

namespace gfx::late {

// The files (as the game names them, "data\\Mokurin02.png") that come after start-up.
void expect(const std::vector<std::string>& files);
// A blank texture of width x height standing in for file, when file is expected later and not
// there yet; nullptr otherwise (the file is there, or missing for good). The texture is filled
// by arrived().
IDirect3DTexture9* stand_in(IDirect3DDevice9* device, const char* file, UINT width, UINT height, D3DCOLOR colour_key);
// True while a stand-in still waits for its file.
bool waiting();
// Fills every stand-in whose file is there now; the files that cannot be read stay waiting,
// with a line on standard error.
void arrived();
// Lets go of the stand-ins (before the game releases its textures at shut-down).
void forget();

}  // namespace gfx::late
