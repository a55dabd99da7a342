// The browser's sound output: the game's own mixer feeds Web Audio.
#pragma once

namespace audio {
// Tops the output's queue up to its lead; called at every animation frame (the worklet's feed).
void pump_web_output();
}  // namespace audio
