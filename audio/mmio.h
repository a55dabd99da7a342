// The multimedia file functions the WAV reader calls: buffered reading of RIFF files, chunk by
// chunk, with direct access to the read buffer. Read access only; that is all the game needs.
#pragma once
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END for mmioSeek

#include "platform/wintypes.h"

using FOURCC = DWORD;
using HPSTR = char*;
using MMRESULT = UINT;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_DEFAULTBUFFER = 8192;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;

struct MmioFile;
using HMMIO = MmioFile*;

// A chunk as mmioDescend found it. For "RIFF" and "LIST" chunks the data offset is where the form
// type stands, and the size counts it.
struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};

// The file's read-buffer state: bytes from pchNext up to pchEndRead are read and not yet taken;
// lBufOffset is the file offset of pchBuffer.
struct MMIOINFO {
  DWORD dwFlags;
  LONG cchBuffer;
  HPSTR pchBuffer;
  HPSTR pchNext;
  HPSTR pchEndRead;
  HPSTR pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  UINT wErrorRet;
  HMMIO hmmio;
};

// name goes through paths::resolve. info must be null; flags: MMIO_READ, optionally MMIO_ALLOCBUF.
HMMIO mmioOpenA(const char* name, MMIOINFO* info, DWORD flags);
MMRESULT mmioClose(HMMIO h, UINT flags);
LONG mmioRead(HMMIO h, HPSTR dest, LONG count);   // bytes read, 0 at the end, -1 on error
LONG mmioSeek(HMMIO h, LONG offset, int origin);  // new position, or -1
MMRESULT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
MMRESULT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags);
MMRESULT mmioGetInfo(HMMIO h, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO h, const MMIOINFO* info, UINT flags);
MMRESULT mmioAdvance(HMMIO h, MMIOINFO* info, UINT flags);  // flags 0: refill for reading
