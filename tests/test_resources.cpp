// Resource accounting of whole runs: every platform object released once, in the game's order;
// heap and resident memory flat over a long run (this program counts its own allocations).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/winmain.h"
#include "audio/sound.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "platform/win32_hooks.h"
#include "tests/testkit/fixtures.h"
#include "tests/testkit/soak_keys.h"

// --- heap accounting ------------------------------------------------------------------------

namespace {
std::atomic<long long> g_allocs{0}, g_frees{0}, g_live_bytes{0};

void* counted_alloc(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void counted_free(void* p) noexcept {
  if (!p) return;
  g_frees.fetch_add(1, std::memory_order_relaxed);
  g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

long long env_number(const char* name, long long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::select(backend::Kind::headless);
    dir_ = testkit::temp_dir();
    objects::clear_release_log();
    objects::record_releases(true);
  }
  void TearDown() override {
    objects::record_releases(false);
    backend::headless::on_present(nullptr);
  }
  // A private copy of the data folder (links to the generated files) without the files named.
  void data_without(const std::vector<std::string>& left_out) {
    testkit::make_data_dir(dir_ + "/full");
    std::filesystem::create_directories(dir_ + "/data");
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "/full/data")) {
      const std::string name = e.path().filename().string();
      bool skip = false;
      for (const std::string& l : left_out) skip = skip || l == name;
      if (!skip) std::filesystem::create_symlink(std::filesystem::canonical(e.path()), dir_ + "/data/" + name);
    }
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  std::string dir_;
};

std::vector<std::string> ExpectedReleases(const std::set<std::string>& missing) {
  std::vector<std::string> order;
  auto sound = [&](const std::string& file, const std::string& suffix = "") {
    if (!missing.count(file)) order.push_back("sound buffer data\\" + file + suffix);
  };
  sound("BGM.WAV");
  for (const char* slot : {"", " voice 1", " voice 2"})
    for (const char* file : {"SE01.WAV", "SE04.WAV", "SE05.WAV"}) sound(file, slot);
  for (const char* file : {"SE02.WAV", "SE06.WAV", "SE07.WAV"}) sound(file);
  for (const char* o : {"primary sound buffer", "sound device", "sprite batcher", "texture data\\Mokurin02.png",
                        "texture data\\Mokurin03.png", "texture data\\data01.bmp", "texture data\\Background.png",
                        "device", "Direct3D"})
    order.push_back(o);
  return order;
}

// Every object made at start-up is still there at the end of the run and then released once,
// sound objects first, in the game's order; an object that was never made is skipped.
TEST_F(Resources, EveryPlatformObjectIsReleasedOnceInTheGameOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"all files", {}},
      {"one pooled effect missing", {"SE04.WAV"}},
      {"music and a single effect missing", {"BGM.WAV", "SE06.WAV"}},
      {"every sound missing", {"BGM.WAV", "SE01.WAV", "SE02.WAV", "SE04.WAV", "SE05.WAV", "SE06.WAV", "SE07.WAV"}}};
  const std::string top = dir_;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_ = top + "/" + std::to_string(n++);
    data_without(c.missing);
    objects::clear_release_log();
    int alive_in_play = -1;
    const int before = backend::headless::frames_presented();  // the count goes on from run to run
    backend::headless::on_present([&](int presented) {
      const int frame = presented - before;
      sound::mix_headless_frame(nullptr);
      // Enter starts a round, so every kind of cue has had its chance to sound.
      backend::headless::set_key(VK_RETURN, frame == 3);
      backend::headless::set_key(kVkDigit1, frame == 300);
      if (frame == 320) alive_in_play = objects::live_count();
      if (frame == 330) backend::headless::request_close();
    });
    win::reset_for_tests();  // one window per run, as in a process of its own
    ResetGameState();
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    testing::internal::GetCapturedStderr();
    const std::set<std::string> missing(c.missing.begin(), c.missing.end());
    const std::vector<std::string> expected = ExpectedReleases(missing);
    EXPECT_EQ(objects::release_log(), expected);
    EXPECT_EQ(alive_in_play, static_cast<int>(expected.size())) << "objects made and released are the same";
    EXPECT_EQ(objects::live_count(), 0);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long resident_kb() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Rounds, pauses, mashing and holds for a long run: after the first rounds nothing more is kept,
// neither on the heap nor in resident memory.
TEST_F(Resources, MemoryStaysFlatOverALongRun) {
  const long long frames = env_number("MOKURIN_RESOURCE_FRAMES", 120000);
  const long long settle = frames / 6;
  ASSERT_GE(settle, 10000) << "give the run time to go through a few rounds first";
  data_without({});
  soak::KeyGen keys(7);
  long long live_at_settle = 0, allocs_at_settle = 0, peak_live_after = 0;
  long rss_at_settle = 0, peak_rss_after = 0;
  keys.step();
  backend::headless::on_present([&](int frame) {
    sound::mix_headless_frame(nullptr);
    if (frame == settle) {
      live_at_settle = g_live_bytes.load();
      allocs_at_settle = g_allocs.load();
      rss_at_settle = resident_kb();
    } else if (frame > settle) {
      peak_live_after = std::max(peak_live_after, g_live_bytes.load());
      if (frame % 1000 == 0) {
        peak_rss_after = std::max(peak_rss_after, resident_kb());
      }
    }
    if (frame >= frames) backend::headless::request_close();
    keys.step();
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  const long long allocs_after = g_allocs.load() - allocs_at_settle;
  std::printf(
      "memory: heap in use at frame %lld %lld bytes, highest later %lld bytes; %lld allocations in the last %lld "
      "frames; resident %ld kB at frame %lld, highest later %ld kB\n",
      settle, live_at_settle, peak_live_after, allocs_after, frames - settle, rss_at_settle, settle, peak_rss_after);
  EXPECT_LE(peak_live_after, live_at_settle) << "the heap grows while the game runs";
  // Allocations that come and go are no leak, but they must not be a per-frame habit.
  EXPECT_LT(allocs_after, (frames - settle) / 100);
  if (!kSanitized) {
    EXPECT_LE(peak_rss_after, rss_at_settle + 1024) << "resident memory grows while the game runs";
  }
  EXPECT_EQ(objects::live_count(), 0);
}

// The replay runner as its own process: peak resident memory of a run fifty times longer is the
// same, give or take a little.
long peak_rss_of_replay(long frames, const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string n = std::to_string(frames);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    ::execl(MOKURIN_REPLAY, MOKURIN_REPLAY, "--frames", n.c_str(), "--dir", dir.c_str(), "--keys",
            (dir + "/keys.txt").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_maxrss;
}

TEST_F(Resources, ReplayPeakMemoryDoesNotGrowWithTheLengthOfTheRun) {
  data_without({});
  // A round started every 5000 frames, with an answer and a pause in each.
  std::string keys;
  for (int start = 10; start < 200000; start += 5000) {
    keys += std::to_string(start) + " Enter down\n" + std::to_string(start + 5) + " Enter up\n";
    keys += std::to_string(start + 400) + " 2 down\n" + std::to_string(start + 405) + " 2 up\n";
    keys += std::to_string(start + 600) + " Space down\n" + std::to_string(start + 605) + " Space up\n";
    keys += std::to_string(start + 700) + " Space down\n" + std::to_string(start + 705) + " Space up\n";
  }
  testkit::write_file(dir_ + "/keys.txt", keys);
  const long short_run = peak_rss_of_replay(4000, dir_);
  const long long_run = peak_rss_of_replay(200000, dir_);
  std::printf("replay peak resident memory: %ld kB for 4000 frames, %ld kB for 200000 frames\n", short_run, long_run);
  ASSERT_GT(short_run, 0);
  ASSERT_GT(long_run, 0);
  EXPECT_LE(long_run, short_run + 2048);
}

}  // namespace
