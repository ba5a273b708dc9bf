#include "app/views/model/SnapshotFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/InstallDir.h"
#include "platform/UniqueFd.h"

namespace {

constexpr char kHistoryFolder[] = "HistoryOp";
// A copy's folder holds files only; deeper trees are no copy's.
constexpr int kMostFolderDepth = 8;
constexpr int kNameTries = 100;

// One folder a data folder for this copy, while any layout window holds it.
std::mutex g_foldersMutex;
std::map<std::string, std::weak_ptr<SnapshotFolder>> g_folders;

// Letters a folder name may carry of a host name or boot id; others become '_'.
std::string NameSafe(const std::string& text, std::size_t most) {
  std::string safe;
  for (char c : text.substr(0, most)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    safe += plain ? c : '_';
  }
  return safe.empty() ? std::string("_") : safe;
}

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return host;
}

// The machine's lasting id; the host name where none is kept (two machines
// may share a host name, never a machine id).
std::string MachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id;
    std::ifstream(path) >> id;
    if (!id.empty()) return id;
  }
  return HostName();
}

// "<host>.<machine id>.": the start of this machine's folder names. Locks of
// this machine's copies reach this one, whatever boot the copy ran in.
const std::string& MachinePrefix() {
  static const std::string prefix = NameSafe(HostName(), 64) + "." + NameSafe(MachineId(), 64) + ".";
  return prefix;
}

// "<boot id>.": this boot's part of the folder names.
const std::string& BootPart() {
  static const std::string part = [] {
    std::string boot;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> boot;
    return NameSafe(boot, 64) + ".";
  }();
  return part;
}

using platform::UniqueFd;


bool OwnedBySelf(const struct stat& st) { return st.st_uid == ::geteuid(); }

// A folder of the user's own in the folder parentFd, never reached through a
// link; -1 when the entry is anything else.
int OpenOwnFolder(int parentFd, const std::string& name) {
  UniqueFd fd(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || !OwnedBySelf(st)) return -1;
  // Folders made before the layouts were kept private, or under a loose umask.
  if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0) return -1;
  return fd.release();
}

// Whether parentFd's entry name is still the file open as fd.
bool StillNamed(int parentFd, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

enum class Lock { taken, held, unmade };

// The lock of a copy's folder, taken without waiting into fd: held when
// another copy holds it or the lock file is no sound one of the user's,
// unmade when it cannot be opened (or made). The lock file must still be the
// one in the folder once locked: a copy that emptied the folder meanwhile
// leaves a lock on a file nobody finds.
Lock TakeLock(int folderFd, bool create, UniqueFd& lock) {
  UniqueFd fd(::openat(folderFd, SnapshotFolder::kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600));
  if (fd.get() < 0) return errno == ELOOP ? Lock::held : Lock::unmade;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !OwnedBySelf(st) ||
      ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(folderFd, SnapshotFolder::kLockName, fd.get())) {
    return Lock::held;
  }
  lock.reset(fd.release());
  return Lock::taken;
}

std::vector<std::string> EntryNames(int folderFd) {
  std::vector<std::string> names;
  const int listFd = ::dup(folderFd);
  if (listFd < 0) return names;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return names;
  }
  // The copy shares the position of the folder's descriptor with earlier listings.
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Empties the folder through its descriptor: a link is removed itself, what
// it points at is never touched.
void EmptyFolder(int folderFd, const char* keep = nullptr, int depth = 0) {
  for (const std::string& name : EntryNames(folderFd)) {
    if (keep != nullptr && name == keep) continue;
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      ::unlinkat(folderFd, name.c_str(), 0);
      continue;
    }
    if (depth >= kMostFolderDepth) continue;
    UniqueFd sub(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.get() < 0) continue;
    EmptyFolder(sub.get(), nullptr, depth + 1);
    ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

std::string SnapshotFolder::CopyName(long pid) { return MachinePrefix() + BootPart() + std::to_string(pid); }

std::shared_ptr<SnapshotFolder> SnapshotFolder::ForDataFolder(const std::string& dataFolder) {
  std::lock_guard lock(g_foldersMutex);
  std::weak_ptr<SnapshotFolder>& entry = g_folders[dataFolder];
  std::shared_ptr<SnapshotFolder> folder = entry.lock();
  if (!folder) {
    folder.reset(new SnapshotFolder(dataFolder));
    entry = folder;
  }
  return folder;
}

SnapshotFolder::SnapshotFolder(const std::string& dataFolder)
    : data_(dataFolder),
      base_(platform::JoinInstallPath(dataFolder, kHistoryFolder)),
      path_(platform::JoinInstallPath(base_, CopyName(::getpid()))) {}

SnapshotFolder::~SnapshotFolder() {
  if (lockFd_ >= 0) {
    // Removed under the lock, so no other copy takes it for an ended one's.
    EmptyFolder(folderFd_);
    ::unlinkat(historyFd_, name_.c_str(), AT_REMOVEDIR);
    ::close(lockFd_);
  }
  if (folderFd_ >= 0) ::close(folderFd_);
  if (historyFd_ >= 0) ::close(historyFd_);
}

SnapshotFolder::Taking SnapshotFolder::Take(int historyFd, const std::string& name) {
  UniqueFd folder(OpenOwnFolder(historyFd, name));
  if (folder.get() < 0) return Taking::passed;
  UniqueFd lock;
  switch (TakeLock(folder.get(), true, lock)) {
    case Lock::taken: break;
    case Lock::held: return Taking::passed;
    case Lock::unmade: return Taking::failed;
  }
  // Removed by a copy that took it for an ended one's before the lock was ours.
  if (!StillNamed(historyFd, name, folder.get())) return Taking::passed;
  name_ = name;
  path_ = platform::JoinInstallPath(base_, name);
  folderFd_ = folder.release();
  lockFd_ = lock.release();
  return Taking::taken;
}

bool SnapshotFolder::Ready() {
  if (lockFd_ >= 0) return true;
  UniqueFd data(::open(data_.empty() ? "." : data_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (data.get() < 0) return false;
  if (::mkdirat(data.get(), kHistoryFolder, 0700) != 0 && errno != EEXIST) return false;
  UniqueFd history(OpenOwnFolder(data.get(), kHistoryFolder));
  if (history.get() < 0) return false;
  const std::string first = CopyName(::getpid());
  // A copy in another process space may run under the same number; an entry
  // that is no folder of the user's own is passed by.
  for (int n = 0; n < kNameTries && lockFd_ < 0; ++n) {
    const std::string candidate = n == 0 ? first : first + "-" + std::to_string(n);
    if (::mkdirat(history.get(), candidate.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (Take(history.get(), candidate) == Taking::failed) {
      // The folder takes no lock file: no use making more of them.
      ::unlinkat(history.get(), candidate.c_str(), AT_REMOVEDIR);
      return false;
    }
  }
  if (lockFd_ < 0) return false;
  historyFd_ = history.release();
  // What an ended copy of the same number left is no part of this one.
  EmptyFolder(folderFd_, kLockName);
  RemoveEndedCopies();
  return true;
}

void SnapshotFolder::RemoveEndedCopies() const {
  const std::string& prefix = MachinePrefix();
  for (const std::string& name : EntryNames(historyFd_)) {
    if (name == name_ || name.compare(0, prefix.size(), prefix) != 0) continue;
    UniqueFd folder(OpenOwnFolder(historyFd_, name));
    if (folder.get() < 0) continue;
    // A folder without a lock file is one a copy is making right now.
    UniqueFd lock;
    if (TakeLock(folder.get(), false, lock) != Lock::taken || !StillNamed(historyFd_, name, folder.get())) continue;
    EmptyFolder(folder.get());
    ::unlinkat(historyFd_, name.c_str(), AT_REMOVEDIR);
  }
}

bool SnapshotFolder::Store(const std::string& name, std::string_view bytes) const {
  if (folderFd_ < 0) return false;
  // Written beside it and renamed over it: a failed write leaves no half file.
  const std::string temporary = name + ".new";
  ::unlinkat(folderFd_, temporary.c_str(), 0);
  UniqueFd fd(::openat(folderFd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done != bytes.size() || ::close(fd.release()) != 0 ||
      ::renameat(folderFd_, temporary.c_str(), folderFd_, name.c_str()) != 0) {
    ::unlinkat(folderFd_, temporary.c_str(), 0);
    return false;
  }
  return true;
}

bool SnapshotFolder::Load(const std::string& name, std::string& bytes) const {
  if (folderFd_ < 0) return false;
  UniqueFd fd(::openat(folderFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool SnapshotFolder::Rename(const std::string& from, const std::string& to) const {
  return folderFd_ >= 0 && ::renameat(folderFd_, from.c_str(), folderFd_, to.c_str()) == 0;
}

void SnapshotFolder::Remove(const std::string& name) const {
  if (folderFd_ >= 0) ::unlinkat(folderFd_, name.c_str(), 0);
}
