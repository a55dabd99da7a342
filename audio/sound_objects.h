// The game's sound objects, for start-up, shut-down and tests.
#pragma once
#include "audio/dsound.h"

extern IDirectSound8* lpDSound;
extern IDirectSoundBuffer* lpSPrimary;
extern IDirectSoundBuffer8* lpSBGM_001;
extern IDirectSoundBuffer8* lpSSE_001[3];
extern IDirectSoundBuffer8* lpSSE_002;
extern IDirectSoundBuffer8* lpSSE_004[3];
extern IDirectSoundBuffer8* lpSSE_005[3];
extern IDirectSoundBuffer8* lpSSE_006;
extern IDirectSoundBuffer8* lpSSE_007;

// Fills *pDSData with a buffer holding the whole sample data of fname, or leaves it null when the
// file or the device is missing (the sound then stays silent).
void LoadWAVE(IDirectSoundBuffer8** pDSData, const char* fname);
