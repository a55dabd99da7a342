// The game as a player starts it: the real window, renderer and audio device.
#include <SDL.h>

#include "app/backend.h"
#include "app/winmain.h"

int main(int, char**) {
  backend::select(backend::Kind::real);
  int code = WinMain(nullptr, nullptr, nullptr, 1);
  SDL_Quit();
  return code;
}
