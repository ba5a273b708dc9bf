/*
 * Makes, opens and vets a folder meant for this user alone, and keeps a handle to it through which
 * files and sockets inside are opened or examined. On any refusal the constructor records a reason
 * in problem_ and leaves fd_ at -1, and the other members then hand back that reason.
 */
#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string Because(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

// Each missing folder on the way is made 0700 at once: never open to others,
// not even for the moment before a chmod. What exists is left as it is.
void MakeMissing(const std::string& path) {
  // Starts past a leading '/': for "/a/b/c" it makes "/a", then "/a/b", then "/a/b/c". Failures
  // such as EEXIST are ignored, since the open below judges the result.
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
    ::mkdir(prefix.c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

}  // namespace

PrivateFolder::PrivateFolder(std::string path) : path_(std::move(path)) {
  // A trailing slash would make the last name follow a link.
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  if (path_.empty()) {
    problem_ = "it has no name";
    return;
  }
  MakeMissing(path_);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    // Saved because lstat below may change errno.
    const int error = errno;
    struct stat st {};
    // Checked first, because O_NOFOLLOW reports a link only as an open error.
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      problem_ = "it is a link";
    } else if (error == ENOTDIR) {
      problem_ = "it is not a folder";
    } else {
      problem_ = Because("it cannot be made or opened", error);
    }
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    problem_ = Because("it cannot be looked at", errno);
  } else if (st.st_uid != ::geteuid()) {
    problem_ = "it belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    problem_ = "other users may enter it";
  }
  if (!problem_.empty()) {
    ::close(fd_);
    // Closed so that IsOpen is false and the later calls hand back problem_.
    fd_ = -1;
  }
}

PrivateFolder::~PrivateFolder() {
  if (fd_ >= 0) ::close(fd_);
}

int PrivateFolder::OpenOwnFile(const std::string& name, std::string& problem) const {
  if (fd_ < 0) {
    problem = problem_;
    return -1;
  }
  // Mode 0600 applies only when the file is made; an existing file is judged by the checks below.
  const int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = errno == ELOOP ? std::string("it is a link") : Because("it cannot be opened", errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    problem = Because("it cannot be looked at", errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a plain file";
  } else if (st.st_uid != ::geteuid()) {
    problem = "it belongs to another user";
  } else if ((st.st_mode & 022) != 0) {
    problem = "other users may write to it";
  } else {
    problem.clear();
    return fd;
  }
  ::close(fd);
  return -1;
}

std::string PrivateFolder::CheckOwnSocket(const std::string& name, bool& absent) const {
  absent = false;
  if (fd_ < 0) return problem_;
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // Only ENOENT counts as absent; in that case the empty result means nothing is there, not a
    // good socket.
    absent = errno == ENOENT;
    return absent ? std::string() : Because("it cannot be looked at", errno);
  }
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISSOCK(st.st_mode)) return "it is not a socket";
  if (st.st_uid != ::geteuid()) return "it belongs to another user";
  return {};
}

}  // namespace platform
