// mokurin-bench: what a frame, the start-up, a round's memory and a sound cue cost, measured on
// the real game. Run it from a folder holding data/. Every figure is a median over repeated
// runs; every comparison is measured in the same run, interleaved, so that the load of the
// machine weighs on both sides alike.
//
//   mokurin-bench frames   [REPS]   update + render with drawing recorded only; the frames of a
//                                   round rasterized by our fast path, by the reference path and by
//                                   SDL's software renderer (frames.cpp)
//   mokurin-bench startup  [REPS]   start-up to the first presented frame against decoding the
//                                   four texture files one after the other (startup.cpp)
//   mokurin-bench memory            peak resident memory of a headless round (with and without
//                                   pixels) (memory.cpp)
//   mokurin-bench audio    [CUES]   the sound device's buffer and the delay from a cue to its first
//                                   sample in the device stream (audio.cpp)
//   mokurin-bench underrun [SECONDS] the music and a cue a second for SECONDS (600): the longest
//                                   gap between two device buffers and the cost of filling one
//                                   (underrun.cpp)
//   mokurin-bench present  [N]      CPU per frame of the window surface with each SDL renderer
//                                   (needs a display) (present.cpp)
//   mokurin-bench all
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/bench/common.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "all";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
  if (mode == "startup-once") return bench::startup_once();
  if (mode == "frames") return bench::measure_frames(reps ? reps : 30);
  if (mode == "startup") return bench::measure_startup(reps ? reps : 15);
  if (mode == "memory") return bench::measure_memory();
  if (mode == "audio") return bench::measure_audio(reps ? reps : 20);
  if (mode == "present") return bench::measure_present(reps ? reps : 300);
  if (mode == "underrun") return bench::measure_underrun(reps ? reps : 600);
  if (mode == "all") {
    // Each part in its own process: the game's state lives in globals.
    const std::string exe = bench::self_dir() + "/mokurin-bench";
    int code = 0;
    for (const char* m : {"frames", "startup", "memory", "audio"})
      code |= std::system(("'" + exe + "' " + m).c_str()) != 0;
    return code;
  }
  std::fprintf(stderr, "usage: mokurin-bench [frames|startup|memory|audio|underrun|present|all] [REPS]\n");
  return 2;
}
