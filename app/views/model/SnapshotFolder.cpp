#include "app/views/model/SnapshotFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/InstallDir.h"

namespace {

constexpr char kHistoryFolder[] = "HistoryOp";

// One folder a data folder for this copy, while any layout window holds it.
std::mutex g_foldersMutex;
std::map<std::string, std::weak_ptr<SnapshotFolder>> g_folders;

std::string LockPath(const std::string& folder) { return platform::JoinInstallPath(folder, SnapshotFolder::kLockName); }

// The lock of a copy's folder, taken without waiting; -1 when the lock file
// cannot be opened or another copy holds it. The lock file must still be the
// one in the folder once locked: a copy that removed the folder meanwhile
// leaves a lock on a file nobody finds.
int TakeLock(const std::string& folder, bool create) {
  const std::string path = LockPath(folder);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd < 0) return -1;
  struct stat locked {};
  struct stat named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
      locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::shared_ptr<SnapshotFolder> SnapshotFolder::ForDataFolder(const std::string& dataFolder) {
  std::lock_guard lock(g_foldersMutex);
  std::weak_ptr<SnapshotFolder>& entry = g_folders[dataFolder];
  std::shared_ptr<SnapshotFolder> folder = entry.lock();
  if (!folder) {
    const std::string base = platform::JoinInstallPath(dataFolder, kHistoryFolder);
    folder.reset(new SnapshotFolder(base, platform::JoinInstallPath(base, std::to_string(::getpid()))));
    entry = folder;
  }
  return folder;
}

SnapshotFolder::SnapshotFolder(std::string base, std::string path) : base_(std::move(base)), path_(std::move(path)) {}

SnapshotFolder::~SnapshotFolder() {
  if (lockFd_ < 0) return;
  // Removed under the lock, so no other copy takes it for an ended one's.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  ::close(lockFd_);
}

bool SnapshotFolder::Ready() {
  if (lockFd_ >= 0) return true;
  std::error_code ec;
  const std::string first = platform::JoinInstallPath(base_, std::to_string(::getpid()));
  // A copy in another process space may run under the same number.
  for (int n = 0; n < 100 && lockFd_ < 0; ++n) {
    const std::string candidate = n == 0 ? first : first + "-" + std::to_string(n);
    std::filesystem::create_directories(candidate, ec);
    if (ec) {
      path_ = first;  // the data folder takes no folder
      return false;
    }
    const int fd = TakeLock(candidate, true);
    if (fd < 0) {
      // Unlocked yet not taken: the lock file cannot be made.
      if (::access(LockPath(candidate).c_str(), F_OK) != 0) return false;
      continue;
    }
    lockFd_ = fd;
    path_ = candidate;
  }
  if (lockFd_ < 0) return false;
  // What an ended copy of the same number left is no part of this one.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    if (entry.path().filename() != kLockName) std::filesystem::remove_all(entry.path(), ec);
  }
  RemoveEndedCopies();
  return true;
}

void SnapshotFolder::RemoveEndedCopies() const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base_, ec)) {
    const std::string folder = entry.path().string();
    if (folder == path_ || !entry.is_directory(ec)) continue;
    // A folder without a lock file is one a copy is making right now.
    const int fd = TakeLock(folder, false);
    if (fd < 0) continue;
    std::filesystem::remove_all(folder, ec);
    ::close(fd);
  }
}
