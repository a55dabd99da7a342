// Keys as the update pass polls them: down when the high bit of the async key state is set.
#pragma once
#include "platform/win32.h"

inline bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
