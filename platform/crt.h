// The C runtime's random generator and calendar clock as the game relies on them: rand() gives
// 0..32767 from a linear congruential state, seeded once with the calendar time.
#pragma once
#include <cstdint>

namespace crt {
void srand(std::uint32_t seed);
int rand();
long long time(long long* out);
// How many times rand() has run since start-up (for the replay trace).
long long rand_calls();
}  // namespace crt
