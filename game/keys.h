// Keys as the update pass polls them: down when the high bit of the async key state is set.
#pragma once
#include "platform/win32.h"

constexpr int kVkDigit1 = 49;  // '1'; keys 1-4 are 49-52

inline bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
