// Pictures that arrive after start-up: the browser fetches the round's big atlases after the
// first picture, as the title menu never shows them. A texture whose file is expected later is
// made blank at the size the game asked for, and filled in place when its file is there, so the
// game holds the same texture object throughout and never knows. The filling is the one every
// texture made from a file gets when its file changes (gfx/d3d9.cpp).
#pragma once
#include <string>
#include <vector>

namespace gfx::late {

// The files (as the game names them, "data\\Mokurin02.png") that come after start-up.
void expect(const std::vector<std::string>& files);
// Whether file is one of them: a texture asked for it stands in blank until it is there.
bool expected(const char* file);
// True while a stand-in still waits for its file.
bool waiting();
// Fills every stand-in whose file is there now; the files that cannot be read stay waiting,
// with a line on standard error.
void arrived();
// Expects nothing more (before the game releases its textures at shut-down): no stand-in waits.
void forget();

}  // namespace gfx::late
