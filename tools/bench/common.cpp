/*
 * Shared helpers for the measurements: order statistics over a sorted copy of the samples,
 * microseconds since a monotonic stamp, the executable's folder, the load average, and feeding the
 * scripted round's keys to the headless backend.
 */
#include "tools/bench/common.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gfx/pacer.h"
#include "platform/backend.h"

namespace bench {

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  // An even count averages the two middle values, so {1,2,3,9} gives 2.5.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  // The index is p times the count, truncated and clamped to the last, so p 1.0 over 10 samples
  // picks index 9.
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double us_since(std::int64_t t0) { return static_cast<double>(gfx::monotonic_ns() - t0) / 1e3; }

std::string self_dir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/'));
}

void load_line() {
  double l[3] = {};
  if (getloadavg(l, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", l[0], l[1], l[2]);
}

void keys_for(int frame) {
  for (const KeyEvent& k : kRoundKeys)
    if (k.frame == frame) backend::headless::set_key(k.vk, k.down);
}

}  // namespace bench
