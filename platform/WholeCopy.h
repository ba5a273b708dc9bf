#pragma once
// A whole copy of the bytes a save puts into a file it has to rewrite in
// place (a file with a second hard link, another user's file, a file in a
// folder this user may not write). The copy is written, synced and only then
// named "BASE.copyXXXXXX", and its folder synced, before the file is
// touched: a save cut off half-way leaves the file torn and the copy whole.
// After the bytes the copy carries a trailer with the path, device and inode
// of the file it is of, the time it was made and a checksum, so a copy is
// known whole and known to be that file's, whatever its name.
//
// It lies beside the file where that folder is this user's own and nobody
// else may write in it, else in the recovery folder ("Recovery" in the data
// folder, 0700). Only regular files of this user's own, with one link and no
// write bit for others, in such folders, are taken for copies. A save holds
// the copy it made locked until it removes it, and Find passes over copies
// that a live save holds.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "platform/UniqueFd.h"

namespace platform {

// The file a save of path writes: links followed (a relative one from the
// folder it lies in), its folder made absolute. False with errno set when a
// link cannot be followed.
bool WrittenFilePath(const std::string& path, std::string& written);

class WholeCopy {
 public:
  // The file a copy is of.
  struct Of {
    std::string path;  // as WrittenFilePath gives it
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t born = 0;  // in nanoseconds; 0 where the file system keeps no birth time

    // Takes device, inode and birth time from the file open as fd.
    bool Identify(int fd);
    // The same device and inode, born at the same time where both know it:
    // a freed inode is given to the next new file.
    bool IsSameFile(const Of& other) const {
      return device == other.device && inode == other.inode && (born == 0 || other.born == 0 || born == other.born);
    }
  };

  // Where copies go when the file's own folder will not do.
  static std::string RecoveryFolder();

  // Keeps a copy of bytes for the file, whose folder is open as fileFolder,
  // written unnamed where allowed and the file system can; half() is called
  // when half of them are written. False with errno set, and no copy left.
  bool Keep(const Of& of, int fileFolder, std::string_view bytes, bool unnamedAllowed = true,
            const std::function<void()>& half = {});
  // The copies of the file at path that no live save holds: those made for
  // its path, whatever the device and inode they were made for, and those
  // made for the same file under another of its names (a second hard link,
  // or the name it had before a rename, where its birth time tells it).
  static std::vector<WholeCopy> Find(const std::string& path);

  const Of& IsOf() const { return of_; }
  // When it was made, in nanoseconds of the system's clock.
  std::int64_t MadeAt() const { return madeAt_; }
  // Where it lies, for the operator.
  std::string Location() const { return folderPath_ + "/" + name_; }
  // The bytes it keeps; false when they are not whole.
  bool Read(std::string& bytes) const;
  // Removes it, while its name is still this copy's, and syncs the folder.
  void Remove();

 private:
  // Writes the copy into the folder and names it there.
  bool KeepIn(UniqueFd folder, const std::string& folderPath, std::string_view bytes, const std::string& trailer,
              bool unnamedAllowed, const std::function<void()>& half);
  // Scans one folder for copies of the file; those of the same file under
  // another name too with byIdentity.
  static void FindIn(UniqueFd folder, const std::string& folderPath, const Of& file, bool byIdentity,
                     std::vector<WholeCopy>& found);

  UniqueFd folder_;
  std::string folderPath_;
  std::string name_;
  dev_t device_ = 0;  // the copy's own
  ino_t inode_ = 0;
  UniqueFd locked_;  // the copy a save keeps, locked until it is removed
  Of of_;
  std::int64_t madeAt_ = 0;
};

}  // namespace platform
