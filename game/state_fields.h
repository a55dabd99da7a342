// The game state record, field by field, in the order of the trace. Each field is written here
// once; the includer defines what a line becomes (state.h: the declarations, state.cpp: the
// definitions with their start-up values and ResetGameState, the replay runner: the trace):
//   FIELD(type, name, start-up value)
//   ARRAY(type, name, count)      every element starts at 0 (false)
// Counters count frames and are 16-bit signed, as in the game. No include guard: it is included
// once per use.

// Shared by the update and the render pass.
FIELD(s16, Comment, kLineMenuStart)  // message-line code 0-16; the menu cursor (8-11) on the title menu
FIELD(s16, TIME, kRoundSeconds)      // whole seconds left on the round clock
FIELD(s16, TIME_Slow, 0)  // frames of play since the last answer; at 300 an idle line shows and it starts over
FIELD(s16, Score, 0)      // correct answers this round
FIELD(s16, TOTAL, 0)      // questions drawn this round; one less after the result sheet's first stage
FIELD(s16, Moku_Q, 0)     // current question 1-93, 0 before the first draw
FIELD(s16, MokuX, 0)      // its column in the 16-column picture grid
FIELD(s16, MokuY, 0)      // its row
FIELD(bool, Game_Start_Flg, false)  // a round is under way (countdown, play, pause, result sheet)
FIELD(bool, Game_Now_Flg, false)    // the clock runs and answers are taken
FIELD(bool, Result_Flg, false)      // the result sheet is shown (it stays over the title menu)
FIELD(bool, HowTo_Flg, false)       // the how-to sheet is shown
FIELD(bool, Answer_Flg, false)      // an answer reveal runs
FIELD(s16, Answer_Cnt, 0)           // frames left in the answer reveal
FIELD(s16, Answer_Flg_o_x, 0)       // 0 none, 1 correct mark, 2 wrong mark
ARRAY(s16, data, kQuestionCount)    // questions drawn in this cycle, in order; 0 for an empty slot

// Kept by the update pass between frames.
FIELD(bool, botton_flg, false)     // Enter latch
ARRAY(bool, botton_flg2, 2)        // Left, Right latches
ARRAY(bool, botton_flg3, 4)        // keys 1-4 latches
FIELD(bool, Stop_Flg, false)       // Space latch
FIELD(bool, Game_Stop_Flg, false)  // paused

// Kept by the render pass between frames.
FIELD(s16, TIME_Cnt, 0)          // frames left in the current second of the round clock
FIELD(s16, Cnt_Cnt, 0)           // frames spent in the current start-countdown stage
FIELD(s16, Result_Cnt, 0)        // frames since the result sequence began; 0 while there is none
FIELD(s16, ResultY, 0)           // revealed height of the result sheet
FIELD(s16, abe, 0)               // percentage of correct answers on the result sheet
FIELD(std::int32_t, Moku_Q2, 0)  // Moku_Q - 1, the question's index in the atlas, every frame
FIELD(s16, XY, 0)                // scroll offset of the background, -480 to 0
FIELD(s16, Chara_Cnt, 0)         // cycle counter of the character animation
FIELD(s16, CharaX, 0)            // current frame of the character animation
FIELD(s16, Arow_Cnt, 0)          // frames since the menu arrows last moved
FIELD(s16, ArowX, 0)             // outward offset of the menu arrows, 0-5 pixels
FIELD(bool, Arow_Flg, false)     // the menu arrows' direction: clear outward, set inward
