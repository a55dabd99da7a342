/*
 * Reads a RIFF file through one fixed read buffer whose state lives in the handle's MMIOINFO, with
 * offsets kept as 32-bit signed values. Reads, seeks and chunk walks all move pchNext within the
 * buffer or refill it through fill, and a seek outside the buffered range is only recorded, the
 * file being read on the next access. mmioGetInfo hands out a copy of that state for direct
 * reading; mmioSetInfo and mmioAdvance take a copy back only while it still matches the buffer.
 */
#include "audio/mmio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/file_open.h"
#include "platform/paths.h"

// The handle: info's buffer pointers all point into buffer, which is sized once at open and never
// moves.
struct MmioFile {
  std::FILE* file = nullptr;
  std::vector<char> buffer;
  MMIOINFO info{};
};

namespace {

// Offsets are 32-bit signed, as the multimedia file functions have them.
constexpr long long kMaxOffset = std::numeric_limits<LONG>::max();
constexpr long long kNoEnd = std::numeric_limits<long long>::max();

// Logical read position: the buffer's file offset plus the bytes already taken from it.
long long position(const MMIOINFO& i) { return i.lBufOffset + (i.pchNext - i.pchBuffer); }

// Fills the buffer from file offset pos; an offset at or past the end leaves it empty.
bool fill(MmioFile* h, long long pos) {
  MMIOINFO& i = h->info;
  i.lBufOffset = static_cast<LONG>(pos);
  // Emptied before any I/O, so a failed seek or read leaves no stale bytes counted as read.
  i.pchNext = i.pchEndRead = i.pchBuffer;
  if (fseeko(h->file, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
  const size_t n = std::fread(i.pchBuffer, 1, static_cast<size_t>(i.cchBuffer), h->file);
  // Zero bytes without an error flag is the end of the file and still succeeds, with an empty
  // buffer.
  if (n == 0 && std::ferror(h->file)) {
    std::clearerr(h->file);
    return false;
  }
  i.pchEndRead = i.pchBuffer + n;
  i.lDiskOffset = static_cast<LONG>(std::min(pos + static_cast<long long>(n), kMaxOffset));
  return true;
}

// A caller's copy of the buffer state must still point into our buffer.
bool valid_copy(const MmioFile* h, const MMIOINFO* c) {
  const MMIOINFO& i = h->info;
  return c && c->pchBuffer == i.pchBuffer && c->lBufOffset == i.lBufOffset && c->pchEndRead == i.pchEndRead &&
         c->pchNext >= i.pchBuffer && c->pchNext <= i.pchEndRead;
}

bool read_exact(HMMIO h, void* dest, LONG n) { return mmioRead(h, static_cast<HPSTR>(dest), n) == n; }

DWORD le32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

HMMIO mmioOpenA(const char* name, MMIOINFO* info, DWORD flags) {
  // MMIO_READ is zero, so flags must be exactly MMIO_ALLOCBUF; a caller's own info or any other
  // flag gets null.
  if (!name || info || flags != (MMIO_READ | MMIO_ALLOCBUF)) return nullptr;
  const std::string path = paths::resolve(name);
  std::FILE* f = file_open::open_regular(path, nullptr);
  if (!f) return nullptr;
  auto* h = new MmioFile;
  h->file = f;
  h->buffer.resize(MMIO_DEFAULTBUFFER);
  MMIOINFO& i = h->info;
  i.dwFlags = flags;
  i.cchBuffer = static_cast<LONG>(h->buffer.size());
  i.pchBuffer = i.pchNext = i.pchEndRead = h->buffer.data();
  i.pchEndWrite = i.pchBuffer;  // nothing is ever written
  i.hmmio = h;
  return h;
}

MMRESULT mmioClose(HMMIO h, UINT) {
  if (!h) return MMSYSERR_INVALHANDLE;
  std::fclose(h->file);
  delete h;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, HPSTR dest, LONG count) {
  if (!h || count < 0 || (!dest && count > 0)) return -1;
  MMIOINFO& i = h->info;
  LONG done = 0;
  while (done < count) {
    if (i.pchNext == i.pchEndRead) {
      if (!fill(h, position(i))) return -1;
      if (i.pchNext == i.pchEndRead) break;  // end of file
    }
    const LONG n = std::min(static_cast<LONG>(i.pchEndRead - i.pchNext), count - done);
    std::memcpy(dest + done, i.pchNext, static_cast<size_t>(n));
    i.pchNext += n;
    done += n;
  }
  return done;
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
  if (!h) return -1;
  MMIOINFO& i = h->info;
  long long base = 0;
  switch (origin) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = position(i);
      break;
    case SEEK_END: {
      struct stat st {};
      if (::fstat(::fileno(h->file), &st) != 0) return -1;
      base = st.st_size;
      break;
    }
    default:
      return -1;
  }
  const long long target = base + offset;
  if (target < 0 || target > kMaxOffset) return -1;
  // A target inside the buffered bytes, including just past the last one, only moves pchNext; for
  // example, a buffer at 8192 holding 100 bytes takes targets 8192 to 8292.
  if (target >= i.lBufOffset && target <= i.lBufOffset + (i.pchEndRead - i.pchBuffer)) {
    i.pchNext = i.pchBuffer + (target - i.lBufOffset);
  } else {
    i.lBufOffset = static_cast<LONG>(target);  // read from there on the next access
    i.pchNext = i.pchEndRead = i.pchBuffer;
  }
  return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
  if (!h || !ck) return MMSYSERR_INVALPARAM;
  const bool search = (flags & MMIO_FINDCHUNK) != 0;
  // 64-bit arithmetic throughout: sizes in a hostile file may claim up to 4 GiB.
  const long long end = parent ? static_cast<long long>(parent->dwDataOffset) + parent->cksize : kNoEnd;
  long long pos = position(h->info);
  for (;;) {
    // The 8-byte header must fit both inside the parent and under the 32-bit limit, or the search
    // ends.
    if (pos + 8 > end || pos + 8 > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    unsigned char head[8];
    if (mmioSeek(h, static_cast<LONG>(pos), SEEK_SET) < 0 || !read_exact(h, head, 8)) return MMIOERR_CHUNKNOTFOUND;
    // dwDataOffset is just past the header; for RIFF and LIST the form type read next lies inside
    // the chunk's data.
    MMCKINFO found{le32(head), le32(head + 4), 0, static_cast<DWORD>(pos + 8), 0};
    if (found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST) {
      unsigned char form[4];
      if (!read_exact(h, form, 4)) return MMIOERR_CHUNKNOTFOUND;
      found.fccType = le32(form);
    }
    const bool match = !search || found.ckid == ck->ckid;
    if (match) {
      *ck = found;
      return MMSYSERR_NOERROR;  // the file stands at the data (after the form type)
    }
    // Chunks are padded to even length: a 7-byte chunk at 12 puts the next header at 12 + 8 + 7 +
    // 1 = 28.
    pos = pos + 8 + found.cksize + (found.cksize & 1);
  }
}

MMRESULT mmioAscend(HMMIO h, MMCKINFO* ck, UINT) {
  if (!h || !ck) return MMSYSERR_INVALPARAM;
  // Ascending lands after the chunk's data and pad byte, wherever the reader stood inside it.
  const long long after = static_cast<long long>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
  if (after > kMaxOffset || mmioSeek(h, static_cast<LONG>(after), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO h, MMIOINFO* info, UINT) {
  if (!h || !info) return MMSYSERR_INVALPARAM;
  *info = h->info;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO h, const MMIOINFO* info, UINT) {
  if (!h || !valid_copy(h, info)) return MMSYSERR_INVALPARAM;
  // Only the caller's read position is taken back; the other fields were checked to match.
  h->info.pchNext = info->pchNext;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO h, MMIOINFO* info, UINT flags) {
  if (!h || !valid_copy(h, info) || flags != MMIO_READ) return MMSYSERR_INVALPARAM;
  // Refill from the caller's next byte, so nothing it has not taken is lost.
  if (!fill(h, position(*info))) return MMIOERR_CANNOTREAD;
  *info = h->info;
  return MMSYSERR_NOERROR;
}
