/*
 * Keeps the generator's 32-bit state, which is 1 until srand, and counts rand() calls; time() asks
 * the selected backend row.
 */
#include "platform/crt.h"

#include <ctime>

#include "platform/backend.h"

namespace crt {
namespace {
std::uint32_t g_state = 1;
long long g_calls = 0;
}  // namespace

void srand(std::uint32_t seed) { g_state = seed; }

int rand() {
  ++g_calls;
  g_state = g_state * 214013u + 2531011u;
  // Bits 16-30 of the new state, giving 0..32767.
  return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

long long time(long long* out) {
  const long long now = backend::row().calendar_seconds();
  if (out) *out = now;
  return now;
}

long long rand_calls() { return g_calls; }
}  // namespace crt
