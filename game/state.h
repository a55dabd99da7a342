// The game state record: everything the update pass and the render pass share, plus the values
// each pass keeps between frames. The fields are listed once, in state_fields.h.
#pragma once
#include <cstdint>

using s16 = std::int16_t;

constexpr s16 kRoundSeconds = 60;
constexpr int kQuestionCount = 93;

#define FIELD(type, name, start) extern type name;
#define ARRAY(type, name, count) extern type name[count];
#include "game/state_fields.h"
#undef FIELD
#undef ARRAY

// Puts every field back to its start-up value (the game itself never does; tests do).
void ResetGameState();
