// mokurin-bench-minimized [GAME] [SECONDS=20]: the CPU the real game takes in a window and then
// minimized, on a private 1280 x 1024 Xvfb with a window manager (openbox), run from the build's
// data folder. GAME is the game's executable (default: this build's), so an older build can be
// measured the same way. Prints the share of one core over each span.
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/xsession.h"

namespace {
// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(f, line);
  std::istringstream in(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && in >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double share(pid_t pid, int seconds) {
  const double c0 = cpu_seconds(pid);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return 100.0 * (cpu_seconds(pid) - c0) / wall;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string game = argc > 1 ? argv[1] : MOKURIN_GAME;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  e2e::XServer x("1280x1024x24");
  if (!x.ok()) return std::fprintf(stderr, "no Xvfb\n"), 1;
  e2e::Process wm("/usr/bin/openbox", MOKURIN_BUILD_DIR, {"DISPLAY=" + x.name()});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  e2e::Process run(game, MOKURIN_BUILD_DIR, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy"});
  const unsigned long win = x.wait_window("\xE3\x82\x82\xE3\x81\x8F\xE3\x82\x8A\xE3\x82\x93 Ver1.00", 20000);
  if (!win) return std::fprintf(stderr, "no game window\n"), 1;
  std::this_thread::sleep_for(std::chrono::seconds(3));  // past start-up
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  const double shown = share(run.pid(), seconds);
  x.iconify(win);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double minimized = share(run.pid(), seconds);
  std::printf("%s\n  in a window: %.1f %% of a core\n  minimized:   %.1f %% of a core\n  (%d s each, load %.1f)\n",
              game.c_str(), shown, minimized, seconds, load);
  x.close(win);
  run.wait(3000);
  return 0;
}
