#include "gfx/pacer.h"

#include <cerrno>
#include <ctime>

namespace gfx {
namespace {
constexpr std::int64_t kSpinNs = 200'000;  // the kernel wakes us this much early at worst, usually less
timespec to_timespec(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return ts;
}
}  // namespace

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t Pacer::wait() {
  std::int64_t now = monotonic_ns();
  if (next_ == 0 || now - next_ > kPeriodNs) next_ = now;  // first frame, or after a stall
  next_ += kPeriodNs;
  if (next_ - now > kSpinNs) {
    timespec ts = to_timespec(next_ - kSpinNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
  while (monotonic_ns() < next_) {
  }
  return next_;
}
}  // namespace gfx
