// The render pass: the whole screen in one sprite batch, and the timers that count drawn frames.
#pragma once
void RenderProc();
