#include "game/state.h"

#include <algorithm>
#include <iterator>

#include "game/lines.h"

s16 Comment = kLineMenuStart;
s16 TIME = kRoundSeconds;
s16 TIME_Slow = 0;
s16 Score = 0;
s16 TOTAL = 0;
s16 Moku_Q = 0;
s16 MokuX = 0;
s16 MokuY = 0;
bool Game_Start_Flg = false;
bool Game_Now_Flg = false;
bool Result_Flg = false;
bool HowTo_Flg = false;
bool Answer_Flg = false;
s16 Answer_Cnt = 0;
s16 Answer_Flg_o_x = 0;
s16 data[kQuestionCount] = {};

bool botton_flg = false;
bool botton_flg2[2] = {};
bool botton_flg3[4] = {};
bool Stop_Flg = false;
bool Game_Stop_Flg = false;

s16 TIME_Cnt = 0;
s16 Cnt_Cnt = 0;
s16 Result_Cnt = 0;
s16 ResultY = 0;
s16 abe = 0;
std::int32_t Moku_Q2 = 0;
s16 XY = 0;
s16 Chara_Cnt = 0;
s16 CharaX = 0;
s16 Arow_Cnt = 0;
s16 ArowX = 0;
bool Arow_Flg = false;

void ResetGameState() {
  Comment = kLineMenuStart;
  TIME = kRoundSeconds;
  TIME_Slow = Score = TOTAL = Moku_Q = MokuX = MokuY = 0;
  Game_Start_Flg = Game_Now_Flg = Result_Flg = HowTo_Flg = Answer_Flg = false;
  Answer_Cnt = Answer_Flg_o_x = 0;
  std::fill(std::begin(data), std::end(data), s16{0});
  botton_flg = Stop_Flg = Game_Stop_Flg = false;
  std::fill(std::begin(botton_flg2), std::end(botton_flg2), false);
  std::fill(std::begin(botton_flg3), std::end(botton_flg3), false);
  TIME_Cnt = Cnt_Cnt = Result_Cnt = ResultY = abe = 0;
  Moku_Q2 = 0;
  XY = Chara_Cnt = CharaX = Arow_Cnt = ArowX = 0;
  Arow_Flg = false;
}
