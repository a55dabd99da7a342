/*
 * Opens the path without blocking, uses fstat to check that the descriptor is a regular file, then
 * clears O_NONBLOCK and wraps the descriptor in a FILE*. Every failure path saves errno before
 * building the reason string and restores it afterwards. Each failure after the open also closes
 * the descriptor.
 */
#include "platform/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace file_open {
namespace {
// Anything not matched above gets the generic reason.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a FIFO, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}
}  // namespace

std::FILE* open_regular(const std::string& path, std::string* why) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (why) *why = std::strerror(err);
    errno = err;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    if (why) *why = std::strerror(err);
    ::close(fd);
    errno = err;
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    if (why) *why = kind_of(st.st_mode);
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Reads from a regular file do not block anyway; clearing the flag lets the stream act as an
  // ordinary one, and a failed F_GETFL leaves it set.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    if (why) *why = std::strerror(err);
    ::close(fd);
    errno = err;
  }
  return f;
}
}  // namespace file_open
