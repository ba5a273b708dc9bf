#include "platform/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kTempInfix[] = ".tmp";
constexpr std::size_t kTempInfixLength = sizeof kTempInfix - 1;
// The six letters mkstemp puts in place of XXXXXX are drawn from these.
constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kNameAttempts = 100;

bool IsTempLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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

// Keep the permissions of the file being replaced; new files get rw-r--r--.
mode_t ModeFor(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
}

std::string RandomSuffix() {
  unsigned char bytes[kTempSuffixLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet: a name that EEXIST makes us try again is good enough.
    static std::atomic<unsigned> counter{0};
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix(kTempSuffixLength, 'X');
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) suffix[i] = kTempLetters[bytes[i] % (sizeof kTempLetters - 1)];
  return suffix;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  const std::filesystem::path p(path_);
  folder_ = p.parent_path().string();
  if (folder_.empty()) folder_ = ".";
  baseName_ = p.filename().string();
}

bool AtomicFileWriter::IsOwnTemporaryName(const std::string& name) const {
  if (name.size() != baseName_.size() + kTempInfixLength + kTempSuffixLength) return false;
  if (name.compare(0, baseName_.size(), baseName_) != 0) return false;
  if (name.compare(baseName_.size(), kTempInfixLength, kTempInfix) != 0) return false;
  for (std::size_t i = name.size() - kTempSuffixLength; i < name.size(); ++i)
    if (!IsTempLetter(name[i])) return false;
  return true;
}

void AtomicFileWriter::RemoveOldLeftovers(int dirFd) const {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const time_t oldest = now.tv_sec - std::chrono::duration_cast<std::chrono::seconds>(kLeftoverAge).count();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsOwnTemporaryName(name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    // A younger one may belong to a save still under way in another process.
    if (st.st_mtim.tv_sec < oldest) ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

bool AtomicFileWriter::WriteAndSync(int fd, const char* data, std::size_t size) const {
  const std::size_t half = size / 2;
  if (!WriteAll(fd, data, half)) return false;
  Notify(Stage::HalfWritten);
  return WriteAll(fd, data + half, size - half) && ::fsync(fd) == 0;
}

int AtomicFileWriter::WriteUnnamed(int dirFd, const char* data, std::size_t size) const {
  const int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  ::fchmod(fd, ModeFor(path_));
  if (!WriteAndSync(fd, data, size)) {
    ::close(fd);
    return -2;
  }
  return fd;
}

bool AtomicFileWriter::NameUnnamed(int fd, int dirFd, std::string& tempName) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = baseName_ + kTempInfix + RandomSuffix();
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        // Without /proc: the direct way, which needs the right to it.
        (errno != EEXIST && ::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0)) {
      tempName = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFileWriter::WriteNamed(const char* data, std::size_t size, std::string& tempName) const {
  std::string pattern = folder_ + "/" + baseName_ + kTempInfix + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  tempName = pattern.substr(folder_.size() + 1);
  ::fchmod(fd, ModeFor(path_));
  bool ok = WriteAndSync(fd, data, size);
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(pattern.c_str());
  return ok;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (baseName_.empty() || (data == nullptr && size > 0)) return false;
  const char* bytes = static_cast<const char*>(data);
  const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  FdCloser closeDir(dirFd);
  RemoveOldLeftovers(dirFd);

  std::string tempName;
  bool named = false;
  if (unnamedAllowed_) {
    const int fd = WriteUnnamed(dirFd, bytes, size);
    if (fd == -2) return false;  // the bytes could not be written: no use trying again
    if (fd >= 0) {
      named = NameUnnamed(fd, dirFd, tempName);
      ::close(fd);
    }
  }
  // No unnamed files here (or no way to name one): a named temporary.
  if (!named && !WriteNamed(bytes, size, tempName)) return false;
  Notify(Stage::Named);
  if (::renameat(dirFd, tempName.c_str(), dirFd, baseName_.c_str()) != 0) {
    ::unlinkat(dirFd, tempName.c_str(), 0);
    return false;
  }
  // Make the rename itself durable.
  ::fsync(dirFd);
  return true;
}

}  // namespace platform
