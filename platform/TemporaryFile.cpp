#include "platform/TemporaryFile.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kInfixLength = sizeof TemporaryFile::kInfix - 1;
// The six letters mkstemp puts in place of XXXXXX are drawn from these.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string RandomSuffix() {
  unsigned char bytes[kSuffixLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet: a name that EEXIST makes us try again is good enough.
    static std::atomic<unsigned> counter{0};
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix(kSuffixLength, 'X');
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
  return suffix;
}

bool IsTemporaryOf(const std::string& name, const std::string& base) {
  if (name.size() != base.size() + kInfixLength + kSuffixLength) return false;
  if (name.compare(0, base.size(), base) != 0) return false;
  if (name.compare(base.size(), kInfixLength, TemporaryFile::kInfix) != 0) return false;
  for (std::size_t i = name.size() - kSuffixLength; i < name.size(); ++i)
    if (!IsLetter(name[i])) return false;
  return true;
}

// Whether dirFd's entry name is the file open as fd.
bool StillNamed(int dirFd, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool IsOldFile(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return st.st_mtim.tv_sec < now.tv_sec - std::chrono::seconds(TemporaryFile::kLeftoverAge).count();
}

}  // namespace

void LockForSave(int fd) {
  // Where the file system keeps no locks (ENOLCK), the save goes on
  // unlocked, and a sweep goes by age.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool TemporaryFile::Create(int dirFd, std::string base, mode_t mode, bool unnamedAllowed) {
  dirFd_ = dirFd;
  base_ = std::move(base);
  name_.clear();
  fd_.reset(unnamedAllowed ? ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1);
  if (fd_.get() < 0) return CreateNamed(mode);
  LockForSave(fd_.get());
  return true;
}

bool TemporaryFile::CreateNamed(mode_t mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = base_ + kInfix + RandomSuffix();
    fd_.reset(::openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd_.get() < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // A sweep may have taken it between the creation and the lock: then
    // the name is gone, and another is tried.
    LockForSave(fd_.get());
    if (StillNamed(dirFd_, name, fd_.get())) {
      name_ = name;
      return true;
    }
  }
  fd_.reset();
  errno = EEXIST;
  return false;
}

bool TemporaryFile::WriteInHalves(std::string_view bytes, const std::function<void()>& half) const {
  const std::size_t first = bytes.size() / 2;
  if (!WriteAll(fd_.get(), bytes.data(), first)) return false;
  if (half) half();
  return WriteAll(fd_.get(), bytes.data() + first, bytes.size() - first);
}

bool TemporaryFile::GiveName(const char* infix) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = base_ + infix + RandomSuffix();
    bool named = false;
    if (!name_.empty()) {
      named = ::renameat2(dirFd_, name_.c_str(), dirFd_, name.c_str(), RENAME_NOREPLACE) == 0;
    } else {
      named = ::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
              // Without /proc: the direct way, which needs the right to it.
              (errno != EEXIST && ::linkat(fd_.get(), "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0);
    }
    if (named) {
      name_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void TemporaryFile::Unname() {
  if (!name_.empty() && fd_.get() >= 0 && StillNamed(dirFd_, name_, fd_.get())) ::unlinkat(dirFd_, name_.c_str(), 0);
  name_.clear();
}

void TemporaryFile::RemoveLeftovers(int dirFd, const std::string& base) {
  UniqueFd listFd(::dup(dirFd));
  DIR* dir = listFd.get() < 0 ? nullptr : ::fdopendir(listFd.get());
  if (dir == nullptr) return;
  listFd.release();  // the stream owns it now
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryOf(name, base)) continue;
    const UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
      // Not ours to look into: only age tells a leftover.
      if (errno != ELOOP && IsOldFile(dirFd, name)) ::unlinkat(dirFd, name.c_str(), 0);
      continue;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A live save holds its temporary locked until it is renamed or gone;
    // where the file system keeps no locks, only age tells.
    const bool dead = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 ? StillNamed(dirFd, name, fd.get())
                                                                 : errno != EWOULDBLOCK && IsOldFile(dirFd, name);
    if (dead) ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace platform
