// What a click or a tap means on the screen, built from the layout the render pass draws by: the
// title menu's message line and its arrows, the clock, and the four choice panels of the question
// picture on screen, each one of the game's own keys. The app shell hands it down to the platform
// after every frame.
#pragma once
#include "game/choice_layouts.h"
#include "platform/pointer.h"

namespace click_map {

// Choice i (0-3) of the question picture, where the screen shows it.
pointer::Box ChoicePanelOnScreen(ChoiceLayout layout, int i);

// The map of the screen with a question picture laid out as layout (none: no question on screen).
pointer::ClickMap of_screen(ChoiceLayout layout);

}  // namespace click_map
