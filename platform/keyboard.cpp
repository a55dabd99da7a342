#include "platform/keyboard.h"

namespace keyboard {

void Keys::transition(int key, bool down) {
  if (key < 0 || key >= kCount) return;
  Key& k = keys_[static_cast<std::size_t>(key)];
  if (down == k.last) return;  // no change: a repeat, or a release of a key never seen down
  k.last = down;
  if (k.pending < kMaxPending) {
    ++k.pending;
  } else {
    // Too many to show one a frame: drop the oldest pair and keep the queue ending where the key is.
    k.pending -= 1;
  }
}

void Keys::step() {
  for (Key& k : keys_) {
    if (k.pending == 0) continue;
    k.shown = !k.shown;
    --k.pending;
  }
}

bool Keys::down(int key) const { return key >= 0 && key < kCount && keys_[static_cast<std::size_t>(key)].shown; }

}  // namespace keyboard
