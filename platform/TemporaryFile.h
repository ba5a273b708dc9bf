#pragma once
// A file written in a folder before it takes its place there. Where the file
// system has unnamed files (O_TMPFILE) it has no name while it is written,
// so a crash leaves nothing; elsewhere it is named "BASE.tmpXXXXXX" from the
// start. Either way it is locked (flock) for as long as this object lives,
// which is how a later sweep tells a crash's leftover, which it removes at
// once, from a file a live save is still writing, which it leaves alone.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/UniqueFd.h"

namespace platform {

class TemporaryFile {
 public:
  static constexpr char kInfix[] = ".tmp";
  // A leftover the sweep cannot open to look at its lock (another user's)
  // is taken for a crash's once it is untouched this long.
  static constexpr std::chrono::minutes kLeftoverAge{5};

  // Makes the file in the folder open as dirFd, which must outlive this
  // object, for the file named base there; unnamed when allowed and the file
  // system can. False with errno set.
  bool Create(int dirFd, std::string base, mode_t mode, bool unnamedAllowed);
  // Writes all the bytes, the first half before half() is called.
  bool WriteInHalves(std::string_view bytes, const std::function<void()>& half) const;
  // Gives the file the free name base + infix + six letters: an unnamed one
  // gets its first name, a named one is renamed. False with errno set.
  bool GiveName(const char* infix);
  // Takes the name away again (the file goes when it is closed).
  void Unname();
  // Closes the file (the lock goes with it); its name, if any, stays.
  void Close() { fd_.reset(); }

  int Fd() const { return fd_.get(); }
  // Empty while unnamed.
  const std::string& Name() const { return name_; }

  // Removes the leftovers of base in the folder: its temporaries that no
  // live save holds (files only, never links), of the names given above.
  static void RemoveLeftovers(int dirFd, const std::string& base);

 private:
  bool CreateNamed(mode_t mode);

  int dirFd_ = -1;
  std::string base_;
  std::string name_;
  UniqueFd fd_;
};

// Locks the open file for this process's save, for as long as it is open.
void LockForSave(int fd);
// Writes all the bytes to fd; false with errno set.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace platform
