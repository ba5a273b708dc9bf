#include "platform/AtomicFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/FileAttributes.h"
#include "platform/KeptCopies.h"
#include "platform/PrivateFolder.h"
#include "platform/TemporaryFile.h"
#include "platform/UniqueFd.h"
#include "platform/WholeCopy.h"

namespace platform {

std::string SaveFailureReason(const std::string& path, int error) {
  if (error == kBeingSaved) return "another save of it is under way";
  if ((error & kNoWholeCopy) != 0) {
    const PrivateFolder recovery(WholeCopy::RecoveryFolder());
    const std::string why =
        recovery.Problem().empty() ? std::generic_category().message(error & ~kNoWholeCopy) : recovery.Problem();
    return "no whole copy of it could be kept in \"" + recovery.Path() + "\" before it is rewritten (" + why + ")";
  }
  if (error != kNotRegularFile) return std::generic_category().message(error);
  struct stat st {};
  const char* kind = "something else";
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISFIFO(st.st_mode)) kind = "a FIFO";
    if (S_ISCHR(st.st_mode)) kind = "a character device";
    if (S_ISBLK(st.st_mode)) kind = "a block device";
    if (S_ISSOCK(st.st_mode)) kind = "a socket";
  }
  return std::string("it is ") + kind + ", not a regular file";
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

bool AtomicFileWriter::Fail(int error) {
  error_ = error != 0 ? error : EIO;
  return false;
}

AtomicFileWriter::Made AtomicFileWriter::MakeTemporary(int dirFd, mode_t mode, std::string_view bytes,
                                                       TemporaryFile& temp) {
  const auto half = [this] { Notify(Stage::HalfWritten); };
  // An unnamed temporary first; where it cannot be named, a named one.
  for (const bool unnamed : {unnamedAllowed_, false}) {
    if (!temp.Create(dirFd, baseName_, mode, unnamed)) {
      Fail(errno);
      return Made::CannotCreate;
    }
    if (!temp.WriteInHalves(bytes, half) || ::fsync(temp.Fd()) != 0) {
      // The bytes could not be written: no use trying again.
      Fail(errno);
      temp.Unname();
      return Made::Failed;
    }
    if (!temp.Name().empty() || temp.GiveName(TemporaryFile::kInfix)) return Made::Yes;
    if (!unnamed) break;
  }
  Fail(errno);
  return Made::Failed;
}

bool AtomicFileWriter::RewriteKeepingCopy(int dirFd, const struct stat& old, std::string_view bytes) {
  // The file itself, as it was looked at: nothing else that took its name.
  const UniqueFd fd(::openat(dirFd, baseName_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return Fail(kNotRegularFile);
  if (st.st_dev != old.st_dev || st.st_ino != old.st_ino) return Fail(EAGAIN);
  // Where the file system keeps no locks, the save goes on unlocked.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Fail(kBeingSaved);

  WholeCopy::Of of{written_};
  WholeCopy copy;
  if (!of.Identify(fd.get())) return Fail(errno);
  if (!copy.Keep(of, dirFd, bytes, unnamedAllowed_, [this] { Notify(Stage::CopyHalfWritten); }))
    return Fail(kNoWholeCopy | (errno != 0 ? errno : EIO));
  // Once the newest copy is whole, the older ones have had their day.
  KeptCopies::RemoveOlder(written_);
  Notify(Stage::CopyKept);
  // Room for every byte first: a full disk or a size limit fails the save
  // before the file is touched. Only past its end, where a reservation
  // without the file system's help (zeros written) cannot change a byte.
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > st.st_size) {
    const int error = ::posix_fallocate(fd.get(), st.st_size, size - st.st_size);
    if (error != 0) {
      ::ftruncate(fd.get(), st.st_size);  // what a partial reservation added
      copy.Remove();
      return Fail(error);
    }
  }
  const std::size_t first = bytes.size() / 2;
  if (!WriteAll(fd.get(), bytes.data(), first)) return Fail(errno);
  Notify(Stage::HalfRewritten);
  // Failed from here on, the file is damaged and the copy is kept whole.
  if (!WriteAll(fd.get(), bytes.data() + first, bytes.size() - first) || ::ftruncate(fd.get(), size) != 0 ||
      ::fsync(fd.get()) != 0) {
    return Fail(errno);
  }
  Notify(Stage::Rewritten);
  copy.Remove();
  return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  error_ = 0;
  if (data == nullptr && size > 0) return Fail(EINVAL);
  const std::string_view bytes(static_cast<const char*>(data), size);
  // Replacing a link itself would cut it off from the file it names.
  if (!WrittenFilePath(path_, written_)) return Fail(errno);
  const std::size_t slash = written_.rfind('/');
  folder_ = slash == 0 ? std::string("/") : written_.substr(0, slash);
  baseName_ = written_.substr(slash + 1);
  if (baseName_.empty()) return Fail(EISDIR);
  const UniqueFd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return Fail(errno);
  const int dirFd = dir.get();
  TemporaryFile::RemoveLeftovers(dirFd, baseName_);

  struct stat old {};
  const bool replaces = ::fstatat(dirFd, baseName_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replaces && S_ISDIR(old.st_mode)) return Fail(EISDIR);
  if (replaces && !S_ISREG(old.st_mode)) return Fail(kNotRegularFile);
  // A rename would cut the file off from its other hard links: it is
  // rewritten in place, and no temporary is written only to be thrown away.
  bool inPlace = replaces && old.st_nlink != 1;
  TemporaryFile temp;
  // A new file's mode is the kernel's: rw-rw-rw- less the umask (or the
  // folder's default ACL). A replacement is private until it takes the old one's.
  if (!inPlace) {
    switch (MakeTemporary(dirFd, replaces ? 0600 : 0666, bytes, temp)) {
      case Made::Failed:
        return false;
      case Made::CannotCreate:
        // No temporary beside it, as in a folder this user may not write:
        // the file itself, where this user may write it.
        if (!replaces || (error_ != EACCES && error_ != EPERM)) return false;
        error_ = 0;
        inPlace = true;
        break;
      case Made::Yes:
        // An owner the temporary cannot be given: the file itself.
        inPlace = replaces && !GiveAttributesOf(written_, old, temp.Fd());
        break;
    }
  }
  if (inPlace) {
    temp.Unname();
    temp.Close();
    if (!RewriteKeepingCopy(dirFd, old, bytes)) return false;
  } else {
    Notify(Stage::Named);
    if (::renameat(dirFd, temp.Name().c_str(), dirFd, baseName_.c_str()) != 0) {
      Fail(errno);
      temp.Unname();
      return false;
    }
    // Make the rename durable.
    ::fsync(dirFd);
  }
  KeptCopies::RemoveSame(written_, bytes);
  return true;
}

}  // namespace platform
