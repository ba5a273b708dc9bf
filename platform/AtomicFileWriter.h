#pragma once
// Writes one file whole or not at all: a reader sees the old file or the new
// one, never a missing or half-written one. The bytes go into a temporary
// in the target's folder (platform/TemporaryFile.h), which is renamed over
// the file once it is synced; a temporary a crash left is removed by the
// file's next save.
//
// A save keeps what the file was. The temporary takes the file's owner,
// group, mode, ACLs and extended attributes before the rename; where it
// cannot (another owner that this user cannot give it), where a rename would
// cut the file off from its other hard links, or where this user may write
// the file but not its folder, the file is rewritten in place, and only
// after a whole copy of the new bytes is kept (platform/WholeCopy.h): a
// crash then leaves the file torn, and the copy, which the next open of the
// file offers. A link is followed: the file it names is written, in that
// file's own folder. Only a regular file is written over: a FIFO, device or
// socket of the name is refused (kNotRegularFile), and nothing is replaced.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

class TemporaryFile;

// Error() of a save refused because the name is taken by something that is
// no regular file: errno has no value that says so.
inline constexpr int kNotRegularFile = 0x10000;
// Error() of a rewrite in place refused while another save rewrites the file.
inline constexpr int kBeingSaved = 0x10001;
// Or-ed with the errno value in Error(): no whole copy could be kept, so the
// rewrite in place was not begun.
inline constexpr int kNoWholeCopy = 0x20000;

// Why a save failed, for the operator: errno's text, what the file at path
// is when it is no regular file, or where no whole copy could be kept.
std::string SaveFailureReason(const std::string& path, int error);

class AtomicFileWriter {
 public:
  // Points of a save that a test can stop a process at.
  enum class Stage {
    HalfWritten,      // half the bytes are in the temporary file
    Named,            // the finished temporary has its name, the rename is next
    CopyHalfWritten,  // half the bytes are in the whole copy, which has no name yet
    CopyKept,         // the whole copy is kept, the file is not touched yet
    HalfRewritten,    // half the bytes are in the file itself, rewritten in place
    Rewritten,        // the file holds the new bytes, synced; its copy goes next
  };

  explicit AtomicFileWriter(std::string path);

  // Whether an unnamed temporary is tried first (on by default).
  void SetUnnamedTemporary(bool allowed) { unnamedAllowed_ = allowed; }
  void SetStageObserver(std::function<void(Stage)> observer) { observer_ = std::move(observer); }

  // Replaces the file's bytes, synced to the disk; a new file gets
  // rw-rw-rw- less the umask. False on any error, with Error() telling why;
  // the file is as it was, except when a rewrite in place failed half-way
  // (its whole copy is then kept).
  bool Write(const void* data, std::size_t size);
  // The errno value (or one of the codes above) of the last failed Write,
  // 0 after a good one.
  int Error() const { return error_; }

 private:
  // The temporary written and synced under a name, its descriptor open;
  // CannotCreate when the folder takes no new file.
  enum class Made { Yes, CannotCreate, Failed };
  Made MakeTemporary(int dirFd, mode_t mode, std::string_view bytes, TemporaryFile& temp);
  // Keeps a whole copy, then overwrites the file (still the one `old` is)
  // from its start and cuts it to the new size. The file is locked
  // meanwhile: two saves rewriting it at once would leave a mix of both.
  bool RewriteKeepingCopy(int dirFd, const struct stat& old, std::string_view bytes);
  bool Fail(int error);
  void Notify(Stage stage) const {
    if (observer_) observer_(stage);
  }

  std::string path_;
  // The file written: path_, or the file a link at path_ names.
  std::string written_;
  std::string folder_;
  std::string baseName_;
  bool unnamedAllowed_ = true;
  int error_ = 0;
  std::function<void(Stage)> observer_;
};

}  // namespace platform
