// Start-up: from entering WinMain to the first presented frame, each run in a fresh process,
// against decoding the four texture files one after the other in this one.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "gfx/image_load.h"
#include "gfx/pacer.h"
#include "platform/backend.h"
#include "platform/data_files.h"
#include "platform/paths.h"
#include "tools/bench/common.h"

namespace bench {
namespace {

double run_child_us(const std::string& exe, const char* mode) {
  std::string cmd = "'" + exe + "' " + mode + " 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double v = -1;
  if (std::fscanf(p, "%lf", &v) != 1) v = -1;
  pclose(p);
  return v;
}

double decode_serial_us() {
  static const int sides[] = {2048, 2048, 1024, 1024};  // in the order of data_files::kPictures
  const std::int64_t t0 = gfx::monotonic_ns();
  for (std::size_t i = 0; i < data_files::kPictures.size(); ++i) {
    gfx::Image img;
    std::string error;
    if (!gfx::decode_image(paths::resolve(data_files::kPictures[i]), sides[i], sides[i], &img, &error)) {
      std::fprintf(stderr, "mokurin-bench: %s\n", error.c_str());
      return -1;
    }
  }
  return us_since(t0);
}

}  // namespace

// One start-up in this process: from entering WinMain to the first frame presented (and
// rasterized), in microseconds on standard output.
int startup_once() {
  backend::select(backend::Kind::headless);
  backend::headless::set_raster(true);
  const std::int64_t t0 = gfx::monotonic_ns();
  double first = -1;
  backend::headless::on_present([&](int frame) {
    if (frame == 1) {
      first = us_since(t0);
      backend::headless::request_close();
    }
  });
  WinMain(nullptr, nullptr, nullptr, 1);
  std::printf("%.0f\n", first);
  return first < 0 ? 1 : 0;
}

int measure_startup(int reps) {
  std::printf("== start-up (%d runs, each in a fresh process, interleaved with serial decoding)\n", reps);
  load_line();
  const std::string exe = self_dir() + "/mokurin-bench";
  SDL_Init(0);
  std::vector<double> start, decode, ratio;
  for (int r = 0; r < reps; ++r) {
    const double s = run_child_us(exe, "startup-once");
    const double d = decode_serial_us();
    if (s < 0 || d < 0) {
      std::fprintf(stderr, "mokurin-bench: start-up run failed; is data/ here?\n");
      return 1;
    }
    start.push_back(s);
    decode.push_back(d);
    ratio.push_back(s / d);
  }
  const double ms = median(start) / 1e3, md = median(decode) / 1e3;
  std::printf("start-up to first presented frame: median %.1f ms (min %.1f)\n", ms,
              *std::min_element(start.begin(), start.end()) / 1e3);
  std::printf("serial decoding of the four texture files: median %.1f ms (min %.1f)\n", md,
              *std::min_element(decode.begin(), decode.end()) / 1e3);
  std::printf(
      "start-up / serial decoding: median of per-run ratios %.3f; target start-up <= 0.8 x %.1f + 15 = %.1f ms\n",
      median(ratio), md, 0.8 * md + 15.0);
  return 0;
}

}  // namespace bench
