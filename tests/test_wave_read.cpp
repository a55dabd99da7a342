// The WAV reader over our multimedia file layer: well-formed and broken files, and reading the
// sample data in pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/wave_read.h"
#include "tests/testkit/fixtures.h"

using testkit::chunk;
using testkit::le16;
using testkit::le32;
using testkit::riff;

namespace {

// The 16 bytes every "fmt " chunk starts with.
std::string fmt16(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}
const std::string kPcm = fmt16(1, 1, 22050, 16);
const std::string kSamples = "0123456789abcdef";

std::string write_temp(const std::string& bytes) {
  const std::string path = testkit::temp_dir() + "/sound.wav";
  testkit::write_file(path, bytes);
  return path;
}

std::string read_all(CWaveSoundRead& r) {
  std::string out(r.dataChunk.cksize, '\0');
  UINT got = 0;
  EXPECT_EQ(r.Read(static_cast<UINT>(out.size()), reinterpret_cast<BYTE*>(out.data()), &got), S_OK);
  out.resize(got);
  return out;
}

struct Bad {
  const char* what;
  std::string bytes;
  bool format_kept;  // the failure came after the format was read
};

}  // namespace

TEST(WaveRead, BrokenFilesFailToOpenAndLeaveTheReaderSafe) {
  const std::string data = chunk("data", kSamples);
  const std::vector<Bad> cases = {
      {"empty file", "", false},
      {"not RIFF", "RIFX" + le32(4) + "WAVE", false},
      {"form type not WAVE", riff("AVI ", chunk("fmt ", kPcm) + data), false},
      {"no fmt chunk", riff("WAVE", data), false},
      {"fmt shorter than 16", riff("WAVE", chunk("fmt ", kPcm.substr(0, 14)) + data), false},
      {"fmt cut off by the end of file", "RIFF" + le32(100) + "WAVE" + "fmt " + le32(16) + kPcm.substr(0, 10), false},
      {"non-PCM without its extra count", riff("WAVE", chunk("fmt ", fmt16(2, 1, 22050, 4))), false},
      {"non-PCM extra bytes cut off",
       "RIFF" + le32(100) + "WAVE" + "fmt " + le32(28) + fmt16(2, 1, 22050, 4) + le16(10) + "abcd", false},
      {"fmt claiming 4 GiB", riff("WAVE", "fmt " + le32(0xFFFFFFF0u) + kPcm + data), false},
      {"chunk of 4 GiB before fmt", riff("WAVE", "junk" + le32(0xFFFFFFFFu) + chunk("fmt ", kPcm) + data), false},
      {"RIFF too short to hold fmt", "RIFF" + le32(4) + "WAVE" + chunk("fmt ", kPcm) + data, false},
      {"no data chunk", riff("WAVE", chunk("fmt ", kPcm)), true},
      {"data chunk outside the RIFF chunk", "RIFF" + le32(28) + "WAVE" + chunk("fmt ", kPcm) + data, true},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveSoundRead r;
    EXPECT_EQ(r.Open(write_temp(c.bytes).c_str()), E_FAIL);
    EXPECT_EQ(r.waveFormat != nullptr, c.format_kept);
    EXPECT_EQ(r.fileHandle != nullptr, c.format_kept);  // a file that failed to parse is closed
  }  // the destructor closes and frees whatever is held (the sanitizer build checks for leaks)
  CWaveSoundRead missing;
  EXPECT_EQ(missing.Open("/no/such/dir/sound.wav"), E_FAIL);
  EXPECT_EQ(missing.fileHandle, nullptr);
}

TEST(WaveRead, FormatRecordsAndChunkOrders) {
  struct Good {
    const char* what;
    std::string bytes;
    std::uint16_t tag;
    std::uint16_t extra_count;
    std::string extra;
  };
  const std::string data = chunk("data", kSamples);
  const std::string odd_list = chunk("LIST", "INFOabc");  // odd size: a pad byte follows
  const std::vector<Good> cases = {
      {"plain PCM", testkit::wav_bytes({}, kSamples), 1, 0, ""},
      {"PCM with 18-byte fmt", riff("WAVE", chunk("fmt ", kPcm + le16(7)) + data), 1, 0, ""},
      {"non-PCM with extra bytes", riff("WAVE", chunk("fmt ", fmt16(2, 1, 22050, 4) + le16(4) + "wxyz") + data), 2, 4,
       "wxyz"},
      {"non-PCM with count 0", riff("WAVE", chunk("fmt ", fmt16(2, 1, 22050, 4) + le16(0)) + data), 2, 0, ""},
      {"data before fmt", riff("WAVE", data + chunk("fmt ", kPcm)), 1, 0, ""},
      {"fmt after other chunks", riff("WAVE", odd_list + chunk("fact", le32(8)) + chunk("fmt ", kPcm) + data), 1, 0,
       ""},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.what);
    CWaveSoundRead r;
    ASSERT_EQ(r.Open(write_temp(c.bytes).c_str()), S_OK);
    ASSERT_NE(r.waveFormat, nullptr);
    EXPECT_EQ(+r.waveFormat->wFormatTag, c.tag);
    EXPECT_EQ(+r.waveFormat->nChannels, 1);
    EXPECT_EQ(+r.waveFormat->nSamplesPerSec, 22050u);
    EXPECT_EQ(+r.waveFormat->cbSize, c.extra_count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.waveFormat) + sizeof(WAVEFORMATEX), c.extra.size()), c.extra);
    EXPECT_EQ(r.dataChunk.cksize, kSamples.size());
    EXPECT_EQ(read_all(r), kSamples);
  }
}

TEST(WaveRead, FileNamesAreResolvedWithBackslashesAndWithoutRegardToCase) {
  const std::string d = testkit::temp_dir();
  testkit::write_file(d + "/Data/se01.wav", testkit::wav_bytes({}, kSamples));
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(d.c_str()), 0);
  CWaveSoundRead r;
  EXPECT_EQ(r.Open("data\\SE01.WAV"), S_OK);
  ASSERT_EQ(chdir(old), 0);
}

TEST(WaveRead, ReadsAreClampedToWhatRemainsAndResetStartsAgain) {
  // Longer than the file layer's read buffer, so the copy refills it several times.
  std::string samples(20000, '\0');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7 + i / 256);
  CWaveSoundRead r;
  ASSERT_EQ(r.Open(write_temp(testkit::wav_bytes({}, samples)).c_str()), S_OK);

  std::vector<BYTE> out(30000, 0xEE);
  UINT got = 99;
  ASSERT_EQ(r.Read(12345, out.data(), &got), S_OK);
  EXPECT_EQ(got, 12345u);
  EXPECT_EQ(r.dataChunk.cksize, 20000u - 12345u);
  ASSERT_EQ(r.Read(30000, out.data() + 12345, &got), S_OK);  // asks for more than remains
  EXPECT_EQ(got, 20000u - 12345u);
  EXPECT_EQ(r.dataChunk.cksize, 0u);
  EXPECT_EQ(std::memcmp(out.data(), samples.data(), samples.size()), 0);
  EXPECT_EQ(out[20000], 0xEE);  // nothing written past what was read

  ASSERT_EQ(r.Read(5, out.data(), &got), S_OK);  // nothing left: 0 bytes, success
  EXPECT_EQ(got, 0u);

  ASSERT_EQ(r.Reset(), S_OK);
  EXPECT_EQ(r.dataChunk.cksize, 20000u);
  ASSERT_EQ(r.Read(4, out.data(), &got), S_OK);
  EXPECT_EQ(std::memcmp(out.data(), samples.data(), 4), 0);
}

TEST(WaveRead, DataChunkLongerThanTheFileCopiesWhatIsThereThenFails) {
  const std::string held = "forty bytes of the hundred declared ....";
  const std::string body = "WAVE" + chunk("fmt ", kPcm) + "data" + le32(100);
  const std::string bytes = "RIFF" + le32(static_cast<std::uint32_t>(body.size()) + 100) + body + held;
  CWaveSoundRead r;
  ASSERT_EQ(r.Open(write_temp(bytes).c_str()), S_OK);
  EXPECT_EQ(r.dataChunk.cksize, 100u);
  std::vector<BYTE> out(100, 0);
  UINT got = 77;
  EXPECT_EQ(r.Read(100, out.data(), &got), E_FAIL);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(held.size())), held);
  EXPECT_EQ(r.dataChunk.cksize, 0u);  // lowered before the copy
}

TEST(WaveRead, ReadWithoutAnOpenFileFails) {
  CWaveSoundRead r;
  BYTE b[4];
  UINT got = 5;
  EXPECT_EQ(r.Read(4, b, &got), E_FAIL);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(r.Reset(), E_FAIL);
}
