// What the game sees of the keyboard. The game looks at its keys once a frame, so a key pressed
// and released between two looks would be lost, and a release followed by a quick press would
// read as one long hold. Each key therefore keeps the presses and releases it has not shown yet
// and shows one of them per frame: every press lasts at least one frame, and so does every gap.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace keyboard {

class Keys {
 public:
  static constexpr int kCount = 256;  // virtual-key codes
  // A press or a release as it arrived; repeats of a held key are not transitions.
  void transition(int key, bool down);
  // Moves every key on by at most one of its waiting transitions; called once a frame.
  void step();
  bool down(int key) const;

 private:
  // Transitions beyond this are mashing faster than frames; the oldest presses still show.
  static constexpr int kMaxPending = 8;
  struct Key {
    bool shown = false;        // what the game sees this frame
    bool last = false;         // the state after every transition that arrived
    std::uint8_t pending = 0;  // transitions not yet shown; they alternate, starting from !shown
  };
  std::array<Key, kCount> keys_{};
};

}  // namespace keyboard
