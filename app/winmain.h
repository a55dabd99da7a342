// The program's spine: start-up, the message loop, one frame, and the release at exit.
#pragma once
#include "platform/win32.h"

int WinMain(HINSTANCE hInst, HINSTANCE hPrev, char* lpszCmdParam, int nCmdshow);
LRESULT WndFunc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DrawFrame();

// WinMain in three steps, so that a host that hands out one frame at a time (the browser's
// animation frames) runs the same program as the desktop's loop, which calls the same three.
namespace winmain {
enum class Start {
  run,     // frames may follow
  stop,    // nothing to play (the player has been told why): shut down at once
  failed,  // no window or graphics device: nothing to release
};
Start start_up(HINSTANCE hInst, int nCmdshow);
// Handles the messages waiting, then draws one frame; false once the game has quit.
bool frame();
// Releases what start-up made; returns the exit code the game asked for.
int shut_down();
}  // namespace winmain
