// The game state record: everything the update pass and the render pass share, plus the values
// each pass keeps between frames. Counters count frames and are 16-bit signed, as in the game.
#pragma once
#include <cstdint>

using s16 = std::int16_t;

// Shared fields.
extern s16 Comment;  // message-line code 0-16; the menu cursor (8-11) on the title menu
constexpr s16 kRoundSeconds = 60;
extern s16 TIME;  // whole seconds left on the round clock
extern s16 TIME_Slow;
extern s16 Score;
extern s16 TOTAL;
extern s16 Moku_Q;  // current question 1-93, 0 before the first draw
extern s16 MokuX;
extern s16 MokuY;
extern bool Game_Start_Flg;
extern bool Game_Now_Flg;
extern bool Result_Flg;
extern bool HowTo_Flg;
extern bool Answer_Flg;
extern s16 Answer_Cnt;
extern s16 Answer_Flg_o_x;  // 0 none, 1 correct mark, 2 wrong mark
constexpr int kQuestionCount = 93;
extern s16 data[kQuestionCount];  // question history of the current cycle

// Kept by the update pass between frames.
extern bool botton_flg;      // Enter latch
extern bool botton_flg2[2];  // Left, Right latches
extern bool botton_flg3[4];  // keys 1-4 latches
extern bool Stop_Flg;        // Space latch
extern bool Game_Stop_Flg;   // paused

// Kept by the render pass between frames.
extern s16 TIME_Cnt;
extern s16 Cnt_Cnt;
extern s16 Result_Cnt;
extern s16 ResultY;
extern s16 abe;
extern std::int32_t Moku_Q2;
extern s16 XY;
extern s16 Chara_Cnt;
extern s16 CharaX;
extern s16 Arow_Cnt;
extern s16 ArowX;
extern bool Arow_Flg;

// Puts every field back to its start-up value (the game itself never does; tests do).
void ResetGameState();
