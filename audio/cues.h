// The sound cues the game's rules ask for: all the game layer sees of the sound.
#pragma once

enum class Cue { menu, confirm, correct, wrong, tick, go };
const char* CueName(Cue cue);  // "menu", "confirm", ...
void PlayCue(Cue cue);         // pooled or single, as the cue table says
