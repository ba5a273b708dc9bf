#include "platform/FileAttributes.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads a list or value whose size the call tells first; it may grow between
// the two calls, which ERANGE reports.
template <typename Read>
bool ReadSized(Read read, std::string& out) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

std::set<std::string> SplitNames(const std::string& list) {
  std::set<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    const std::size_t stop = end == std::string::npos ? list.size() : end;
    if (stop > at) names.insert(list.substr(at, stop - at));
    at = stop + 1;
  }
  return names;
}

bool NoAttributesHere() { return errno == ENOTSUP; }

bool CopyExtendedAttributes(const std::string& path, int fd) {
  std::string list;
  if (!ReadSized([&](char* b, std::size_t n) { return ::llistxattr(path.c_str(), b, n); }, list))
    return NoAttributesHere();
  const std::set<std::string> wanted = SplitNames(list);
  if (!ReadSized([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }, list))
    return NoAttributesHere() && wanted.empty();
  // What the new file got by itself (a folder's default ACL, a security label).
  for (const std::string& name : SplitNames(list))
    if (!wanted.count(name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
  for (const std::string& name : wanted) {
    std::string value;
    std::string has;
    if (!ReadSized([&](char* b, std::size_t n) { return ::lgetxattr(path.c_str(), name.c_str(), b, n); }, value))
      return false;
    // A label the file already carries may not be set again by everyone.
    if (ReadSized([&](char* b, std::size_t n) { return ::fgetxattr(fd, name.c_str(), b, n); }, has) && has == value)
      continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace

bool GiveAttributesOf(const std::string& path, const struct stat& st, int fd) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && ::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
  // The mode last: a change of owner drops the set-id bits, and the mode
  // sets the ACL's mask to the group bits the file had.
  if (!CopyExtendedAttributes(path, fd) || ::fchmod(fd, st.st_mode & 07777) != 0) return false;
  // A set-group-id bit for a group this user is not in is dropped silently.
  return ::fstat(fd, &now) == 0 && (now.st_mode & 07777) == (st.st_mode & 07777);
}

}  // namespace platform
