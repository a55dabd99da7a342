/*
 * Emulates DirectSound buffers over a software mixer: each secondary buffer owns a Voice
 * registered with the mixer and points at SoundData that duplicates share. The game fills bytes
 * through Lock and Unlock, Unlock converts the whole buffer to mixer samples and swaps them in
 * under the mixer lock, and Play only marks the voice as playing. The device charges each new
 * buffer against a shared memory counter. audio::faults() lets tests make Lock report a lost
 * buffer or split a whole-buffer lock in two.
 */
#include "audio/dsound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/dsound_hooks.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/pcm_convert.h"

// Matched by address in QueryInterface, so only these two objects identify the interfaces.
const IID IID_IDirectSoundBuffer{"IDirectSoundBuffer"};
const IID IID_IDirectSoundBuffer8{"IDirectSoundBuffer8"};

namespace audio {
Faults& faults() {
  static Faults f;
  return f;
}
}  // namespace audio

// --- buffers ------------------------------------------------------------------------------

IDirectSoundBuffer::IDirectSoundBuffer(std::string name, std::shared_ptr<audio::SoundData> data)
    : Unknown(std::move(name)), data_(std::move(data)) {
  // The primary buffer has no data and so never gets a voice; a secondary one is known to the
  // mixer from construction on.
  if (data_) {
    voice_ = std::make_unique<audio::Voice>();
    voice_->data = data_;
    audio::add_voice(voice_.get());
  }
}

// Runs before voice_ is freed, so the mixer no longer holds the voice when its memory goes.
IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (voice_) audio::remove_voice(voice_.get());
}

HRESULT IDirectSoundBuffer::QueryInterface(REFIID riid, void** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // Only a secondary buffer answers as IDirectSoundBuffer8; the reference is counted only on
  // success.
  if (&riid == &IID_IDirectSoundBuffer) {
    *out = this;
  } else if (&riid == &IID_IDirectSoundBuffer8 && !primary()) {
    *out = static_cast<IDirectSoundBuffer8*>(this);
  } else {
    return DSERR_NOINTERFACE;
  }
  AddRef();
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  *status = 0;
  if (!voice_) return DS_OK;
  // Read under the same lock that Play takes to set these flags.
  std::lock_guard<std::mutex> g(audio::mixer_lock());
  if (voice_->playing) *status = DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                                 DWORD flags) {
  if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
  *ptr1 = nullptr;
  *bytes1 = 0;
  if (ptr2) *ptr2 = nullptr;
  if (bytes2) *bytes2 = 0;
  // Only one lock at a time: a second Lock before Unlock is refused.
  if (primary() || locked_) return DSERR_INVALIDCALL;
  audio::Faults& faults = audio::faults();
  if (faults.lost_locks > 0) {
    --faults.lost_locks;
    return DSERR_BUFFERLOST;
  }
  const DWORD size = buffer_bytes();
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  BYTE* base = data_->bytes.data();
  // Example: size 1000, offset 800, bytes 500 gives first 200 and second 300, and the second part
  // starts at base because 800 + 200 is not below 1000. Since bytes never exceeds size, the
  // wrapped part never reaches past offset.
  DWORD first = std::min(bytes, size - offset);
  DWORD second = bytes - first;  // wraps round to the start
  // Test hook: a whole-buffer lock of 1000 bytes with split_lock_at 400 returns 400 bytes at base
  // and 600 at base + 400.
  if (offset == 0 && bytes == size && faults.split_lock_at > 0 && faults.split_lock_at < size) {
    first = faults.split_lock_at;
    second = size - first;
  }
  // A lock that needs a second part fails when the caller gave nowhere to put it, before locked_
  // is set.
  if (second > 0 && (!ptr2 || !bytes2)) return DSERR_INVALIDPARAM;
  *ptr1 = base + offset;
  *bytes1 = first;
  if (second > 0) {
    *ptr2 = offset + first < size ? base + offset + first : base;
    *bytes2 = second;
  }
  locked_ = true;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void*, DWORD, void*, DWORD) {
  if (primary() || !locked_) return DSERR_INVALIDCALL;
  locked_ = false;
  // The whole buffer is converted, so whatever part was written is heard. Without the memory for
  // that the buffer holds nothing to play.
  std::shared_ptr<audio::Pcm> pcm;
  try {
    pcm = std::make_shared<audio::Pcm>();
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  // A conversion failure is reported as out of memory and leaves the earlier samples in place.
  if (!audio::convert_to_mix_format(data_->layout, data_->bytes.data(), data_->bytes.size(), pcm.get()))
    return DSERR_OUTOFMEMORY;
  std::lock_guard<std::mutex> g(audio::mixer_lock());
  data_->pcm = std::move(pcm);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Restore() { return primary() ? DSERR_INVALIDCALL : DS_OK; }

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (primary()) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> g(audio::mixer_lock());
  // A buffer already playing goes on undisturbed; one with nothing playable stays quiet.
  if (voice_->playing || !data_->pcm || data_->pcm->empty()) return DS_OK;
  voice_->playing = true;
  voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* f) {
  // Only checks the format; the mixer format is fixed and nothing is stored.
  if (!primary()) return DSERR_INVALIDCALL;
  if (!f) return DSERR_INVALIDPARAM;
  // The mixer runs at one format; the game asks for exactly that one.
  if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels != audio::kMixChannels || f->nSamplesPerSec != audio::kMixRate ||
      f->wBitsPerSample != audio::kMixBits)
    return DSERR_BADFORMAT;
  return DS_OK;
}

DWORD IDirectSoundBuffer::buffer_bytes() const { return data_ ? static_cast<DWORD>(data_->bytes.size()) : 0; }

const void* IDirectSoundBuffer::sample_memory() const { return data_ ? data_->bytes.data() : nullptr; }

std::size_t IDirectSoundBuffer::playable_frames() const {
  if (!data_) return 0;
  std::lock_guard<std::mutex> g(audio::mixer_lock());
  // Samples over channels: 88 200 stereo samples are 44 100 frames.
  return data_->pcm ? data_->pcm->size() / audio::kMixChannels : 0;
}

// --- device -------------------------------------------------------------------------------

IDirectSound8::IDirectSound8(audio::Output* output)
    : Unknown("sound device"), output_(output), memory_in_use_(std::make_shared<std::size_t>(0)) {}

IDirectSound8::~IDirectSound8() { audio::close_output(output_); }

int IDirectSound8::output_frames() const { return audio::output_frames(output_); }

std::size_t IDirectSound8::sound_memory_in_use() const { return *memory_in_use_; }

// One program plays here at a time; every level is as good as another.
HRESULT IDirectSound8::SetCooperativeLevel(HWND, DWORD) { return DS_OK; }

HRESULT IDirectSound8::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || outer) return DSERR_INVALIDPARAM;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    *out = new IDirectSoundBuffer("primary sound buffer", nullptr);
    return DS_OK;
  }
  if (!desc->lpwfxFormat || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
    return DSERR_INVALIDPARAM;
  audio::SampleLayout layout;
  std::string why;
  if (!audio::playable_layout(*desc->lpwfxFormat, &layout, &why)) return DSERR_BADFORMAT;
  const std::size_t cost = audio::sound_memory_cost(layout, desc->dwBufferBytes);
  // Written as a subtraction so that cost plus usage cannot overflow; in use stays at or below the
  // budget because every charge passes this test. Example: 120 MiB in use and a 10 MiB cost is
  // refused, since only 8 MiB remain.
  if (cost > audio::kSoundMemoryBudget - *memory_in_use_) return DSERR_OUTOFMEMORY;
  auto data = std::make_shared<audio::SoundData>();
  try {
    data->bytes.assign(desc->dwBufferBytes, 0);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  std::memcpy(&data->format, desc->lpwfxFormat, sizeof(WAVEFORMATEX));
  data->format.cbSize = 0;  // the buffer keeps the head of the record; the layout has the rest
  data->layout = layout;
  data->memory_cost = cost;
  // The buffer keeps the counter itself, so it stays valid if the buffer outlives the device.
  data->memory_in_use = memory_in_use_;
  *memory_in_use_ += cost;
  *out = new IDirectSoundBuffer8("sound buffer", std::move(data));
  return DS_OK;
}

HRESULT IDirectSound8::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!original) return DSERR_INVALIDPARAM;
  if (original->primary()) return DSERR_INVALIDCALL;
  *out = new IDirectSoundBuffer8(original->name() + " (duplicate)", original->data_);
  return DS_OK;
}

HRESULT DirectSoundCreate8(const void* device, IDirectSound8** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // A null device means the default one; a null out is refused before anything is written.
  if (device || outer) return DSERR_INVALIDPARAM;  // the default device only
  audio::Output* output = nullptr;
  if (!audio::sound_output().open(&output)) return DSERR_NODRIVER;
  *out = new IDirectSound8(output);
  return DS_OK;
}
