#pragma once
// Writes one file whole or not at all: a reader sees the old file or the new
// one, never a missing or half-written one, and a crash during the save
// leaves no temporary file behind for good. The bytes go into an unnamed
// file in the target's folder (O_TMPFILE), which vanishes with the process;
// only for the moment of the rename does it carry a name, NAME.tmpXXXXXX.
// Where the file system has no unnamed files the temporary is named from the
// start. A named temporary that a crash left is removed by a later save of
// the same file once it is old enough that no save can still be writing it.
//
// A save keeps what the file was. The temporary takes the file's owner,
// group, mode, ACLs and extended attributes before the rename; where it
// cannot (another owner that this user cannot give it) or where a rename
// would cut the file off from its other hard links, the file is rewritten
// in place once the finished temporary lies synced beside it, so a crash
// leaves a whole copy there. A writable file in a folder this user may not
// write is rewritten in place without one. A link is followed: the file it
// names is written, in that file's own folder.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace platform {

class AtomicFileWriter {
 public:
  // Points of a save that a test can stop a process at.
  enum class Stage {
    HalfWritten,    // half the bytes are in the temporary file
    Named,          // the finished temporary has its name, the rename (or the rewrite) is next
    HalfRewritten,  // half the bytes are in the file itself, rewritten in place
  };
  // A temporary of the file untouched this long is a crash's leftover.
  static constexpr std::chrono::minutes kLeftoverAge{5};

  explicit AtomicFileWriter(std::string path);

  // Whether an unnamed temporary is tried first (on by default).
  void SetUnnamedTemporary(bool allowed) { unnamedAllowed_ = allowed; }
  void SetStageObserver(std::function<void(Stage)> observer) { observer_ = std::move(observer); }

  // Replaces the file's bytes, synced to the disk; a new file gets
  // rw-rw-rw- less the umask. False on any error, with Error() telling why;
  // the file is as it was, except when a rewrite in place failed half-way
  // (a whole copy is then left beside it where the folder could take one).
  bool Write(const void* data, std::size_t size);
  // The errno value of the last failed Write, 0 after a good one.
  int Error() const { return error_; }

 private:
  // The temporary written, synced and named, its descriptor still open.
  enum class Made { Yes, CannotCreate, Failed };
  Made MakeTemporary(int dirFd, mode_t mode, const char* data, std::size_t size, int& fd, std::string& name);
  int CreateUnnamed(int dirFd, mode_t mode) const;
  // Gives the unnamed temporary a free name of the temporary pattern.
  bool NameUnnamed(int fd, int dirFd, std::string& tempName) const;
  int CreateNamed(int dirFd, mode_t mode, std::string& tempName) const;
  // Overwrites the file from its start, after reserving the room, and cuts
  // it to the new size; touched tells whether a byte of it had changed when
  // the rewrite failed.
  bool RewriteInPlace(int dirFd, const char* data, std::size_t size, bool& touched);
  bool IsOwnTemporaryName(const std::string& name) const;
  void RemoveOldLeftovers(int dirFd) const;
  // Writes the bytes in two halves, the stage told between them.
  bool WriteInHalves(int fd, const char* data, std::size_t size, Stage half) const;
  bool Fail(int error);
  void Notify(Stage stage) const {
    if (observer_) observer_(stage);
  }

  std::string path_;
  // The file written: path_, or the file a link at path_ names.
  std::string folder_;
  std::string baseName_;
  bool unnamedAllowed_ = true;
  int error_ = 0;
  std::function<void(Stage)> observer_;
};

}  // namespace platform
