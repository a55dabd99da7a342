// The sheets drawn over the picture area: the result sheet and the how-to sheet.
#pragma once

void ResultOverlay();  // every frame while the result sheet is shown; runs its stages
void HowToOverlay();   // while the how-to sheet is shown
