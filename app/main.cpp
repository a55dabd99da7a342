// The game as a player starts it: the real window, renderer and audio device.
#include <cstdint>

#include "app/winmain.h"
#include "platform/backend.h"
#include "platform/ending.h"
#include "platform/settings.h"
#include "platform/std_streams.h"
#include "platform/win32_hooks.h"
#include "platform/window_backend.h"

extern const int kWindowIconSize;
extern const std::uint32_t kWindowIcon[];

int main(int, char**) {
  std_streams::guard();     // before any file is opened
  ending::catch_signals();  // before any other thread starts
  backend::select(backend::Kind::real);
  win::set_app_icon(kWindowIcon, kWindowIconSize);
  int code = WinMain(nullptr, nullptr, nullptr, 1);
  settings::flush();  // a change made in the last moments is written too
  window_backend::shutdown();
  return code;
}
