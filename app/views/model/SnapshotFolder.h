#pragma once
// This running copy's folder of undo snapshots, "HistoryOp/<process id>" in
// the data folder. Copies started from different places share the data
// folder; each keeps its snapshots in a folder of its own, so none deletes
// or loads another's. A copy holds a lock on its folder's lock file while it
// runs: a folder whose lock nobody holds belongs to a copy that has ended
// (crashed or killed) and is removed by the next copy that takes its own.
// The folder goes when the last layout window of the copy lets it go.
//
// The layout windows of one copy share its folder (one set of slots), and
// the folder remembers whose history its slots hold.
#include <memory>
#include <string>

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

  // The history whose snapshots the slots hold (0: none).
  unsigned Holder() const { return holder_; }
  void SetHolder(unsigned history) { holder_ = history; }

  // The lock file in a copy's folder.
  static constexpr char kLockName[] = ".lock";

 private:
  SnapshotFolder(std::string base, std::string path);
  // Removes the folders of copies no longer running.
  void RemoveEndedCopies() const;

  std::string base_;  // "HistoryOp" in the data folder
  std::string path_;
  int lockFd_ = -1;
  unsigned holder_ = 0;
};
