#pragma once
// Writes one file whole or not at all: a reader sees the old file or the new
// one, never a missing or half-written one, and a crash during the save
// leaves no temporary file behind for good. The bytes go into an unnamed
// file in the target's folder (O_TMPFILE), which vanishes with the process;
// only for the moment of the rename does it carry a name, NAME.tmpXXXXXX.
// Where the file system has no unnamed files the temporary is named from the
// start. A named temporary that a crash left is removed by a later save of
// the same file once it is old enough that no save can still be writing it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class AtomicFileWriter {
 public:
  // Points of a save that a test can stop a process at.
  enum class Stage {
    HalfWritten,  // half the bytes are in the temporary file
    Named,        // the finished temporary has its name, the rename is next
  };
  // A temporary of the file untouched this long is a crash's leftover.
  static constexpr std::chrono::minutes kLeftoverAge{5};

  explicit AtomicFileWriter(std::string path);

  // Whether an unnamed temporary is tried first (on by default).
  void SetUnnamedTemporary(bool allowed) { unnamedAllowed_ = allowed; }
  void SetStageObserver(std::function<void(Stage)> observer) { observer_ = std::move(observer); }

  // Replaces the file with the bytes, keeping its permissions (a new file
  // gets rw-r--r--), synced to the disk. False (the file as it was) on any
  // error.
  bool Write(const void* data, std::size_t size);

 private:
  bool IsOwnTemporaryName(const std::string& name) const;
  void RemoveOldLeftovers(int dirFd) const;
  // The unnamed temporary, written and synced, or -1.
  int WriteUnnamed(int dirFd, const char* data, std::size_t size) const;
  // Gives the unnamed temporary a free name of the temporary pattern.
  bool NameUnnamed(int fd, int dirFd, std::string& tempName) const;
  // A named temporary, written and synced; its name in tempName.
  bool WriteNamed(const char* data, std::size_t size, std::string& tempName) const;
  bool WriteAndSync(int fd, const char* data, std::size_t size) const;
  void Notify(Stage stage) const {
    if (observer_) observer_(stage);
  }

  std::string path_;
  std::string folder_;
  std::string baseName_;
  bool unnamedAllowed_ = true;
  std::function<void(Stage)> observer_;
};

}  // namespace platform
