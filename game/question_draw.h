// The next question at random, never one already asked in the current cycle of 93.
#pragma once

// Sets Moku_Q, records it in the history (emptied when its last slot fills) and counts it in
// TOTAL. Used when an answer reveal ends and when the start countdown ends.
void QuestionDraw();
