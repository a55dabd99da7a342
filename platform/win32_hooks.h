// What the window layer offers besides the game's own calls: for the shell's messages, the
// headless backend, the replay runner and the tests.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace win {
// Shift_JIS (code page 932) bytes as UTF-8; invalid bytes become U+FFFD.
std::string sjis_to_utf8(const char* sjis);
// A message box whose text is UTF-8 already (for texts that hold file names).
int message_box_utf8(const std::string& text, const std::string& caption);
// A press or release of the headless backend's key script, handled as the real backend handles
// one from the keyboard (backend::headless::set_key calls it).
void script_key(int vk, bool down);
// The program's icon, size x size 0xAARRGGBB pixels that outlive the window: what
// LoadIconA(nullptr, IDI_APPLICATION) gives, and so the window's icon.
void set_app_icon(const std::uint32_t* argb, int size);
// Resets the window layer between runs in one process (tests).
void reset_for_tests();
// How many quit requests have been posted since start-up.
int quit_requests();
}  // namespace win
