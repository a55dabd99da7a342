// Reads a RIFF WAVE file: its format record, then the bytes of its "data" chunk.
#pragma once
#include "audio/mmio.h"
#include "audio/wave_format.h"
#include "platform/wintypes.h"

constexpr FOURCC kFourccWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFourccFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kFourccData = mmioFOURCC('d', 'a', 't', 'a');

// The format record is allocated here and freed with FreeWaveFormat.
HRESULT WaveOpenFile(const char* strFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF);
HRESULT ReadMMIO(HMMIO hmmioIn, MMCKINFO* pckInRIFF, WAVEFORMATEX** ppwfxInfo);
HRESULT WaveStartDataRead(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF);
HRESULT WaveReadFile(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* cbActualRead);
void FreeWaveFormat(WAVEFORMATEX* wfx);

class CWaveSoundRead {
 public:
  WAVEFORMATEX* waveFormat = nullptr;
  HMMIO fileHandle = nullptr;
  MMCKINFO dataChunk{};  // after Reset its size is the number of sample bytes not yet read
  MMCKINFO riffChunk{};

  CWaveSoundRead() = default;
  ~CWaveSoundRead();
  CWaveSoundRead(const CWaveSoundRead&) = delete;
  CWaveSoundRead& operator=(const CWaveSoundRead&) = delete;

  HRESULT Open(const char* strFilename);
  HRESULT Reset();
  HRESULT Read(UINT nSizeToRead, BYTE* pbData, UINT* pnSizeRead);
  HRESULT Close();
};
