// The real backend's audio device: SDL's audio thread pulling from the mixer, and no device at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "audio/dsound.h"
#include "platform/backend.h"
#include "tests/testkit/sound_support.h"

using namespace sound_test;

namespace {

// The real backend through SDL's dummy driver: its thread pulls from the mixer while the game
// thread plays and polls.
TEST(SoundDevice, RealBackendPlaysThroughTheAudioCallback) {
  backend::select(backend::Kind::real);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  IDirectSound8* ds = nullptr;
  const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
  unsetenv("SDL_AUDIODRIVER");
  backend::select(backend::Kind::headless);
  ASSERT_EQ(hr, DS_OK);
  ASSERT_NE(ds, nullptr);
  EXPECT_GT(ds->output_frames(), 0);

  WAVEFORMATEX f = format(1, 44100, 16);
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwBufferBytes = 4410 * 2;  // a tenth of a second
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  void* p1 = nullptr;
  DWORD n1 = 0;
  ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  std::memset(p1, 0x11, n1);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(b, &dup), DS_OK);
  const auto start = std::chrono::steady_clock::now();
  b->Play(0, 0, 0);
  bool finished = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    // Status reads and plays of another voice race the callback.
    dup->Play(0, 0, 0);
    if (!playing(b)) {
      finished = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(finished);
  EXPECT_GE(took, std::chrono::milliseconds(50));
  dup->Release();
  b->Release();
  ds->Release();
}

TEST(SoundDevice, WithoutAnAudioDeviceThereIsNoSoundDeviceAndAWarning) {
  backend::select(backend::Kind::real);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(1);
  const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  backend::select(backend::Kind::headless);
  EXPECT_EQ(hr, DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  EXPECT_NE(err.find("runs silent"), std::string::npos) << err;
}

}  // namespace
