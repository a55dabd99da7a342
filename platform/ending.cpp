#include "platform/ending.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

namespace ending {
namespace {

std::array<std::atomic<void (*)()>, 4> g_stoppers{};
std::atomic<bool> g_ending{false};
std::atomic<bool> g_signal_close{false};
std::atomic<bool> g_modal{false};
std::atomic<bool> g_in_loop{false};
std::atomic<bool> g_close_taken{false};

void write_all(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void end_for(int sig) {
  char line[96];
  std::snprintf(line, sizeof line, "mokurin: %s: the game ends now\n", sig == SIGINT ? "interrupted" : "terminated");
  now(128 + sig, line);
}

// Waits for the game's loop to take the close request, counting only the time the loop runs; a
// signal meanwhile ends the game at once, and so does a loop that does not take it in time.
void await_close_taken(const sigset_t& set, int sig) {
  constexpr long kSliceMs = 50;
  long waited_ms = 0;
  while (!g_close_taken.load()) {
    if (waited_ms >= kCloseGraceMs) end_for(sig);
    const timespec slice{0, kSliceMs * 1'000'000L};
    const int again = sigtimedwait(&set, nullptr, &slice);
    if (again > 0) end_for(again);
    if (g_modal.load()) end_for(sig);
    if (g_in_loop.load()) waited_ms += kSliceMs;
  }
}

void watch_signals(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    const bool again = g_signal_close.exchange(true);
    if (again || g_modal.load()) end_for(sig);
    await_close_taken(set, sig);
  }
}

// A message box may be shown by a process of its own, forked from the game (SDL does so on X), which
// also holds the game's connection to the display and so keeps its window on screen. Forked while
// a box is up, it ends with the game, and the signals blocked for the game reach it again.
pid_t g_forking_parent = 0;
void before_fork() { g_forking_parent = getpid(); }
void in_forked_child() {
  if (!g_modal.load()) return;
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_forking_parent) _exit(128 + SIGKILL);  // the game ended before the line above
#endif
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void add_stopper(void (*stop)()) {
  for (auto& slot : g_stoppers) {
    void (*empty)() = nullptr;
    if (slot.compare_exchange_strong(empty, stop)) return;
  }
}

void remove_stopper(void (*stop)()) {
  for (auto& slot : g_stoppers) {
    void (*mine)() = stop;
    slot.compare_exchange_strong(mine, nullptr);
  }
}

void now(int code, const char* line) {
  // Only the first caller stops things and speaks; another thread getting here meanwhile waits
  // for it to end the process.
  if (g_ending.exchange(true)) {
    for (;;) pause();
  }
  for (auto& slot : g_stoppers)
    if (void (*stop)() = slot.load()) stop();
  write_all(line);
  _exit(code);
}

void catch_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Blocked here, so in every thread started from now on; only the watcher takes them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_atfork(before_fork, nullptr, in_forked_child);
  try {
    std::thread(watch_signals, set).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // no thread: the signals end the game as before
  }
}

bool signal_close_requested() { return g_signal_close.load(); }

void set_modal(bool up) { g_modal.store(up); }

void set_in_loop(bool running) { g_in_loop.store(running); }

void close_taken() { g_close_taken.store(true); }

}  // namespace ending
