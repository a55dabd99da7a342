#include "audio/sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "audio/cues_hooks.h"
#include "audio/mixer.h"
#include "audio/pcm_convert.h"
#include "audio/sound_objects.h"
#include "audio/wave_read.h"
#include "platform/data_files.h"
#include "platform/file_open.h"
#include "platform/paths.h"

IDirectSound8* lpDSound = nullptr;
IDirectSoundBuffer* lpSPrimary = nullptr;
IDirectSoundBuffer8* lpSBGM_001 = nullptr;
IDirectSoundBuffer8* lpSSE_001[3] = {};
IDirectSoundBuffer8* lpSSE_002 = nullptr;
IDirectSoundBuffer8* lpSSE_004[3] = {};
IDirectSoundBuffer8* lpSSE_005[3] = {};
IDirectSoundBuffer8* lpSSE_006 = nullptr;
IDirectSoundBuffer8* lpSSE_007 = nullptr;

namespace {

bool g_files_later = false;  // the page fetches the sounds after the first picture

constexpr int kVoices = 3;
constexpr DWORD kEffectFlags =
    DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

// The cue table, in the order of enum Cue: a voice pool of three or one single buffer.
struct CueSound {
  IDirectSoundBuffer8** buffers;
  bool pooled;
};
const CueSound kCueSounds[] = {
    {lpSSE_001, true},    // menu move
    {&lpSSE_002, false},  // confirm
    {lpSSE_004, true},    // correct
    {lpSSE_005, true},    // wrong
    {&lpSSE_006, false},  // tick
    {&lpSSE_007, false},  // go
};

void Warn(const char* fname, const std::string& what) {
  std::fprintf(stderr, "mokurin: sound %s %s: it stays silent\n", fname, what.c_str());
}

// Why a sound file could not be opened, as a player can act on it.
std::string WhyUnopened(const char* fname) {
  const std::string path = paths::resolve(fname);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ELOOP) return "is a symbolic link loop";
    if (err == ENOENT && ::lstat(path.c_str(), &st) == 0) return "is a symbolic link to nothing";
    if (err == ENOENT || err == ENOTDIR) return "is missing";
    return std::string("cannot be read: ") + std::strerror(err);
  }
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  // Non-blocking, so a FIFO put there later cannot hold up the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  ::close(fd);
  return "is not a WAV file the game can read";
}

// What the data chunk can really supply: its declared size, cut at the end of the file. A file
// that claims more than it holds must not make us allocate or lock memory it cannot fill. The
// size comes from the file system, as the 32-bit file offsets end at 2 GiB.
DWORD DataBytesInFile(const char* fname, const CWaveSoundRead& reader) {
  struct stat st {};
  if (::stat(paths::resolve(fname).c_str(), &st) != 0) return 0;
  const long long start = reader.dataChunk.dwDataOffset;
  const long long size = st.st_size;
  if (size <= start) return 0;
  return static_cast<DWORD>(std::min<long long>(reader.dataChunk.cksize, size - start));
}

std::string Mib(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

void FillVoice(IDirectSoundBuffer8** pool, int slot) {
  if (!lpDSound || !pool[0]) return;
  IDirectSoundBuffer* dup = nullptr;
  lpDSound->DuplicateSoundBuffer(pool[0], &dup);
  if (!dup) return;
  dup->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&pool[slot]));
  dup->Release();
  if (pool[slot]) pool[slot]->set_name(pool[0]->name() + " voice " + std::to_string(slot));
}

template <class T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

void SoundSetUp(HWND hwnd) {
  DirectSoundCreate8(nullptr, &lpDSound, nullptr);
  if (!lpDSound) return;  // no audio device: the game runs silent
  lpDSound->SetCooperativeLevel(hwnd, DSSCL_PRIORITY);

  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(DSBUFFERDESC);
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  lpDSound->CreateSoundBuffer(&desc, &lpSPrimary, nullptr);

  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = audio::kMixChannels;
  wf.nSamplesPerSec = audio::kMixRate;
  wf.nBlockAlign = audio::kMixChannels * audio::kMixBits / 8;
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  wf.wBitsPerSample = audio::kMixBits;
  wf.cbSize = 0;
  if (lpSPrimary) lpSPrimary->SetFormat(&wf);
}

namespace {
void LoadWaveFile(IDirectSoundBuffer8** pDSData, const char* fname) {
  CWaveSoundRead reader;
  if (FAILED(reader.Open(fname))) {
    if (!g_files_later) Warn(fname, WhyUnopened(fname));
    return;
  }
  audio::SampleLayout layout;
  std::string why;
  if (!audio::playable_layout(*reader.waveFormat, &layout, &why)) {
    Warn(fname, "cannot be played (" + why + ")");
    return;
  }
  const DWORD bytes = DataBytesInFile(fname, reader);
  if (bytes < reader.dataChunk.cksize)
    std::fprintf(stderr, "mokurin: sound %s declares %u bytes of samples but holds %u: only those are played\n", fname,
                 reader.dataChunk.cksize, bytes);

  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(DSBUFFERDESC);
  desc.dwFlags = kEffectFlags;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = reader.waveFormat;
  IDirectSoundBuffer* buffer = nullptr;
  const HRESULT made = lpDSound->CreateSoundBuffer(&desc, &buffer, nullptr);
  if (made == DSERR_OUTOFMEMORY && bytes >= DSBSIZE_MIN) {
    const std::size_t left = audio::kSoundMemoryBudget - lpDSound->sound_memory_in_use();
    const std::size_t cost = audio::sound_memory_cost(layout, bytes);
    // Within the game's budget, it is the machine that had no memory to give.
    if (cost <= left)
      Warn(fname, std::string("cannot be read: ") + file_open::kNoMemory);
    else
      Warn(fname, "needs " + Mib(cost) + " of sound memory, more than the " + Mib(left) + " left of the game's " +
                      Mib(audio::kSoundMemoryBudget));
    return;
  }
  if (FAILED(made) || !buffer) {
    Warn(fname, "has no sound data the game can hold");
    return;
  }
  buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(pDSData));
  buffer->Release();
  IDirectSoundBuffer8* sb = *pDSData;
  if (!sb) return;
  sb->set_name(std::string("sound buffer ") + fname);

  void* ptr1 = nullptr;
  void* ptr2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  HRESULT hr = sb->Lock(0, bytes, &ptr1, &bytes1, &ptr2, &bytes2, 0);
  if (hr == DSERR_BUFFERLOST) {
    sb->Restore();
    hr = sb->Lock(0, bytes, &ptr1, &bytes1, &ptr2, &bytes2, 0);
  }
  if (FAILED(hr)) {
    Warn(fname, "could not be filled");
    ReleaseObject(*pDSData);  // its cues are not heard, and the trace must say so
    return;
  }
  UINT read = 0;
  reader.Read(bytes1, static_cast<BYTE*>(ptr1), &read);
  if (bytes2 != 0) reader.Read(bytes2, static_cast<BYTE*>(ptr2), &read);
  if (sb->Unlock(ptr1, bytes1, ptr2, bytes2) == DSERR_OUTOFMEMORY) {
    Warn(fname, std::string("cannot be read: ") + file_open::kNoMemory);
    ReleaseObject(*pDSData);
    return;
  }
  if (sb->playable_frames() == 0) {
    Warn(fname, "holds no whole sample frame");
    ReleaseObject(*pDSData);
  }
}
}  // namespace

void LoadWAVE(IDirectSoundBuffer8** pDSData, const char* fname) {
  *pDSData = nullptr;
  if (!lpDSound) return;
  // A sound the machine has no memory for is one that cannot be read: the game plays on without it.
  try {
    LoadWaveFile(pDSData, fname);
  } catch (const std::bad_alloc&) {
    ReleaseObject(*pDSData);
    Warn(fname, std::string("cannot be read: ") + file_open::kNoMemory);
  }
}

void SoundLoad() {
  LoadWAVE(&lpSBGM_001, data_files::kMusic);
  LoadWAVE(&lpSSE_001[0], data_files::kMenuMove);
  LoadWAVE(&lpSSE_004[0], data_files::kCorrect);
  LoadWAVE(&lpSSE_005[0], data_files::kWrong);
  for (int slot = 1; slot < kVoices; ++slot)
    for (IDirectSoundBuffer8** pool : {lpSSE_001, lpSSE_004, lpSSE_005}) FillVoice(pool, slot);
  LoadWAVE(&lpSSE_002, data_files::kConfirm);
  LoadWAVE(&lpSSE_006, data_files::kTick);
  LoadWAVE(&lpSSE_007, data_files::kGo);
}

void SoundLoadLate() {
  g_files_later = false;  // from now on a missing file is missing for good
  if (!lpDSound) return;
  if (!lpSBGM_001) LoadWAVE(&lpSBGM_001, data_files::kMusic);
  const std::pair<IDirectSoundBuffer8**, const char*> pools[] = {
      {lpSSE_001, data_files::kMenuMove}, {lpSSE_004, data_files::kCorrect}, {lpSSE_005, data_files::kWrong}};
  for (auto [pool, name] : pools) {
    if (pool[0]) continue;
    LoadWAVE(&pool[0], name);
    for (int slot = 1; slot < kVoices; ++slot) FillVoice(pool, slot);
  }
  const std::pair<IDirectSoundBuffer8**, const char*> singles[] = {
      {&lpSSE_002, data_files::kConfirm}, {&lpSSE_006, data_files::kTick}, {&lpSSE_007, data_files::kGo}};
  for (auto [buffer, name] : singles)
    if (!*buffer) LoadWAVE(buffer, name);
}

void SoundRelease() {
  ReleaseObject(lpSBGM_001);
  for (int slot = 0; slot < kVoices; ++slot) {
    ReleaseObject(lpSSE_001[slot]);
    ReleaseObject(lpSSE_004[slot]);
    ReleaseObject(lpSSE_005[slot]);
  }
  ReleaseObject(lpSSE_002);
  ReleaseObject(lpSSE_006);
  ReleaseObject(lpSSE_007);
  ReleaseObject(lpSPrimary);
  ReleaseObject(lpDSound);
}

void MusicKeepAlive() {
  if (lpSBGM_001) lpSBGM_001->Play(0, 0, DSBPLAY_LOOPING);
}

namespace {
// The cue rules: a pool sounds its first idle voice, a single buffer sounds (again) at once.
int play_cue(Cue cue) {
  const CueSound& s = kCueSounds[static_cast<int>(cue)];
  int voice = -1;
  if (!s.pooled) {
    // No status test: a buffer still sounding goes on undisturbed.
    if (*s.buffers) {
      (*s.buffers)->Play(0, 0, 0);
      voice = 0;
    }
  } else {
    for (int i = 0; i < kVoices; ++i) {
      IDirectSoundBuffer8* b = s.buffers[i];
      if (!b) continue;
      DWORD status = 0;
      b->GetStatus(&status);
      if (!(status & DSBSTATUS_PLAYING)) {
        b->Play(0, 0, 0);
        voice = i;
        break;
      }
    }
  }
  return voice;
}
// Set before main, as soon as the sound layer is linked in: PlayCue sounds through it.
[[maybe_unused]] const bool g_plays_cues = (cues::set_player(play_cue), true);
}  // namespace

namespace sound {
void set_cue_listener(CueListener listener) { cues::set_listener(listener); }
void expect_files_later() { g_files_later = true; }

void mix_headless_frame(std::vector<std::int16_t>* out) {
  constexpr std::size_t kFrames = audio::kMixFramesPerFrame;
  std::int16_t frame[kFrames * audio::kMixChannels];
  audio::mix(frame, kFrames);
  if (out) out->insert(out->end(), frame, frame + kFrames * audio::kMixChannels);
}
}  // namespace sound
