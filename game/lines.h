// Message-line codes: which of the 17 lines of the UI atlas the message panel shows.
#pragma once
#include "game/state.h"

constexpr s16 kLineStart = 0;    // 0, 1: play begins or resumes
constexpr s16 kLineIdle = 2;     // 2, 3: the player hesitates
constexpr s16 kLineCorrect = 4;  // 4, 5
constexpr s16 kLineWrong = 6;    // 6, 7
constexpr s16 kLineMenuStart = 8;
constexpr s16 kLineMenuNone = 9;  // a menu item without a command
constexpr s16 kLineMenuHowTo = 10;
constexpr s16 kLineMenuQuit = 11;
constexpr s16 kLinePause = 12;
constexpr s16 kLineCountdownFirst = 13;
constexpr s16 kLineCountdownLast = 16;
