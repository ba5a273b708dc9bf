#pragma once
// This running copy's folder of undo snapshots in the data folder's
// "HistoryOp", named after the machine, its boot and the process id
// ("<host>.<machine id>.<boot id>.<pid>"). Copies started from different places, and on
// other machines sharing a network home, share the data folder; each keeps
// its snapshots in a folder of its own, so none deletes or loads another's.
// A copy holds a lock on its folder's lock file while it runs: a folder of
// this machine and boot whose lock nobody holds belongs to a copy that has
// ended (crashed or killed, in this boot or an earlier one) and is removed by
// the next copy of this machine that takes its own. Another machine's locks
// may not reach this one, so its folders are left alone. The folder goes when the last layout window of the copy lets
// it go.
//
// The snapshots are the operator's layouts: the folders are the user's own
// (0700), the files readable by the user alone (0600). Everything is reached
// through the folders' descriptors and no link is followed: a link planted
// where a folder or a snapshot should be is skipped or removed itself, never
// what it points at.
//
// The layout windows of one copy share its folder (one set of slots), and
// the folder remembers whose history its slots hold.
#include <memory>
#include <string>
#include <string_view>

class SnapshotFolder {
 public:
  // This copy's folder in the data folder, shared while anyone holds it.
  static std::shared_ptr<SnapshotFolder> ForDataFolder(const std::string& dataFolder);

  ~SnapshotFolder();
  SnapshotFolder(const SnapshotFolder&) = delete;
  SnapshotFolder& operator=(const SnapshotFolder&) = delete;

  // The folder, whether or not it could be made.
  const std::string& Path() const { return path_; }
  // Makes the folder and takes its lock when that has not happened yet (the
  // data folder may have been read-only); true when the folder is this copy's.
  bool Ready();

  // The files of the folder by name; false when the folder is not ready or
  // the file cannot be written or read. A file is stored whole or not at all.
  bool Store(const std::string& name, std::string_view bytes) const;
  bool Load(const std::string& name, std::string& bytes) const;
  bool Rename(const std::string& from, const std::string& to) const;
  void Remove(const std::string& name) const;

  // The history whose snapshots the slots hold (0: none).
  unsigned Holder() const { return holder_; }
  void SetHolder(unsigned history) { holder_ = history; }

  // The lock file in a copy's folder.
  static constexpr char kLockName[] = ".lock";
  // The folder name of a copy with this process id on this machine in this boot.
  static std::string CopyName(long pid);

 private:
  explicit SnapshotFolder(const std::string& dataFolder);
  // Takes the folder of the given name in HistoryOp. Passed when it is not
  // this copy's to take (a link, another's folder, a copy that runs); failed
  // when it takes no lock file.
  enum class Taking { taken, passed, failed };
  Taking Take(int historyFd, const std::string& name);
  // Removes the folders of this machine's copies no longer running.
  void RemoveEndedCopies() const;

  std::string data_;
  std::string base_;  // "HistoryOp" in the data folder
  std::string path_;
  std::string name_;  // in HistoryOp, once taken
  int historyFd_ = -1;
  int folderFd_ = -1;
  int lockFd_ = -1;
  unsigned holder_ = 0;
};
