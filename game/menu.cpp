// The title menu (cursor over lines 8-11, start, how-to and quit commands) and the pause key.
#include "audio/cues.h"
#include "game/keys.h"
#include "game/lines.h"
#include "game/state.h"
#include "game/steps.h"
#include "platform/crt.h"

namespace {

void StartCommand() {
  Game_Start_Flg = true;
  Comment = kLineCountdownFirst;
  PlayCue(Cue::confirm);
  Result_Flg = false;
  Score = 0;
  TOTAL = 0;
  HowTo_Flg = false;
}

void HowToCommand() {
  PlayCue(Cue::confirm);
  Result_Flg = false;
  HowTo_Flg = true;
}

void QuitCommand() {
  PlayCue(Cue::confirm);
  PostQuitMessage(0);
}

}  // namespace

void TitleMenuStep() {
  // During a round the menu keys are not even looked at, so their latches keep their values.
  if (Game_Start_Flg) return;

  if (KeyDown(VK_LEFT)) {
    if (!botton_flg2[0]) {
      botton_flg2[0] = true;
      --Comment;
      if (Comment <= kLineMenuStart) Comment = kLineMenuStart;
      PlayCue(Cue::menu);  // also at the top line, where the cursor stays
    }
  } else {
    botton_flg2[0] = false;
  }

  if (KeyDown(VK_RIGHT)) {
    if (!botton_flg2[1]) {
      botton_flg2[1] = true;
      ++Comment;
      if (Comment >= kLineMenuQuit) Comment = kLineMenuQuit;
      PlayCue(Cue::menu);
    }
  } else {
    botton_flg2[1] = false;
  }

  if (KeyDown(VK_RETURN)) {
    if (!botton_flg) {
      // Each test reads the line the previous one left; the start command leaves the menu range.
      if (Comment == kLineMenuStart) StartCommand();
      if (Comment == kLineMenuHowTo) HowToCommand();
      if (Comment == kLineMenuQuit) QuitCommand();
    }
    botton_flg = true;
  } else {
    botton_flg = false;
  }
}

void PauseStep() {
  if (!KeyDown(VK_SPACE)) {
    Stop_Flg = false;
    return;
  }
  if (Game_Now_Flg && !Stop_Flg) {
    Game_Now_Flg = false;
    Game_Stop_Flg = true;
    Comment = kLinePause;
    Stop_Flg = true;  // set before the resume test: one press never pauses and resumes
  }
  if (Game_Stop_Flg && !Stop_Flg) {
    Game_Now_Flg = true;
    Game_Stop_Flg = false;
    Comment = static_cast<s16>(kLineStart + crt::rand() % 2);
    Stop_Flg = true;
  }
}
