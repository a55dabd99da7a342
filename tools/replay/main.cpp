// mokurin-replay: the real game with the headless backend, driven by a key script, writing a
// trace of every frame, screenshots and the mixed audio.
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/winmain.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "gfx/device.h"
#include "platform/backend.h"
#include "platform/unknown.h"
#include "platform/win32_hooks.h"
#include "tools/formats/png_write.h"
#include "tools/formats/wav_write.h"
#include "tools/replay/key_script.h"
#include "tools/replay/trace.h"

namespace {

// The mix as the game's sound device plays it.
constexpr formats::WavFormat kMixFormat{1, audio::kMixChannels, audio::kMixRate, audio::kMixBits};

const char kUsage[] =
    "usage: mokurin-replay --frames N [--seed S] [--keys FILE] [--trace FILE|-] [--shot F:FILE.png]...\n"
    "                      [--audio FILE.wav] [--dir DIR] [--raster]\n";

struct Options {
  long frames = -1;
  long long seed = 1;
  std::string keys, trace, audio, dir;
  std::map<int, std::string> shots;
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

std::vector<replay::CueRecord> g_cues;
void on_cue(Cue cue, int voice) { g_cues.push_back({cue, voice}); }

void apply_keys(const replay::KeyScript& script, int frame) {
  auto it = script.find(frame);
  if (it == script.end()) return;
  for (const replay::KeyEvent& e : it->second) backend::hl::set_key(e.vk, e.down);
}

// What the runner does after each presented frame, and the outputs it keeps for the end.
struct Run {
  const Options& o;
  const replay::KeyScript& script;
  std::FILE* trace;
  std::vector<std::int16_t> audio{};
  int quits_seen = 0;
  std::string line{};
  bool failed = false;

  void frame_presented(int frame) {
    sound::mix_headless_frame(o.audio.empty() ? nullptr : &audio);
    int quits = win::quit_requests();
    if (trace) {
      line.clear();
      replay::write_trace_line(frame, g_cues, quits != quits_seen, &line);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), trace);
    }
    quits_seen = quits;
    g_cues.clear();
    if (auto shot = o.shots.find(frame); shot != o.shots.end() && lpD3DDevice) {
      std::string error;
      if (!formats::write_png(shot->second, lpD3DDevice->back_buffer().data(), gfx::kBackWidth, gfx::kBackHeight, false,
                              &error)) {
        std::fprintf(stderr, "mokurin-replay: %s\n", error.c_str());
        failed = true;
      }
    }
    backend::hl::set_raster(o.raster || o.shots.count(frame + 1));
    if (frame >= o.frames) backend::hl::request_close();
    apply_keys(script, frame + 1);
  }

  void write_audio() {
    if (o.audio.empty()) return;
    std::string error;
    static_assert(std::endian::native == std::endian::little, "the samples are written as they lie in memory");
    const std::string_view bytes(reinterpret_cast<const char*>(audio.data()), audio.size() * sizeof(std::int16_t));
    if (!formats::write_wav(o.audio, kMixFormat, bytes, &error)) {
      std::fprintf(stderr, "mokurin-replay: %s\n", error.c_str());
      failed = true;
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
        o->shots[static_cast<int>(n)] = colon + 1;
      }
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      return usage_error("unknown option " + a);
    }
  }
  if (o->frames < 0) return usage_error("--frames is required");
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int code = parse_options(argc, argv, &o); code >= 0) return code;

  replay::KeyScript script;
  if (!o.keys.empty()) {
    std::string error;
    if (!replay::load_key_script(o.keys, &script, &error)) {
      std::fprintf(stderr, "mokurin-replay: %s\n", error.c_str());
      return 2;
    }
  }
  std::FILE* trace = nullptr;
  if (o.trace == "-") {
    trace = stdout;
  } else if (!o.trace.empty()) {
    trace = std::fopen(o.trace.c_str(), "w");
    if (!trace) {
      std::fprintf(stderr, "mokurin-replay: cannot write %s\n", o.trace.c_str());
      return 2;
    }
  }
  // Output paths are taken relative to where the runner was started, not to --dir.
  auto absolute = [](std::string& p) {
    if (p.empty() || p[0] == '/') return;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
  };
  absolute(o.audio);
  for (auto& shot : o.shots) absolute(shot.second);
  if (!o.dir.empty() && chdir(o.dir.c_str()) != 0) {
    std::fprintf(stderr, "mokurin-replay: cannot enter %s\n", o.dir.c_str());
    return 2;
  }

  backend::select(backend::Kind::headless);
  backend::hl::set_clock(o.seed);
  backend::hl::set_raster(o.raster || o.shots.count(1));
  g_cues.reserve(16);
  sound::set_cue_listener(on_cue);
  Run run{o, script, trace};
  apply_keys(script, 1);
  backend::hl::on_present([&](int frame) { run.frame_presented(frame); });
  if (o.frames == 0) backend::hl::request_close();

  int code = WinMain(nullptr, nullptr, nullptr, 1);

  if (trace && trace != stdout) std::fclose(trace);
  if (trace == stdout) std::fflush(stdout);
  run.write_audio();
  if (objects::live_count() != 0)
    std::fprintf(stderr, "mokurin-replay: %d platform objects still alive at exit\n", objects::live_count());
  return run.failed ? 1 : code;
}
