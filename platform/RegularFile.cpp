/*
 * Opens a path only when it is a regular file, and reads from that one descriptor in full.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

UniqueFd OpenRegularFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  // O_NONBLOCK keeps the open from waiting on a FIFO; anything but a regular file is closed, with
  // errno set to EINVAL.
  if (fd.get() >= 0 && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
    fd.reset();
    errno = EINVAL;
  }
  return fd;
}

bool ReadAt(int fd, char* to, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, to, size, at);
    if (n < 0 && errno == EINTR) continue;
    // End of file before size bytes gives 0, and so false.
    if (n <= 0) return false;
    to += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

bool ReadWhole(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // The size comes from fstat, so a file that shrinks after it fails the read.
  bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
  return ReadAt(fd, bytes.data(), bytes.size(), 0);
}

}  // namespace platform
