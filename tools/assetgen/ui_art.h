// The interface art: the UI atlas (data01.bmp), the scrolling background and the icon.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/lang.h"

namespace assetgen {

// 1024 x 1024, magenta where nothing is drawn, its words in lang. Throws std::runtime_error (a
// GlyphMissing for a character the font lacks) when a line cannot be drawn in its room.
Image ui_atlas(Language lang = Language::en);
Image background();    // 640 x 480, tiles every 480 rows
Image icon(int size);  // Mokurin on a round badge
// The side panel alone (130 x 480), the surface the panel's elements are matted onto.
Image side_panel(Language lang = Language::en);

}  // namespace assetgen
