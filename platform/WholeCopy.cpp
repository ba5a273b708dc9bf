#include "platform/WholeCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/InstallDir.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"
#include "platform/TemporaryFile.h"

namespace platform {
namespace {

constexpr char kCopyInfix[] = ".copy";
constexpr std::size_t kCopyInfixLength = sizeof kCopyInfix - 1;
constexpr std::size_t kSuffixLength = 6;
// Room for the infix and the letters within a file name's 255 bytes.
constexpr std::size_t kMostBaseLength = 240;
constexpr int kMaxLinkHops = 40;  // as the kernel allows

// The trailer after the bytes: the path, then device, inode, size of the
// bytes, size of the path, time made, the file's birth time and checksum
// (each 8 bytes, little endian), then the mark. The checksum covers all
// before it.
constexpr char kMark[] = "VNDRKWC2";
constexpr std::size_t kMarkLength = sizeof kMark - 1;
enum Field : std::size_t { kDevice, kInode, kBytesSize, kPathSize, kMadeAt, kBorn, kChecksum, kFieldCount };
constexpr std::size_t kTailLength = kFieldCount * 8 + kMarkLength;
constexpr std::size_t kMostPathLength = 4096;

// FNV-1a, 64 bits.
std::uint64_t Checksum(std::string_view bytes, std::uint64_t sum = 14695981039346656037ull) {
  for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return sum;
}

void PutField(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i));
}

std::uint64_t FieldAt(const char* at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
  return value;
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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1).substr(0, kMostBaseLength); }

bool IsCopyName(const std::string& name) {
  if (name.size() <= kCopyInfixLength + kSuffixLength) return false;
  const std::size_t infix = name.size() - kSuffixLength - kCopyInfixLength;
  return name.compare(infix, kCopyInfixLength, kCopyInfix) == 0 &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", infix + kCopyInfixLength) ==
             std::string::npos;
}

// A folder of this user's own that nobody else may write in.
bool IsOwnClosedFolder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// A file that can be a copy: this user's own, one link, written by no one else.
bool IsOwnPlainFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0 && st.st_nlink == 1;
}

// The trailer's fields of the copy open as fd, whose size is size.
bool ReadTrailer(int fd, off_t size, WholeCopy::Of& of, std::int64_t& madeAt) {
  char tail[kTailLength];
  if (size < static_cast<off_t>(kTailLength) || !ReadAt(fd, tail, kTailLength, size - static_cast<off_t>(kTailLength)))
    return false;
  if (std::memcmp(tail + kFieldCount * 8, kMark, kMarkLength) != 0) return false;
  const std::uint64_t bytes = FieldAt(tail + kBytesSize * 8);
  const std::uint64_t pathSize = FieldAt(tail + kPathSize * 8);
  if (pathSize > kMostPathLength || bytes + pathSize + kTailLength != static_cast<std::uint64_t>(size)) return false;
  of.path.assign(pathSize, '\0');
  if (!ReadAt(fd, of.path.data(), pathSize, static_cast<off_t>(bytes))) return false;
  of.device = static_cast<dev_t>(FieldAt(tail + kDevice * 8));
  of.inode = static_cast<ino_t>(FieldAt(tail + kInode * 8));
  of.born = static_cast<std::int64_t>(FieldAt(tail + kBorn * 8));
  madeAt = static_cast<std::int64_t>(FieldAt(tail + kMadeAt * 8));
  return true;
}

}  // namespace

bool WrittenFilePath(const std::string& path, std::string& written) {
  std::filesystem::path target(path);
  if (!FollowLinks(target)) return false;
  std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  written = (folder == "/" ? std::string() : folder) + "/" + target.filename().string();
  return true;
}

std::string WholeCopy::RecoveryFolder() { return JoinInstallPath(DefaultDataFolder(), "Recovery"); }

bool WholeCopy::Keep(const Of& of, int fileFolder, std::string_view bytes, bool unnamedAllowed,
                     const std::function<void()>& half) {
  of_ = of;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  madeAt_ = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  std::string trailer = of.path;
  for (const std::uint64_t field : {static_cast<std::uint64_t>(of.device), static_cast<std::uint64_t>(of.inode),
                                    static_cast<std::uint64_t>(bytes.size()), static_cast<std::uint64_t>(of.path.size()),
                                    static_cast<std::uint64_t>(madeAt_), static_cast<std::uint64_t>(of.born)})
    PutField(trailer, field);
  PutField(trailer, Checksum(trailer, Checksum(bytes)));
  trailer += kMark;
  // Beside the file only where nobody else can touch it (and this user can
  // make files); else in the recovery folder.
  if (IsOwnClosedFolder(fileFolder) && KeepIn(UniqueFd(::dup(fileFolder)), FolderOf(of.path), bytes, trailer, unnamedAllowed, half))
    return true;
  const PrivateFolder recovery(RecoveryFolder());
  if (!recovery.IsOpen()) {
    errno = EACCES;
    return false;
  }
  // A recovery folder made just now is on the disk with its name.
  const UniqueFd data(::open(DefaultDataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (data.get() >= 0) ::fsync(data.get());
  return KeepIn(UniqueFd(::dup(recovery.Fd())), recovery.Path(), bytes, trailer, unnamedAllowed, half);
}

bool WholeCopy::KeepIn(UniqueFd folder, const std::string& folderPath, std::string_view bytes,
                       const std::string& trailer, bool unnamedAllowed, const std::function<void()>& half) {
  if (folder.get() < 0) return false;
  const std::string base = BaseOf(of_.path);
  TemporaryFile::RemoveLeftovers(folder.get(), base);
  TemporaryFile copy;
  struct stat st {};
  if (!copy.Create(folder.get(), base, 0600, unnamedAllowed) || !copy.WriteInHalves(bytes, half) ||
      !WriteAll(copy.Fd(), trailer.data(), trailer.size()) || ::fsync(copy.Fd()) != 0 || !copy.GiveName(kCopyInfix) ||
      ::fsync(folder.get()) != 0 || ::fstat(copy.Fd(), &st) != 0) {
    const int error = errno;
    copy.Unname();
    errno = error;
    return false;
  }
  folder_ = std::move(folder);
  folderPath_ = folderPath;
  name_ = copy.Name();
  device_ = st.st_dev;
  inode_ = st.st_ino;
  locked_.reset(::dup(copy.Fd()));  // the lock is the open file's, whichever descriptor keeps it
  return true;
}

bool WholeCopy::Of::Identify(int fd) {
  struct statx st {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return false;
  device = makedev(st.stx_dev_major, st.stx_dev_minor);
  inode = st.stx_ino;
  born = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec * std::int64_t{1000000000} + st.stx_btime.tv_nsec : 0;
  return true;
}

void WholeCopy::FindIn(UniqueFd folder, const std::string& folderPath, const Of& file, bool byIdentity,
                       std::vector<WholeCopy>& found) {
  UniqueFd listFd(::dup(folder.get()));
  DIR* dir = listFd.get() < 0 ? nullptr : ::fdopendir(listFd.get());
  if (dir == nullptr) return;
  listFd.release();  // the stream owns it now
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsCopyName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const UniqueFd fd(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    WholeCopy copy;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !IsOwnPlainFile(st) ||
        (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
        !ReadTrailer(fd.get(), st.st_size, copy.of_, copy.madeAt_)) {
      continue;
    }
    // Made for this path, or for the same file under another of its names.
    if (copy.of_.path != file.path && !(byIdentity && copy.of_.IsSameFile(file))) continue;
    copy.folder_.reset(::dup(folder.get()));
    copy.folderPath_ = folderPath;
    copy.name_ = name;
    copy.device_ = st.st_dev;
    copy.inode_ = st.st_ino;
    found.push_back(std::move(copy));
  }
}

std::vector<WholeCopy> WholeCopy::Find(const std::string& path) {
  std::vector<WholeCopy> found;
  std::string written;
  if (!WrittenFilePath(path, written)) return found;
  const std::string folderPath = FolderOf(written);
  // The file may have been saved under another of its names (a hard link),
  // or have been renamed since; only its birth time tells a renamed file
  // from a new one that was given a freed inode.
  Of file{written};
  const UniqueFd named(::open(written.c_str(), O_PATH | O_CLOEXEC));
  struct stat st {};
  const bool byIdentity = named.get() >= 0 && file.Identify(named.get()) && ::fstat(named.get(), &st) == 0 &&
                          (file.born != 0 || st.st_nlink > 1);
  UniqueFd beside(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (beside.get() >= 0 && IsOwnClosedFolder(beside.get()))
    FindIn(std::move(beside), folderPath, file, byIdentity, found);
  // An open made no recovery folder.
  if (::lstat(RecoveryFolder().c_str(), &st) == 0) {
    const PrivateFolder recovery(RecoveryFolder());
    if (recovery.IsOpen()) FindIn(UniqueFd(::dup(recovery.Fd())), recovery.Path(), file, byIdentity, found);
  }
  return found;
}

bool WholeCopy::Read(std::string& bytes) const {
  const UniqueFd fd(::openat(folder_.get(), name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_ ||
      st.st_size < static_cast<off_t>(kTailLength)) {
    return false;
  }
  std::string all;
  if (!ReadWhole(fd.get(), all) || all.size() < kTailLength) return false;
  const std::size_t tail = all.size() - kTailLength;
  const std::size_t summed = tail + kChecksum * 8;
  if (Checksum(std::string_view(all).substr(0, summed)) != FieldAt(all.data() + summed)) return false;
  const std::uint64_t size = FieldAt(all.data() + tail + kBytesSize * 8);
  if (size > summed) return false;
  all.resize(static_cast<std::size_t>(size));
  bytes = std::move(all);
  return true;
}

void WholeCopy::Remove() {
  struct stat st {};
  if (folder_.get() >= 0 && ::fstatat(folder_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      st.st_dev == device_ && st.st_ino == inode_ && ::unlinkat(folder_.get(), name_.c_str(), 0) == 0) {
    ::fsync(folder_.get());
  }
  locked_.reset();
}

}  // namespace platform
