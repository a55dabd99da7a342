// The program's spine: start-up, the message loop, one frame, and the release at exit.
#pragma once
#include "platform/win32.h"

int WinMain(HINSTANCE hInst, HINSTANCE hPrev, char* lpszCmdParam, int nCmdshow);
LRESULT WndFunc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DrawFrame();
