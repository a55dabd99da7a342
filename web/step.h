// Step mode: the replay runner in the page, for the tests that hold the browser build against the
// desktop one frame for frame.
#pragma once

namespace web_step {
// Starts the game headless with the page's seed and key script; false (with the reason shown in
// the page) when the script does not parse.
bool start();
}  // namespace web_step
