// Drawing through the game's one sprite batch. A missing texture is still drawn (the call is
// made and draws nothing); without a sprite batcher nothing is drawn, but the timers still run.
#pragma once
#include "gfx/device.h"
#include "render/layout.h"

inline void DrawSprite(IDirect3DTexture9* tex, const RECT* src, layout::Pos pos, D3DCOLOR tint) {
  if (!lpSprite) return;
  const D3DXVECTOR3 at{static_cast<float>(pos.x), static_cast<float>(pos.y), 0.0f};
  lpSprite->Draw(tex, src, nullptr, &at, tint);
}

inline void DrawUi(const RECT& src, layout::Pos pos, D3DCOLOR tint = layout::kUntinted) {
  DrawSprite(lpText_data01, &src, pos, tint);
}
