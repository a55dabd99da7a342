// Memory: the peak resident memory of a headless round of the replay runner, with drawing
// recorded only and with every frame rasterized.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/bench/common.h"

namespace bench {

// Writes the round's keys to a temporary file named after this process's id. It then runs the
// replay runner twice, first without and then with --raster, and reports each child's peak
// resident memory from the rusage that wait4 returns for it. It returns 1 when any run failed.
int measure_memory() {
  std::printf("== memory\n");
  const std::string replay = self_dir() + "/mokurin-replay";
  const std::string keys = "/tmp/mokurin-bench-keys-" + std::to_string(getpid()) + ".txt";
  if (std::FILE* f = std::fopen(keys.c_str(), "w")) {
    for (const KeyEvent& k : kRoundKeys) {
      // Only VK_RETURN gets a name; any other key is written as the single character of its vk
      // code, so vk '3' becomes "3".
      const char* name = k.vk == VK_RETURN ? "Enter" : nullptr;
      char digit[2] = {static_cast<char>(k.vk), 0};
      std::fprintf(f, "%d %s %s\n", k.frame, name ? name : digit, k.down ? "down" : "up");
    }
    std::fclose(f);
  }
  int code = 0;
  for (bool raster : {false, true}) {
    // Each round runs in a child of its own, so its peak is measured apart from this process and
    // from the other round.
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string frames = std::to_string(kRoundFrames);
      std::freopen("/dev/null", "w", stderr);
      if (raster)
        execl(replay.c_str(), replay.c_str(), "--frames", frames.c_str(), "--keys", keys.c_str(), "--raster",
              static_cast<char*>(nullptr));
      else
        execl(replay.c_str(), replay.c_str(), "--frames", frames.c_str(), "--keys", keys.c_str(),
              static_cast<char*>(nullptr));
      // This line is reached only when execl fails; _exit skips flushing the stdio buffers copied
      // from the parent, and the nonzero status is reported as a failed run.
      _exit(127);
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "mokurin-bench: %s failed\n", replay.c_str());
      code = 1;
      continue;
    }
    // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB.
    std::printf("peak resident memory of a headless round%s: %.1f MiB\n", raster ? " rasterizing every frame" : "",
                static_cast<double>(u.ru_maxrss) / 1024.0);
  }
  // The key file is removed only after both rounds have read it.
  std::remove(keys.c_str());
  return code;
}

}  // namespace bench
