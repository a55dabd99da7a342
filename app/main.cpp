// The game as a player starts it: the real window, renderer and audio device.
#include "app/winmain.h"
#include "platform/backend.h"
#include "platform/window_backend.h"

int main(int, char**) {
  backend::select(backend::Kind::real);
  int code = WinMain(nullptr, nullptr, nullptr, 1);
  window_backend::shutdown();
  return code;
}
