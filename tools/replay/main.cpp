// mokurin-replay: the real game with the headless backend, driven by a key script, writing a
// trace of every frame, screenshots and the mixed audio.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/winmain.h"
#include "audio/mixer.h"
#include "gfx/device.h"
#include "platform/backend.h"
#include "platform/std_streams.h"
#include "platform/unknown.h"
#include "platform/win32_hooks.h"
#include "replay/driver.h"
#include "replay/key_script.h"
#include "tools/formats/png_write.h"
#include "tools/formats/wav_write.h"

namespace {

// The mix as the game's sound device plays it.
constexpr formats::WavFormat kMixFormat{1, audio::kMixChannels, audio::kMixRate, audio::kMixBits};

const char kUsage[] =
    "usage: mokurin-replay --frames N [--seed S] [--keys FILE] [--trace FILE|-] [--shot F:FILE.png]...\n"
    "                      [--audio FILE.wav] [--dir DIR] [--raster]\n";

// --help: every option, and the frame numbers a key script is written in (as a trace of the
// standard round shows them: Enter at frame 10 starts the countdown, play begins at frame 249,
// an answer in frame 330 is revealed until frame 358, the next question shows in frame 359 and
// time is up in frame 3850).
const char kHelp[] =
    "\n"
    "Runs the game without a window or sound card, driven by a key script, and writes what it did.\n"
    "\n"
    "  --frames N         run frames 1 to N, then close the game (required; 0 to 100000000)\n"
    "  --seed S           the clock value the game seeds its random numbers with (default 1)\n"
    "  --keys FILE        the key script: one \"FRAME KEY down|up\" a line, # starts a comment;\n"
    "                     KEY is Left Right Enter Space Escape 1 2 3 4, down from its frame until up\n"
    "  --trace FILE|-     one JSON line per frame: the state, the sound cues, every sprite drawn, the\n"
    "                     keys down (- writes to standard output)\n"
    "  --shot F:FILE.png  the screen of frame F as a PNG; give it again for more frames\n"
    "  --audio FILE.wav   the mixed sound of the whole run\n"
    "  --dir DIR          the folder that holds data/ (the build folder has the generated one)\n"
    "  --raster           draw every frame into the screen buffer, not only the frames shot\n"
    "  -h, --help         this text\n"
    "\n"
    "Frames are counted from 1, 60 to a second. At start-up the title menu stands on line 8, Start.\n"
    "  Enter down in frame F   \"Ready\" shows in frame F; 3, 2, 1 in frames F+59, F+119, F+179\n"
    "  frame F+239             play begins: the first question; keys 1-4 answer from this frame on\n"
    "  an answer in frame A    its circle or cross shows for 29 frames; the next question in A+29\n"
    "  time up                 in frame F+239+3601 in the first round after start-up, F+239+3660 in\n"
    "                          every later one; the result sheet follows\n"
    "\n"
    "Example: start at frame 10, answer the first question with key 2, shoot the reveal.\n"
    "  printf '10 Enter down\\n12 Enter up\\n260 2 down\\n262 2 up\\n' > round.keys\n"
    "  mokurin-replay --frames 600 --seed 7 --keys round.keys --dir build --trace trace.jsonl \\\n"
    "      --shot 265:answer.png --audio round.wav\n";

struct Options {
  long frames = -1;
  long long seed = 1;
  std::string keys, trace, audio, dir;
  std::multimap<int, std::string> shots;  // a frame may be written to more than one file
  bool raster = false;
};

bool parse_long(const char* s, long long lo, long long hi, long long* out) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (!*s || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int usage_error(const std::string& what) {
  std::fprintf(stderr, "mokurin-replay: %s\n%s", what.c_str(), kUsage);
  return 2;
}

std::string errno_text() { return std::strerror(errno); }

// Where the runner was started: outputs named relative to it are made there after --dir is
// entered, whatever the length of its path.
int g_start_dir = AT_FDCWD;

std::FILE* create_output(const std::string& path) {
  const int fd = openat(g_start_dir, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

// What the runner does after each presented frame, and the outputs it finishes at the end. A
// failed output ends the run at once: there is no use playing on.
struct Run {
  const Options& o;
  const replay::KeyScript& script;
  std::FILE* trace;
  std::unique_ptr<formats::WavStream> audio;
  std::vector<std::int16_t> sound{};
  std::string line{};
  bool failed = false;
  bool trace_failed = false;
  int last_frame = 0;  // the last frame the game presented
  std::set<std::pair<int, std::string>> shots_written{};

  std::string trace_name() const { return trace == stdout ? std::string("the trace to standard output") : o.trace; }

  void fail(const std::string& what) {
    std::fprintf(stderr, "mokurin-replay: %s\n", what.c_str());
    failed = true;
    backend::headless::request_close();
  }

  void frame_presented(int frame) {
    last_frame = frame;
    sound.clear();
    line.clear();
    replay::frame_presented(frame, o.raster || o.shots.count(frame + 1), audio ? &sound : nullptr,
                            trace && !trace_failed ? &line : nullptr);
    if (audio) audio->append(sound.data(), sound.size());
    if (trace && !trace_failed && std::fwrite(line.data(), 1, line.size(), trace) != line.size()) {
      trace_failed = true;
      fail("cannot write " + trace_name() + ": " + errno_text());
    }
    for (auto [shot, end] = o.shots.equal_range(frame); shot != end && lpD3DDevice; ++shot)
      if (write_shot(shot->second)) shots_written.emplace(frame, shot->second);
    if (frame >= o.frames) backend::headless::request_close();
  }

  bool write_shot(const std::string& path) {
    std::string error;
    std::FILE* f = create_output(path);
    if (!f) {
      fail("cannot write " + path + ": " + errno_text());
      return false;
    }
    if (!formats::write_png(f, path, lpD3DDevice->back_buffer().data(), gfx::kBackWidth, gfx::kBackHeight, false,
                            &error)) {
      fail(error);
      return false;
    }
    return true;
  }

  // A run that ends without an output asked for is no success: each one is named, with why.
  void check_outputs_made() {
    if (failed || o.frames == 0) return;  // a failed write has said so already
    const std::string never = "the game never drew a frame: it could not start (see the message above)";
    auto missing = [&](const std::string& what, const std::string& why) {
      std::fprintf(stderr, "mokurin-replay: %s not written: %s\n", what.c_str(), why.c_str());
      failed = true;
    };
    if (last_frame == 0) {
      if (trace) missing(trace_name(), never);
      if (audio) missing(o.audio, never);
    }
    for (const auto& [frame, path] : o.shots) {
      if (shots_written.count({frame, path})) continue;
      if (last_frame == 0)
        missing(path, never);
      else if (last_frame < frame)
        missing(path, "the game ended at frame " + std::to_string(last_frame) + ", before frame " +
                          std::to_string(frame) + (win::quit_requests() > 0 ? " (it was quit)" : ""));
      else
        missing(path, "the game drew no picture at frame " + std::to_string(frame));
    }
  }

  // Flushes and closes what is still open; what is still buffered may not fit either.
  void finish() {
    if (trace && !trace_failed) {
      const bool flushed = std::fflush(trace) == 0 && !std::ferror(trace);
      const bool closed = trace == stdout || std::fclose(trace) == 0;
      if (!flushed || !closed) {
        std::fprintf(stderr, "mokurin-replay: cannot write %s: %s\n", trace_name().c_str(), errno_text().c_str());
        failed = true;
      }
    } else if (trace && trace != stdout) {
      std::fclose(trace);
    }
    if (audio) {
      std::string error;
      if (!audio->finish(&error)) {
        std::fprintf(stderr, "mokurin-replay: %s\n", error.c_str());
        failed = true;
      }
    }
  }
};

// Reads the command line into o; returns the exit code when the program is to end here, or -1.
int parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    if (a == "--raster") {
      o->raster = true;
    } else if (a == "--frames" || a == "--seed" || a == "--keys" || a == "--trace" || a == "--shot" || a == "--audio" ||
               a == "--dir") {
      const char* v = value();
      if (!v) return usage_error(a + " needs a value");
      if (a == "--frames") {
        if (!parse_long(v, 0, 100'000'000, &n)) return usage_error("--frames takes a number from 0 to 100000000");
        o->frames = static_cast<long>(n);
      } else if (a == "--seed") {
        if (!parse_long(v, 0, 0xFFFFFFFFll, &n)) return usage_error("--seed takes a number from 0 to 4294967295");
        o->seed = n;
      } else if (a == "--keys") {
        o->keys = v;
      } else if (a == "--trace") {
        o->trace = v;
      } else if (a == "--audio") {
        o->audio = v;
      } else if (a == "--dir") {
        o->dir = v;
      } else {
        const char* colon = std::strchr(v, ':');
        if (!colon || !parse_long(std::string(v, colon).c_str(), 1, 100'000'000, &n) || !colon[1])
          return usage_error("--shot takes FRAME:FILE.png");
        o->shots.emplace(static_cast<int>(n), colon + 1);
      }
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else {
      return usage_error("unknown option " + a);
    }
  }
  if (o->frames < 0) return usage_error("--frames is required");
  for (const auto& shot : o->shots)
    if (shot.first > o->frames)
      return usage_error("--shot " + std::to_string(shot.first) + " is past the last frame (--frames " +
                         std::to_string(o->frames) + ")");
  if (o->audio == "-") return usage_error("--audio needs a file: a WAV file's sizes are written at its end");
  constexpr unsigned long long kBytesPerFrame = audio::kMixFramesPerFrame * audio::kMixChannels * 2;
  if (!o->audio.empty() &&
      static_cast<unsigned long long>(o->frames) * kBytesPerFrame > formats::WavStream::kMaxDataBytes)
    return usage_error("--audio holds at most " + std::to_string(formats::WavStream::kMaxDataBytes / kBytesPerFrame) +
                       " frames (a WAV file's 4 GiB)");
  return -1;
}

// Opens every output, or holds its folder, before --dir is entered; returns an exit code on failure, or -1.
int open_outputs(const Options& o, std::FILE** trace, std::unique_ptr<formats::WavStream>* audio) {
  g_start_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_start_dir < 0 && !o.dir.empty()) {
    std::fprintf(stderr, "mokurin-replay: cannot hold the current folder: %s\n", errno_text().c_str());
    return 2;
  }
  if (o.trace == "-") {
    *trace = stdout;
  } else if (!o.trace.empty()) {
    *trace = create_output(o.trace);
    if (!*trace) {
      std::fprintf(stderr, "mokurin-replay: cannot write %s: %s\n", o.trace.c_str(), errno_text().c_str());
      return 2;
    }
  }
  if (!o.audio.empty()) {
    std::FILE* f = create_output(o.audio);
    if (!f) {
      std::fprintf(stderr, "mokurin-replay: cannot write %s: %s\n", o.audio.c_str(), errno_text().c_str());
      return 2;
    }
    *audio = std::make_unique<formats::WavStream>(f, o.audio, kMixFormat);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned closed = std_streams::guard();  // before the outputs are opened
  Options o;
  if (int code = parse_options(argc, argv, &o); code >= 0) return code;
  if (o.trace == "-" && (closed & (1u << STDOUT_FILENO))) {
    std::fprintf(stderr, "mokurin-replay: cannot write the trace to standard output: it is closed\n");
    return 2;
  }

  replay::KeyScript script;
  if (!o.keys.empty()) {
    std::string error;
    if (!replay::load_key_script(o.keys, &script, &error)) {
      std::fprintf(stderr, "mokurin-replay: %s\n", error.c_str());
      return 2;
    }
  }
  Run run{o, script, nullptr, nullptr};
  if (int code = open_outputs(o, &run.trace, &run.audio); code >= 0) return code;
  if (!o.dir.empty() && chdir(o.dir.c_str()) != 0) {
    std::fprintf(stderr, "mokurin-replay: cannot enter %s\n", o.dir.c_str());
    return 2;
  }

  replay::start(script, o.seed);
  backend::headless::set_raster(o.raster || o.shots.count(1));
  backend::headless::on_present([&](int frame) { run.frame_presented(frame); });
  if (o.frames == 0) backend::headless::request_close();

  int code = WinMain(nullptr, nullptr, nullptr, 1);

  run.finish();
  run.check_outputs_made();
  if (objects::live_count() != 0)
    std::fprintf(stderr, "mokurin-replay: %d platform objects still alive at exit\n", objects::live_count());
  return run.failed ? 1 : code;
}
