/*
 * Builds test input files byte by byte: fresh temporary folders, little-endian integer strings,
 * RIFF chunks, and images written through the format writers. chunk and riff compose, so a whole
 * WAV file or a deliberately broken one is a string of riff, chunk, le16 and le32 pieces.
 * make_data_dir fills a data folder with every file the game loads. It links the generated assets
 * when the build has them, and otherwise draws patterned textures and square-wave sounds.
 */
#include "tests/testkit/fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/data_files.h"
#include "tools/formats/bmp_write.h"
#include "tools/formats/png_write.h"

namespace testkit {

std::string temp_dir() {
  // mkdtemp replaces the trailing six X characters in place, so the string's buffer must be
  // writable and end in exactly those characters; every call yields a new, empty folder.
  std::string base = std::filesystem::temp_directory_path().string() + "/mokurin-test-XXXXXX";
  if (!::mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
  return base;
}

void write_file(const std::string& path, const std::string& bytes) {
  // Parent folders are created first, so a path such as dir/Data/se01.wav works in a fresh folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked only after the write, so a file that could not be opened and a
  // write that failed both end in the same exception.
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Low byte first: le16(0x1234) gives the bytes 0x34, 0x12, and le32 is the low half's le16
// followed by the high half's.
std::string le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) {
  return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16));
}

void write_bmp24(const std::string& path, int w, int h, const std::vector<std::uint32_t>& pixels) {
  write_file(path, formats::bmp24_bytes(pixels.data(), w, h));
}

void write_png(const std::string& path, int w, int h, const std::vector<std::uint32_t>& pixels) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string error;
  if (!formats::write_png(path, pixels.data(), w, h, true, &error)) throw std::runtime_error(error);
}

// The size field counts only the body, and an odd body gets one zero pad byte: a 7-byte body makes
// 8 + 7 + 1 = 16 bytes with 7 in the size field.
std::string chunk(const char id[4], const std::string& body) {
  std::string c(id, 4);
  c += le32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

// The RIFF size field therefore counts the 4-byte form type plus the body, including any pad bytes
// inside it.
std::string riff(const char form[4], const std::string& body) { return chunk("RIFF", std::string(form, 4) + body); }

namespace {
std::vector<std::uint32_t> pattern(int w, int h, std::uint32_t seed) {
  // Pixels are fully opaque; red rises with x, green with y, and blue depends on the seed alone,
  // so textures made with different seeds differ everywhere.
  std::vector<std::uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] = 0xFF000000u | ((static_cast<std::uint32_t>(x) * 3u + seed) & 0xFFu) << 16 |
                                           ((static_cast<std::uint32_t>(y) * 5u + seed) & 0xFFu) << 8 |
                                           ((seed * 7u) & 0xFFu);
  return px;
}

std::string tone(int samples) {
  std::string d;
  // A square wave with a period of 50 samples, 25 at +3000 and 25 at -3000; the negative value is
  // cast to its 16-bit two's complement before being written little-endian.
  for (int i = 0; i < samples; ++i) d += le16(static_cast<std::uint16_t>((i % 50 < 25) ? 3000 : -3000));
  return d;
}
}  // namespace

void make_data_dir(const std::string& dir) {
  const std::string data = dir + "/data";
#ifdef MOKURIN_GENERATED_DATA
  // The generated folder counts as present only when it holds the UI atlas; it is then linked as a
  // whole instead of copied.
  if (std::filesystem::exists(std::string(MOKURIN_GENERATED_DATA) + "/" +
                              std::string(data_files::in_folder(data_files::kUiAtlas)))) {
    std::filesystem::create_directories(dir);
    std::filesystem::create_directory_symlink(MOKURIN_GENERATED_DATA, data);
    return;
  }
#endif
  auto path = [&](const char* name) { return data + "/" + std::string(data_files::in_folder(name)); };
  write_png(path(data_files::kQuestionAtlas), 256, 256, pattern(256, 256, 10));
  write_png(path(data_files::kAnswerAtlas), 256, 256, pattern(256, 256, 90));
  write_bmp24(path(data_files::kUiAtlas), 1024, 1024, pattern(1024, 1024, 170));
  write_png(path(data_files::kBackground), 64, 64, pattern(64, 64, 200));
  WavSpec mono;
  for (const char* n : data_files::kSounds)
    write_file(path(n), wav_bytes(mono, tone(n == data_files::kMusic ? 22050 : 4410)));
}

}  // namespace testkit
