#include "render/render.h"

#include "gfx/device.h"

void RenderProc() {
  if (!lpSprite) return;
  lpSprite->Begin(D3DXSPRITE_ALPHABLEND);
  lpSprite->End();
}
