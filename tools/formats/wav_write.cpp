/*
 * Writes WAV files with the canonical 44-byte header: "RIFF", its size, "WAVE", a 16-byte fmt
 * chunk and the data chunk's header. wav_bytes and write_wav do this for a sound held wholly in
 * memory. WavStream first writes the header with a data size of zero, then appends 16-bit samples
 * low byte first. Its finish seeks back and rewrites the header with the final size. Errors and
 * the too-long state stick in error_ and too_long_, and they are reported only once, by finish.
 */
#include "tools/formats/wav_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/formats/file_write.h"

namespace formats {
std::string wav_header(const WavFormat& f, std::uint32_t data_bytes) {
  // Bytes per sample frame: 2 channels of 16 bits give 4, so at 44100 Hz the byte rate written
  // below is 176400.
  const auto align = static_cast<std::uint16_t>(f.channels * f.bits / 8);
  std::string b;
  b += "RIFF";
  // The RIFF size counts everything after its own field, including a pad byte when the data is
  // odd: 1001 data bytes give 4 + 24 + 8 + 1001 + 1 = 1038.
  put32(b, 4 + (8 + 16) + (8 + data_bytes + (data_bytes & 1)));
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, f.format_tag);
  put16(b, f.channels);
  put32(b, f.rate);
  put32(b, f.rate * align);
  put16(b, align);
  put16(b, f.bits);
  b += "data";
  put32(b, data_bytes);
  return b;
}

std::string wav_bytes(const WavFormat& f, std::string_view data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  std::string b = wav_header(f, size);
  b.reserve(b.size() + data.size() + 1);
  b += data;
  // The pad byte keeps the chunk at an even length, while the data size field keeps the unpadded
  // count.
  if (size & 1) b += '\0';
  return b;
}

bool write_wav(const std::string& path, const WavFormat& format, std::string_view data, std::string* error) {
  return write_file(path, wav_bytes(format, data), error);
}

WavStream::WavStream(std::FILE* f, std::string name, const WavFormat& format)
    : f_(f), name_(std::move(name)), format_(format) {
  // A header with zero data bytes reserves the first 44 bytes, so the samples start after it;
  // finish overwrites it with the real size.
  const std::string h = wav_header(format_, 0);
  if (std::fwrite(h.data(), 1, h.size(), f_) != h.size()) error_ = errno;
}

WavStream::~WavStream() {
  if (f_) std::fclose(f_);
}

void WavStream::append(const std::int16_t* samples, std::size_t count) {
  if (error_ || too_long_) return;
  // A chunk that would pass kMaxDataBytes is dropped whole and marks the stream too long, and
  // every later append then does nothing.
  if (data_bytes_ + count * 2 > kMaxDataBytes) {
    too_long_ = true;
    return;
  }
  // Samples are written through a 4096-byte buffer, 2048 at a time, low byte first whatever the
  // host's byte order.
  unsigned char buf[4096];
  std::size_t done = 0;
  while (done < count) {
    const std::size_t n = std::min(count - done, sizeof buf / 2);
    for (std::size_t i = 0; i < n; ++i) {
      // The cast keeps the two's-complement bits: -2 becomes 0xFFFE and is written as FE FF.
      const auto v = static_cast<std::uint16_t>(samples[done + i]);
      buf[2 * i] = static_cast<unsigned char>(v & 0xFF);
      buf[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (std::fwrite(buf, 1, n * 2, f_) != n * 2) {
      error_ = errno;
      return;
    }
    done += n;
  }
  // The count grows only once the whole chunk is written, so a chunk that failed part way is never
  // counted.
  data_bytes_ += count * 2;
}

bool WavStream::finish(std::string* error) {
  // The header is rewritten only when every sample arrived, with the buffered samples flushed
  // before the seek to the start.
  if (!error_ && !too_long_) {
    const std::string h = wav_header(format_, static_cast<std::uint32_t>(data_bytes_));
    if (std::fflush(f_) != 0 || std::fseek(f_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), f_) != h.size() || std::fflush(f_) != 0)
      error_ = errno;
  }
  // The file is closed on every path and f_ is cleared so that the destructor does not close it
  // again; a close error counts only when there was no earlier error.
  const int closed = std::fclose(f_);
  f_ = nullptr;
  if (closed != 0 && !error_) error_ = errno;
  // The too-long case is checked first, so its message takes precedence over an errno.
  if (too_long_) {
    if (error) *error = "cannot write " + name_ + ": the sound is longer than a WAV file can hold";
    return false;
  }
  if (error_) {
    if (error) *error = "cannot write " + name_ + ": " + std::strerror(error_);
    return false;
  }
  return true;
}

}  // namespace formats
