#include "platform/ending.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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

void write_all(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void watch_signals(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    const bool again = g_signal_close.exchange(true);
    if (again || g_modal.load()) {
      char line[96];
      std::snprintf(line, sizeof line, "mokurin: %s: the game ends now\n",
                    sig == SIGINT ? "interrupted" : "terminated");
      now(128 + sig, line);
    }
  }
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
  try {
    std::thread(watch_signals, set).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // no thread: the signals end the game as before
  }
}

bool signal_close_requested() { return g_signal_close.load(); }

void set_modal(bool up) { g_modal.store(up); }

}  // namespace ending
