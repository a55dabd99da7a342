/*
 * Reads a RIFF WAVE file through the buffered mmio calls. WaveOpenFile opens the file, and
 * ReadMMIO checks the header, finds the "fmt " chunk and copies its record into a malloc'd
 * WAVEFORMATEX. WaveStartDataRead rewinds to the first subchunk and enters "data", and
 * WaveReadFile copies sample bytes straight out of mmio's I/O buffer, lowering the chunk's
 * remaining size. CWaveSoundRead owns the handle and the record and chains them: Open (which ends
 * in Reset), then Read as often as needed, then Close or destruction.
 */
#include "audio/wave_read.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

HRESULT WaveOpenFile(const char* strFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF) {
  // MMIO_ALLOCBUF gives the file an I/O buffer, which WaveReadFile reads directly through
  // mmioGetInfo.
  HMMIO h = mmioOpenA(strFileName, nullptr, MMIO_ALLOCBUF | MMIO_READ);
  if (!h) return E_FAIL;
  const HRESULT hr = ReadMMIO(h, pckInRIFF, ppwfxInfo);
  // On failure the handle is closed here and *phmmioIn is left untouched, so the caller has
  // nothing to close.
  if (FAILED(hr)) {
    mmioClose(h, 0);
    return hr;
  }
  *phmmioIn = h;
  return S_OK;
}

HRESULT ReadMMIO(HMMIO hmmioIn, MMCKINFO* pckInRIFF, WAVEFORMATEX** ppwfxInfo) {
  *ppwfxInfo = nullptr;
  // With no parent and no flags this enters the file's first chunk, which must be RIFF with form
  // type WAVE.
  if (mmioDescend(hmmioIn, pckInRIFF, nullptr, 0) != 0) return E_FAIL;
  if (pckInRIFF->ckid != FOURCC_RIFF || pckInRIFF->fccType != kFourccWave) return E_FAIL;

  MMCKINFO ckIn{};
  ckIn.ckid = kFourccFmt;
  if (mmioDescend(hmmioIn, &ckIn, pckInRIFF, MMIO_FINDCHUNK) != 0) return E_FAIL;
  if (ckIn.cksize < sizeof(PCMWAVEFORMAT)) return E_FAIL;

  PCMWAVEFORMAT pcm;
  if (mmioRead(hmmioIn, reinterpret_cast<HPSTR>(&pcm), sizeof pcm) != static_cast<LONG>(sizeof pcm)) return E_FAIL;

  if (pcm.wf.wFormatTag == WAVE_FORMAT_PCM) {
    // A PCM record gets the 18-byte WAVEFORMATEX: the 16 bytes read plus cbSize set to 0.
    auto* wfx = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
    if (!wfx) return E_FAIL;
    *ppwfxInfo = wfx;
    std::memcpy(wfx, &pcm, sizeof pcm);
    wfx->cbSize = 0;
  } else {
    // The extra count follows the 16 bytes whatever the chunk size says.
    WORD extra = 0;
    if (mmioRead(hmmioIn, reinterpret_cast<HPSTR>(&extra), sizeof extra) != static_cast<LONG>(sizeof extra))
      return E_FAIL;
    // For example, an extensible record with extra 22 gets 18 + 22 = 40 bytes, and the tail lands
    // right after cbSize.
    auto* wfx = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
    if (!wfx) return E_FAIL;
    *ppwfxInfo = wfx;
    std::memcpy(wfx, &pcm, sizeof pcm);
    wfx->cbSize = extra;
    HPSTR tail = reinterpret_cast<HPSTR>(wfx) + sizeof(WAVEFORMATEX);
    if (mmioRead(hmmioIn, tail, extra) != static_cast<LONG>(extra)) {
      FreeWaveFormat(wfx);
      *ppwfxInfo = nullptr;
      return E_FAIL;
    }
  }

  // Failing to leave the chunk frees the record, so on any failure the caller never holds one.
  if (mmioAscend(hmmioIn, &ckIn, 0) != 0) {
    FreeWaveFormat(*ppwfxInfo);
    *ppwfxInfo = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WaveStartDataRead(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF) {
  // dwDataOffset points at the RIFF contents, and skipping the 4-byte form type lands on the first
  // subchunk, so "data" is searched from the top wherever the last read stopped.
  if (mmioSeek(*phmmioIn, static_cast<LONG>(pckInRIFF->dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) return E_FAIL;
  pckIn->ckid = kFourccData;
  if (mmioDescend(*phmmioIn, pckIn, pckInRIFF, MMIO_FINDCHUNK) != 0) return E_FAIL;
  return S_OK;
}

HRESULT WaveReadFile(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* cbActualRead) {
  *cbActualRead = 0;
  MMIOINFO info;
  if (mmioGetInfo(hmmioIn, &info, 0) != 0) return E_FAIL;

  // Example: 1000 bytes left and cbRead 4096 give n = 1000 and cksize 0, so the next call copies
  // nothing and still returns S_OK.
  const UINT n = std::min(cbRead, static_cast<UINT>(pckIn->cksize));
  pckIn->cksize -= n;  // lowered before any byte is copied, as the game always did

  UINT done = 0;
  while (done < n) {
    // When the buffer is drained, mmioAdvance refills it, and a buffer still empty afterwards
    // means the end of the file.
    if (info.pchNext == info.pchEndRead) {
      if (mmioAdvance(hmmioIn, &info, MMIO_READ) != 0) return E_FAIL;
      if (info.pchNext == info.pchEndRead) return E_FAIL;  // the file ends before the chunk does
    }
    const UINT take = std::min(n - done, static_cast<UINT>(info.pchEndRead - info.pchNext));
    std::memcpy(pbDest + done, info.pchNext, take);
    info.pchNext += take;
    done += take;
  }

  // Hands the advanced pchNext back, so the next read continues after these bytes.
  if (mmioSetInfo(hmmioIn, &info, 0) != 0) return E_FAIL;
  *cbActualRead = n;
  return S_OK;
}

void FreeWaveFormat(WAVEFORMATEX* wfx) { std::free(wfx); }

CWaveSoundRead::~CWaveSoundRead() {
  Close();
  FreeWaveFormat(waveFormat);
}

HRESULT CWaveSoundRead::Open(const char* strFilename) {
  // Any earlier format record is freed first, so reopening leaks nothing.
  FreeWaveFormat(waveFormat);
  waveFormat = nullptr;
  Close();  // a reader opened twice lets go of its first file
  const HRESULT hr = WaveOpenFile(strFilename, &fileHandle, &waveFormat, &riffChunk);
  if (FAILED(hr)) return hr;
  // Positions the reader at the start of "data", so the first Read gets the first sample.
  return Reset();
}

HRESULT CWaveSoundRead::Reset() { return WaveStartDataRead(&fileHandle, &dataChunk, &riffChunk); }

HRESULT CWaveSoundRead::Read(UINT nSizeToRead, BYTE* pbData, UINT* pnSizeRead) {
  return WaveReadFile(fileHandle, nSizeToRead, pbData, &dataChunk, pnSizeRead);
}

HRESULT CWaveSoundRead::Close() {
  if (fileHandle) mmioClose(fileHandle, 0);
  // Clearing the handle keeps a later Close or the destructor from closing it again.
  fileHandle = nullptr;
  return S_OK;
}
