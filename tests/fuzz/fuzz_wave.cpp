// Fuzz target: WAV files through the reader and the multimedia file functions under it, then the
// game's own loading into a sound buffer, a duplicate voice, the conversion and the mixer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_objects.h"
#include "audio/wave_read.h"
#include "platform/backend.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The reader on its own: open, read the data in two pieces, start again and read it whole.
void read_directly(const std::string& path, std::size_t size) {
  CWaveSoundRead reader;
  if (FAILED(reader.Open(path.c_str()))) return;
  const DWORD declared = reader.dataChunk.cksize;
  const UINT first = static_cast<UINT>(size % 97);
  std::vector<BYTE> buf(first + 64);
  UINT got = 0;
  if (SUCCEEDED(reader.Read(first, buf.data(), &got))) check(got <= first && got <= declared);
  if (SUCCEEDED(reader.Read(64, buf.data() + first, &got))) check(got <= 64);
  if (SUCCEEDED(reader.Reset())) {
    check(reader.dataChunk.cksize == declared);
    // Never more than the file can hold: the caller sizes its buffer from the file.
    std::vector<BYTE> all(size);
    if (SUCCEEDED(reader.Read(static_cast<UINT>(all.size()), all.data(), &got))) check(got <= size);
  }
  if (reader.waveFormat && reader.waveFormat->wFormatTag != WAVE_FORMAT_PCM) check(reader.waveFormat->cbSize <= size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    std::string d = "/tmp/mokurin-fuzz-wave-" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    return d;
  }();
  static const std::string path = dir + "/SE01.WAV";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  read_directly(path, size);

  // The game's loading, as start-up does it, with a voice pool of two and a few mixed frames.
  backend::select(backend::Kind::headless);
  DirectSoundCreate8(nullptr, &lpDSound, nullptr);
  if (!lpDSound) return 0;
  const std::string name = dir + "\\SE01.WAV";  // the game's separator, mapped by the file layer
  LoadWAVE(&lpSSE_001[0], name.c_str());
  if (lpSSE_001[0]) {
    check(lpSSE_001[0]->buffer_bytes() <= size);
    IDirectSoundBuffer* dup = nullptr;
    lpDSound->DuplicateSoundBuffer(lpSSE_001[0], &dup);
    check(dup && dup->sample_memory() == lpSSE_001[0]->sample_memory());
    dup->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&lpSSE_001[1]));
    dup->Release();
    PlayCue(Cue::menu);
    PlayCue(Cue::menu);
    for (int i = 0; i < 3; ++i) sound::mix_headless_frame(nullptr);
  }
  SoundRelease();
  check(objects::live_count() == 0);
  return 0;
}
