// Every asset file broken in turn (missing, empty, cut short, another kind of file) and files that
// claim far more than they hold: the game either runs, silent where a sound is broken, or stops
// with its message naming the picture; it always exits with code 0 and its memory stays bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/testkit/fixtures.h"
#include "tests/testkit/replay_run.h"

namespace {

using testkit::le32;

// --- running the replay runner with its peak memory ------------------------------------------

struct Child {
  int exit_code = -1;  // 128 + signal when killed
  long peak_rss_kb = 0;
  bool timed_out = false;
  std::string err;
  std::vector<nlohmann::json> frames;
};

Child RunReplay(const std::string& dir, int frames, const std::string& keys) {
  const std::string work = testkit::temp_dir();
  testkit::write_file(work + "/keys.txt", keys);
  const std::string trace = work + "/trace.jsonl", err = work + "/stderr.txt";
  Child c;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(err.c_str(), "w", stderr)) _exit(126);
    const std::string n = std::to_string(frames), k = work + "/keys.txt";
    execl(MOKURIN_REPLAY, MOKURIN_REPLAY, "--frames", n.c_str(), "--dir", dir.c_str(), "--keys", k.c_str(), "--trace",
          trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return c;
  int status = 0;
  rusage ru{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    const pid_t got = wait4(pid, &status, WNOHANG, &ru);
    if (got == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      c.timed_out = true;
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &ru);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  c.peak_rss_kb = ru.ru_maxrss;
  c.err = testkit::read_file(err);
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) c.frames.push_back(nlohmann::json::parse(line));
  return c;
}

// Right and Left on the menu, Enter to start, the countdown's ticks and go, one answer.
constexpr int kFrames = 280;
const char kKeys[] =
    "5 Right down\n7 Right up\n9 Left down\n11 Left up\n14 Enter down\n16 Enter up\n260 1 down\n262 1 up\n";
const std::map<std::string, std::vector<std::string>> kCuesOf = {
    {"SE01.WAV", {"menu"}},  {"SE02.WAV", {"confirm"}}, {"SE04.WAV", {"correct"}},
    {"SE05.WAV", {"wrong"}}, {"SE06.WAV", {"tick"}},    {"SE07.WAV", {"go"}},
    {"BGM.WAV", {}}};

// --- the broken files ------------------------------------------------------------------------

std::string GeneratedData() {
  static const std::string dir = [] {
    const std::string d = testkit::temp_dir();
    testkit::make_data_dir(d);
    return std::filesystem::canonical(d + "/data").string();
  }();
  return dir;
}
std::string Original(const std::string& name) { return testkit::read_file(GeneratedData() + "/" + name); }

std::string PngChunk(const char type[4], const std::string& body) {
  std::string typed = std::string(type, 4) + body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  return be32(static_cast<std::uint32_t>(body.size())) + typed + be32(static_cast<std::uint32_t>(crc));
}

// A well-formed PNG header (right checksums) claiming 100 000 x 100 000 RGBA pixels, followed
// by the compressed data of only its first rows.
std::string HugePng(bool interlaced) {
  constexpr std::uint32_t kSide = 100000;
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const std::string ihdr = be32(kSide) + be32(kSide) + std::string{8, 6, 0, 0, static_cast<char>(interlaced)};
  std::string rows(static_cast<std::size_t>(kSide * 4 + 1) * 16, '\0');
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), 9);
  packed.resize(packed_size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// A well-formed, complete PNG of 1 048 576 x 2048 RGBA pixels, all zero: 8 GiB of rows in 8 MB.
// Every row compresses alike after a full flush, so one row's bytes are repeated.
std::string WidePng() {
  constexpr std::uint32_t kW = 1u << 20, kH = 2048;
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  z_stream z{};
  deflateInit(&z, 9);
  const std::string row(std::size_t{kW} * 4 + 1, '\0');
  std::string block(deflateBound(&z, static_cast<uLong>(row.size())) + 64, '\0');
  auto pack = [&](int flush, std::string* out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(row.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, flush);
    out->assign(block.data(), block.size() - z.avail_out);
  };
  std::string first, again, end;
  pack(Z_FULL_FLUSH, &first);  // with the stream's header
  pack(Z_FULL_FLUSH, &again);
  pack(Z_FINISH, &end);
  deflateEnd(&z);
  // The checksum of all the rows: zeros leave its low half at 1.
  const unsigned long long total = static_cast<unsigned long long>(row.size()) * kH;
  end.replace(end.size() - 4, 4, be32(static_cast<std::uint32_t>((total % 65521) << 16 | 1)));
  std::string idat = first;
  for (std::uint32_t y = 1; y < kH; ++y) idat += again;
  idat += end;
  const std::string ihdr = be32(kW) + be32(kH) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// 84 bytes: an interlaced PNG claiming 8192 x 8192 with a few bytes of data.
std::string InterlacedClaim() {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const std::string rows(4000, '\0');
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), 9);
  packed.resize(packed_size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", be32(8192) + be32(8192) + std::string{8, 6, 0, 0, 1}) +
         PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// 120 bytes: a 4-bit run-length coded BMP claiming 5792 x 5792, whose runs end at once.
std::string RunLengthClaim() {
  std::string palette;
  for (int i = 0; i < 16; ++i)
    palette += std::string{static_cast<char>(i * 16), static_cast<char>(i * 16), static_cast<char>(i * 16), 0};
  return "BM" + le32(120) + le32(0) + le32(118) + le32(40) + le32(5792) + le32(5792) + testkit::le16(1) +
         testkit::le16(4) + le32(2) + le32(2) + le32(2835) + le32(2835) + le32(16) + le32(0) + palette +
         std::string("\0\1", 2);
}

std::string HugeBmp() {
  return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(100000) + le32(100000) + testkit::le16(1) +
         testkit::le16(24) + le32(0) + le32(0) + std::string(16, '\0') + std::string(4096, '\x7f');
}

// The file with its RIFF and "data" sizes set to 4 GiB - 1; the samples that are there stay.
std::string ClaimingFourGiB(const std::string& wav) {
  std::string w = wav;
  w.replace(4, 4, le32(0xFFFFFFFFu));
  std::size_t at = 12;
  while (at + 8 <= w.size()) {
    const std::uint32_t size = static_cast<std::uint8_t>(w[at + 4]) | static_cast<std::uint8_t>(w[at + 5]) << 8 |
                               static_cast<std::uint8_t>(w[at + 6]) << 16 |
                               static_cast<std::uint32_t>(static_cast<std::uint8_t>(w[at + 7])) << 24;
    if (w.compare(at, 4, "data") == 0) {
      w.replace(at + 4, 4, le32(0xFFFFFFFFu));
      return w;
    }
    at += 8 + size + (size & 1);
  }
  return w;
}

const char* const kPictures[] = {"Mokurin02.png", "Mokurin03.png", "data01.bmp", "Background.png"};
const char* const kSounds[] = {"BGM.WAV", "SE01.WAV", "SE02.WAV", "SE04.WAV", "SE05.WAV", "SE06.WAV", "SE07.WAV"};

enum class Outcome {
  runs,           // every frame runs, the file's cues sound
  runs_silent,    // every frame runs, the file's cues are silent
  stops_message,  // the message naming the picture, no frame runs
};

struct Fault {
  std::string name;  // for the test's name
  std::string file;
  std::string what;
  std::string (*make)(const std::string& file);  // the bytes; null: the file is missing
  Outcome outcome;
  std::string says;  // in standard error
};

// Test names and listings show the case, not the bytes of the record.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.file << ": " << f.what; }

std::string Empty(const std::string&) { return ""; }
std::string CutInHeader(const std::string& f) { return Original(f).substr(0, 20); }
std::string CutInHalf(const std::string& f) {
  const std::string o = Original(f);
  return o.substr(0, o.size() / 2);
}
std::string SoundInstead(const std::string&) { return Original("SE01.WAV"); }
std::string PictureInstead(const std::string&) { return Original("Background.png"); }
// Stand-ins for files that are not files: DataWith makes a FIFO or a folder in their place.
std::string Fifo(const std::string&) { return ""; }
std::string Folder(const std::string&) { return ""; }

std::vector<Fault> Faults() {
  std::vector<Fault> out;
  auto id = [](std::string s) {
    std::string r;
    for (char ch : s)
      if (std::isalnum(static_cast<unsigned char>(ch))) r += ch;
    return r;
  };
  for (const char* p : kPictures) {
    const std::string shown = std::string("data/") + p;
    out.push_back({id(p) + "Missing", p, "missing", nullptr, Outcome::stops_message, shown});
    out.push_back({id(p) + "Empty", p, "empty", Empty, Outcome::stops_message, shown});
    out.push_back({id(p) + "CutInHeader", p, "cut off in its header", CutInHeader, Outcome::stops_message, shown});
    out.push_back({id(p) + "CutInHalf", p, "cut off half way", CutInHalf, Outcome::stops_message, shown});
    out.push_back({id(p) + "SoundInstead", p, "a WAV file instead", SoundInstead, Outcome::stops_message, shown});
  }
  for (const char* s : kSounds) {
    const std::string shown = std::string("data\\") + s;
    out.push_back({id(s) + "Missing", s, "missing", nullptr, Outcome::runs_silent, shown + " is missing"});
    out.push_back({id(s) + "Empty", s, "empty", Empty, Outcome::runs_silent, shown + " is not a WAV file"});
    out.push_back({id(s) + "CutInHeader", s, "cut off in its header", CutInHeader, Outcome::runs_silent,
                   shown + " is not a WAV"});
    out.push_back({id(s) + "CutInHalf", s, "cut off half way", CutInHalf, Outcome::runs, shown + " declares"});
    out.push_back(
        {id(s) + "PictureInstead", s, "a PNG file instead", PictureInstead, Outcome::runs_silent, shown + " is not"});
  }
  out.push_back({"Mokurin02pngClaims100000Square", "Mokurin02.png", "PNG claiming 100000 x 100000",
                 [](const std::string&) { return HugePng(false); }, Outcome::stops_message, "data/Mokurin02.png"});
  out.push_back({"BackgroundpngInterlacedClaims100000Square", "Background.png",
                 "interlaced PNG claiming 100000 x 100000", [](const std::string&) { return HugePng(true); },
                 Outcome::stops_message, "too large"});
  out.push_back({"data01bmpClaims100000Square", "data01.bmp", "BMP claiming 100000 x 100000",
                 [](const std::string&) { return HugeBmp(); }, Outcome::stops_message, "data/data01.bmp"});
  out.push_back({"BackgroundpngInterlacedClaims8192SquareIn84Bytes", "Background.png",
                 "interlaced PNG of 84 bytes claiming 8192 x 8192",
                 [](const std::string&) { return InterlacedClaim(); }, Outcome::stops_message, "data/Background.png"});
  out.push_back({"data01bmpRunLengthClaims5792SquareIn120Bytes", "data01.bmp",
                 "4-bit run-length BMP of 120 bytes claiming 5792 x 5792",
                 [](const std::string&) { return RunLengthClaim(); }, Outcome::runs, ""});
  out.push_back({"Mokurin02pngValid1048576By2048", "Mokurin02.png", "valid 8 MB PNG of 1048576 x 2048",
                 [](const std::string&) { return WidePng(); }, Outcome::stops_message, "too large"});
  out.push_back({"Mokurin02pngIsAFifo", "Mokurin02.png", "a FIFO", Fifo, Outcome::stops_message, "a FIFO"});
  out.push_back({"Mokurin03pngIsAFolder", "Mokurin03.png", "a folder", Folder, Outcome::stops_message, "a folder"});
  out.push_back({"SE01WAVIsAFifo", "SE01.WAV", "a FIFO", Fifo, Outcome::runs_silent, "data\\SE01.WAV"});
  out.push_back({"data01bmpIsAPng", "data01.bmp", "a PNG picture under the BMP's name",
                 [](const std::string&) { return Original("Background.png"); }, Outcome::runs, ""});
  out.push_back({"SE06WAVDataClaims4GiB", "SE06.WAV", "data chunk claiming 4 GiB",
                 [](const std::string& f) { return ClaimingFourGiB(Original(f)); }, Outcome::runs,
                 "declares 4294967295 bytes"});
  out.push_back({"BGMWAVDataClaims4GiB", "BGM.WAV", "data chunk claiming 4 GiB",
                 [](const std::string& f) { return ClaimingFourGiB(Original(f)); }, Outcome::runs,
                 "declares 4294967295 bytes"});
  return out;
}

// A data folder of links to the generated files, with the one file broken.
std::string DataWith(const Fault& f) {
  const std::string dir = testkit::temp_dir();
  std::filesystem::create_directories(dir + "/data");
  for (const auto& e : std::filesystem::directory_iterator(GeneratedData())) {
    const std::string name = e.path().filename().string();
    if (name != f.file) std::filesystem::create_symlink(e.path(), dir + "/data/" + name);
  }
  const std::string path = dir + "/data/" + f.file;
  if (f.make == Fifo) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  } else if (f.make == Folder) {
    std::filesystem::create_directory(path);
  } else if (f.make) {
    testkit::write_file(path, f.make(f.file));
  }
  return dir;
}

// The whole game with all its files takes well under this (about 64 MB, some 300 MB under the
// address sanitizer, whose shadow memory and quarantine count too); a broken file must not take
// more. What the claims above would cost if believed is some 40 GB; a picture costs at most its
// texture (16 MB for the largest) whatever it claims.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryCapKb = 1024 * 1024;
#else
constexpr long kMemoryCapKb = 128 * 1024;
#endif

class BrokenFile : public ::testing::TestWithParam<Fault> {};

// Stopped by its message, the game draws no frame: the runner says its trace was not written and
// ends with code 1 (the game itself ended through its release).
TEST_P(BrokenFile, RunsOrStopsWithItsMessageAndNeverAborts) {
  const Fault& f = GetParam();
  SCOPED_TRACE(f.file + ": " + f.what);
  const Child c = RunReplay(DataWith(f), kFrames, kKeys);
  ASSERT_FALSE(c.timed_out);
  EXPECT_EQ(c.exit_code, f.outcome == Outcome::stops_message ? 1 : 0) << c.err;
  EXPECT_LT(c.peak_rss_kb, kMemoryCapKb);
  EXPECT_EQ(c.err.find("still alive"), std::string::npos) << c.err;
  if (!f.says.empty()) {
    EXPECT_NE(c.err.find(f.says), std::string::npos) << c.err;
  }
  std::printf("fault %s, %s: exit %d, %zu frames, peak %ld kB; says: %s\n", f.file.c_str(), f.what.c_str(), c.exit_code,
              c.frames.size(), c.peak_rss_kb, c.err.empty() ? "nothing" : c.err.substr(0, c.err.find('\n')).c_str());
  if (f.outcome == Outcome::stops_message) {
    EXPECT_TRUE(c.frames.empty());
    EXPECT_NE(c.err.find("ERROR: "), std::string::npos) << c.err;
    EXPECT_NE(c.err.find("not written: the game never drew a frame"), std::string::npos) << c.err;
    return;
  }
  ASSERT_EQ(c.frames.size(), static_cast<std::size_t>(kFrames)) << c.err;
  EXPECT_EQ(c.err.find("ERROR"), std::string::npos) << c.err;
  // The broken file's cues are silent (voice -1) or sound as usual; every other cue sounds.
  std::map<std::string, int> heard;
  for (const auto& frame : c.frames)
    for (const auto& cue : frame["cues"]) {
      const std::string name = cue["cue"];
      const int voice = cue["voice"];
      const auto mine = kCuesOf.find(f.file);
      const bool broken =
          mine != kCuesOf.end() && std::find(mine->second.begin(), mine->second.end(), name) != mine->second.end();
      const bool silent = broken && f.outcome == Outcome::runs_silent;
      EXPECT_EQ(voice == -1, silent) << name << " in frame " << frame["frame"];
      ++heard[name];
    }
  for (const char* cue : {"menu", "confirm", "tick", "go"}) EXPECT_GT(heard[cue], 0) << cue;
  EXPECT_EQ(heard["correct"] + heard["wrong"], 1);
  EXPECT_TRUE(c.frames.back()["Game_Now_Flg"]);
}

INSTANTIATE_TEST_SUITE_P(EveryAsset, BrokenFile, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault>& i) { return i.param.name; });

// The same game with every file in place, for comparison of its memory.
TEST(AllFiles, RunWithinTheSameMemory) {
  const Child c = RunReplay(DataWith({"", "", "", nullptr, Outcome::runs, ""}), kFrames, kKeys);
  EXPECT_EQ(c.exit_code, 0) << c.err;
  EXPECT_EQ(c.frames.size(), static_cast<std::size_t>(kFrames));
  EXPECT_LT(c.peak_rss_kb, kMemoryCapKb);
  std::printf("all files: peak %ld kB\n", c.peak_rss_kb);
}

// Little memory: under an address-space limit the loading of a picture or a sound fails part way.
// A file the game cannot get the memory for is reported like an unreadable one, by its name,
// and nothing aborts; a message about the sound budget is only given when the budget is the
// reason. The limits step from where nothing loads to where everything does.
TEST(LittleMemory, AFileThatCannotBeHeldIsNamedAndNothingAborts) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit here";
#else
  const std::string data = DataWith({"", "", "", nullptr, Outcome::runs, ""});
  int short_of_memory = 0;
  for (int kb = 30000; kb <= 210000; kb += 20000) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    std::string err;
    const int code = testkit::run_command("(ulimit -v " + std::to_string(kb) + " && exec " + MOKURIN_REPLAY +
                                              " --frames 30 --dir '" + data + "' --trace /dev/null)",
                                          &err);
    EXPECT_TRUE(code == 0 || code == 1) << "exit " << code << ":\n" << err;
    EXPECT_EQ(err.find("terminate called"), std::string::npos) << err;
    if (err.find("not enough memory to load it") != std::string::npos) ++short_of_memory;
    if (code == 1) {
      EXPECT_NE(err.find("not enough memory to load it"), std::string::npos) << err;
    }
    // "needs A MiB of sound memory, more than the B MiB left": A is more than B.
    for (auto at = err.find(" needs "); at != std::string::npos; at = err.find(" needs ", at + 1)) {
      double need = 0, left = 0;
      ASSERT_EQ(
          std::sscanf(err.c_str() + at, " needs %lf MiB of sound memory, more than the %lf MiB left", &need, &left), 2)
          << err.substr(at, 120);
      EXPECT_GT(need, left) << err.substr(at, 120);
    }
  }
  EXPECT_GT(short_of_memory, 0) << "no limit was tight enough to test anything";
#endif
}

}  // namespace
