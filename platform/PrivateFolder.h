#pragma once
// A folder only this user can reach, such as the running copy's runtime
// folder. Others may have planted a link or a file of their own where it
// should be, or have made it open to them: such a folder is refused, with the
// reason, never replaced by another one. It is made when missing (mode 0700
// from the moment it exists), opened without following a link and checked
// through that handle; what lies in it is opened through the handle too.
#include <string>

namespace platform {

class PrivateFolder {
 public:
  // Makes the folder (and missing folders above it) when needed and opens it.
  explicit PrivateFolder(std::string path);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Why it was refused ("it is a link", ...); empty when open.
  const std::string& Problem() const { return problem_; }

  // A plain file of the user's own in the folder, made (0600) when missing,
  // opened read-write without following a link; -1 with the reason else.
  int OpenOwnFile(const std::string& name, std::string& problem) const;
  // Why the entry is not a socket of the user's own ("" when it is one);
  // absent is true when there is nothing of that name.
  std::string CheckOwnSocket(const std::string& name, bool& absent) const;

 private:
  std::string path_;
  std::string problem_;
  int fd_ = -1;
};

}  // namespace platform
