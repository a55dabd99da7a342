// What our DirectSound-like layer offers besides the calls the game makes: faults for the tests
// to provoke.
#pragma once
#include "audio/dsound.h"

namespace audio {
// Faults to provoke from tests.
struct Faults {
  int lost_locks = 0;       // the next N locks report the buffer lost
  DWORD split_lock_at = 0;  // a whole-buffer lock comes back as two regions split here (0: never)
};
Faults& faults();
}  // namespace audio
