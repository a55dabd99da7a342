// What our Direct3D-like layer offers besides the calls the game makes: faults for the tests to
// provoke, decoding ahead for the loader, and the pictures following the player's language.
#pragma once
#include <string>

#include "gfx/d3d9.h"

namespace gfx {
// Faults to provoke from tests: which creation step fails, and presentations that fail.
struct Faults {
  bool no_direct3d = false;
  int failing_device_attempts = 0;  // the first N CreateDevice calls fail
  int present_fail_from = 0;        // frames [from, from + count) fail to present
  int present_fail_count = 0;
};
Faults& faults();

// Called between frames (Present does): when the pictures' language has been switched
// (platform/language.h), every texture made from a file is decoded again from the file its name
// now resolves to, at its own size. The game's textures and draws stay the same objects.
void follow_language();

// Decodes again, in place, every texture made from a file whose name now resolves to another file
// than the one it was decoded from, or that stands in blank for a file on its way
// (late_textures.h); a file that cannot be read leaves its texture as it was, with a line on
// standard error. How many textures still stand in blank.
int refresh_file_textures();
int blank_file_textures();

// Why the last D3DXCreateTextureFromFileExA failed, without the file's name ("No such file or
// directory", "Too many open files", "not a PNG file", ...); empty after one that worked.
const std::string& last_texture_error();

// Decodes a texture file on a second thread while this one goes on, for the next
// D3DXCreateTextureFromFileExA of the same file and size to take over: the two big atlases
// decode side by side and nothing is decoded twice. A decode nobody took is dropped at the end
// of the scope.
class DecodeAhead {
 public:
  DecodeAhead(const char* file, UINT width, UINT height);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;
  struct Job;

 private:
  Job* job_;
};
}  // namespace gfx
