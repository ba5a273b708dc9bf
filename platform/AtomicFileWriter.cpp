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

#include "platform/FileAttributes.h"
#include "platform/UniqueFd.h"

namespace platform {
namespace {

constexpr char kTempInfix[] = ".tmp";
constexpr std::size_t kTempInfixLength = sizeof kTempInfix - 1;
// The six letters mkstemp puts in place of XXXXXX are drawn from these.
constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kNameAttempts = 100;
constexpr int kMaxLinkHops = 40;  // as the kernel allows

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

// The file a path names: links (a chain of them, or one to a file not made
// yet) are followed; a relative one from the folder it lies in.
bool FollowLinks(std::filesystem::path& path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  errno = ELOOP;
  return false;
}


}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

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

bool AtomicFileWriter::Fail(int error) {
  error_ = error != 0 ? error : EIO;
  return false;
}

bool AtomicFileWriter::WriteInHalves(int fd, const char* data, std::size_t size, Stage half) const {
  const std::size_t first = size / 2;
  if (!WriteAll(fd, data, first)) return false;
  Notify(half);
  return WriteAll(fd, data + first, size - first);
}

int AtomicFileWriter::CreateUnnamed(int dirFd, mode_t mode) const {
  return ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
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

int AtomicFileWriter::CreateNamed(int dirFd, mode_t mode, std::string& tempName) const {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = baseName_ + kTempInfix + RandomSuffix();
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) tempName = name;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

AtomicFileWriter::Made AtomicFileWriter::MakeTemporary(int dirFd, mode_t mode, const char* data, std::size_t size,
                                                       int& fd, std::string& name) {
  if (unnamedAllowed_) {
    fd = CreateUnnamed(dirFd, mode);
    if (fd >= 0) {
      if (!WriteInHalves(fd, data, size, Stage::HalfWritten) || ::fsync(fd) != 0) {
        // The bytes could not be written: no use trying again.
        Fail(errno);
        ::close(fd);
        return Made::Failed;
      }
      if (NameUnnamed(fd, dirFd, name)) return Made::Yes;
      ::close(fd);
    }
  }
  // No unnamed files here (or no way to name one): a named temporary.
  fd = CreateNamed(dirFd, mode, name);
  if (fd < 0) {
    Fail(errno);
    return Made::CannotCreate;
  }
  if (!WriteInHalves(fd, data, size, Stage::HalfWritten) || ::fsync(fd) != 0) {
    Fail(errno);
    ::close(fd);
    ::unlinkat(dirFd, name.c_str(), 0);
    return Made::Failed;
  }
  return Made::Yes;
}

bool AtomicFileWriter::RewriteInPlace(int dirFd, const char* data, std::size_t size, bool& touched) {
  touched = false;
  const int fd = ::openat(dirFd, baseName_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  const UniqueFd closeFile(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return Fail(EINVAL);
  // Room for every byte first: a full disk or a size limit fails the save
  // before the file is touched. Only past its end, where a reservation
  // without the file system's help (zeros written) cannot change a byte.
  if (static_cast<off_t>(size) > st.st_size) {
    const int error = ::posix_fallocate(fd, st.st_size, static_cast<off_t>(size) - st.st_size);
    if (error != 0) {
      ::ftruncate(fd, st.st_size);  // what a partial reservation added
      return Fail(error);
    }
  }
  touched = true;
  if (!WriteInHalves(fd, data, size, Stage::HalfRewritten) || ::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      ::fsync(fd) != 0) {
    return Fail(errno);
  }
  return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  error_ = 0;
  if (data == nullptr && size > 0) return Fail(EINVAL);
  const char* bytes = static_cast<const char*>(data);
  // Replacing a link itself would cut it off from the file it names.
  std::filesystem::path target(path_);
  if (!FollowLinks(target)) return Fail(errno);
  folder_ = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  baseName_ = target.filename().string();
  if (baseName_.empty()) return Fail(EISDIR);
  const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return Fail(errno);
  const UniqueFd closeDir(dirFd);
  RemoveOldLeftovers(dirFd);

  struct stat old {};
  const bool replaces = ::fstatat(dirFd, baseName_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  int fd = -1;
  std::string tempName;
  // A new file's mode is the kernel's: rw-rw-rw- less the umask (or the
  // folder's default ACL). A replacement is private until it takes the old one's.
  switch (MakeTemporary(dirFd, replaces ? 0600 : 0666, bytes, size, fd, tempName)) {
    case Made::Failed:
      return false;
    case Made::CannotCreate: {
      // No temporary beside it, as in a folder this user may not write:
      // the file itself, where this user may write it.
      if (!replaces || (error_ != EACCES && error_ != EPERM)) return false;
      bool touched = false;
      error_ = 0;
      return RewriteInPlace(dirFd, bytes, size, touched);
    }
    case Made::Yes:
      break;
  }
  const UniqueFd closeTemp(fd);
  const bool renameKeepsIt = !replaces || (old.st_nlink == 1 && GiveAttributesOf(folder_ + "/" + baseName_, old, fd));
  Notify(Stage::Named);
  if (renameKeepsIt) {
    if (::renameat(dirFd, tempName.c_str(), dirFd, baseName_.c_str()) != 0) {
      Fail(errno);
      ::unlinkat(dirFd, tempName.c_str(), 0);
      return false;
    }
  } else {
    // The synced temporary stays beside the file while it is rewritten.
    bool touched = false;
    const bool rewritten = RewriteInPlace(dirFd, bytes, size, touched);
    // Failed half-way, the file is damaged and the temporary the whole copy.
    if (rewritten || !touched) ::unlinkat(dirFd, tempName.c_str(), 0);
    if (!rewritten) return false;
  }
  // Make the rename (or the temporary's removal) durable.
  ::fsync(dirFd);
  return true;
}

}  // namespace platform
