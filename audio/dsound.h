// The DirectSound 8 calls the game makes: one device, a primary buffer whose format is the
// mixer's, and secondary buffers filled once through Lock/Unlock and played from memory.
// A buffer's bytes are converted to the mixer's format (44 100 Hz, 16-bit, stereo) when they are
// unlocked; a duplicate shares both the bytes and the converted samples. A format the mixer
// cannot play is refused when the buffer is created, with DSERR_BADFORMAT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/wave_format.h"
#include "platform/unknown.h"
#include "platform/win32.h"

constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;

// Interface identifiers: compared by address.
struct IID {
  const char* name;
};
using REFIID = const IID&;
extern const IID IID_IDirectSoundBuffer;
extern const IID IID_IDirectSoundBuffer8;

struct DSBUFFERDESC {
  DWORD dwSize;  // sizeof(DSBUFFERDESC)
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  WAVEFORMATEX* lpwfxFormat;
};

namespace audio {
struct SoundData;  // bytes and converted samples, shared by a buffer and its duplicates
struct Voice;      // what the mixer plays from
struct Output;     // the real backend's audio device
}  // namespace audio

class IDirectSound8;

class IDirectSoundBuffer : public Unknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** out);
  HRESULT GetStatus(DWORD* status);
  HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2);
  HRESULT Restore();
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT SetFormat(const WAVEFORMATEX* format);  // primary buffer only

  // Not in the game's vocabulary: for tests and diagnostics.
  bool primary() const { return !data_; }
  DWORD buffer_bytes() const;
  const void* sample_memory() const;    // the bytes shared with duplicates
  std::size_t playable_frames() const;  // converted length in mixer frames; 0 while silent

 protected:
  friend class IDirectSound8;
  IDirectSoundBuffer(std::string name, std::shared_ptr<audio::SoundData> data);
  ~IDirectSoundBuffer() override;

 private:
  std::shared_ptr<audio::SoundData> data_;  // none for the primary buffer
  std::unique_ptr<audio::Voice> voice_;
  bool locked_ = false;
};

class IDirectSoundBuffer8 : public IDirectSoundBuffer {
 protected:
  friend class IDirectSound8;
  using IDirectSoundBuffer::IDirectSoundBuffer;
};

class IDirectSound8 : public Unknown {
 public:
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer);
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out);

  int output_frames() const;  // the audio device's buffer in sample frames; 0 when headless
  // Bytes held by the sounds of this device: their bytes plus their converted samples.
  std::size_t sound_memory_in_use() const;

 protected:
  friend HRESULT DirectSoundCreate8(const void*, IDirectSound8**, void*);
  explicit IDirectSound8(audio::Output* output);
  ~IDirectSound8() override;

 private:
  audio::Output* output_;
  std::shared_ptr<std::size_t> memory_in_use_;  // shared with the sounds, which may outlive the device
};

namespace audio {
// All the sounds of one device together may hold this much, bytes and converted samples: a
// buffer past it is refused with DSERR_OUTOFMEMORY. The game's own sounds take about 12 MiB.
constexpr std::size_t kSoundMemoryBudget = std::size_t{128} << 20;
}  // namespace audio

// Default device only. With the real backend and no audio device: DSERR_NODRIVER and a warning.
HRESULT DirectSoundCreate8(const void* device, IDirectSound8** out, void* outer);
