// The timers that count drawn frames: round clock, start countdown, result sequence. The render
// pass runs them at their place among its draws, once per frame.
#pragma once

void ClockStep();      // only while the clock runs; may end the round
void CountdownStep();  // every frame; acts during the start countdown and may start play
void ResultStep();     // every frame while the result sheet is shown, before its numbers are drawn
void ResultReset();    // every other frame
