#pragma once
// The undo history of one layout window: its slots in this copy's snapshot
// folder (SnapshotFolder), the counters that walk them and what failed. The
// layout's view asks it to save, undo and redo; it knows nothing of layouts,
// only the bytes the view hands it for a slot and hands back.
//
// Slot n is "History-n.qzt"; the counters keep the view's rules: Top is one
// more than the newest slot written, Cur the slot Undo and Redo move
// through; past slot 9 the slots shift down by one. Every slot the counters
// can reach was written by this history since it last began: a write that
// fails leaves no file in its slot and begins the history anew (nothing to
// undo, told once until a write succeeds again), and the layout windows of
// one copy share the folder, so a window whose slots another overwrote has
// nothing to undo.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class SnapshotFolder;

class CViewHistory {
 public:
  static constexpr int kSlots = 10;

  // The bytes of the layout now, to be written at the given path.
  using Format = std::function<std::string(const std::string& path)>;
  // Takes the bytes read back from a slot; false when they cannot be taken
  // (the history then stays where it was).
  using Load = std::function<bool(std::string_view bytes)>;

  CViewHistory();
  ~CViewHistory();
  CViewHistory(const CViewHistory&) = delete;
  CViewHistory& operator=(const CViewHistory&) = delete;

  // Takes this copy's folder in the data folder (a new data folder lets the
  // old one go); the folders of copies no longer running are removed.
  void UseDataFolder(const std::string& dataFolder);

  // Writes the layout into slot Cur; unless keepSlot, steps past it. False
  // when it could not be written: the history has then begun anew.
  bool Save(bool keepSlot, const Format& format);
  // Back one slot (the layout now written first when nothing was undone
  // since the last change, so that Redo comes back to it), or forward one.
  // False when nothing was loaded.
  bool Undo(const Format& present, const Load& load);
  bool Redo(const Load& load);
  bool CanUndo() const;
  bool CanRedo() const;
  // Nothing to undo or redo; this history's slots are deleted.
  void StartNew();

  int Top() const { return top_; }
  int Cur() const { return cur_; }
  std::string SlotPath(int slot) const;
  // The folder the slots are in.
  std::string Folder() const;
  // True once after a write failed, until a write succeeds again: the
  // operator is told that Undo is not available.
  bool TakeFailureNotice();

 private:
  bool HoldsSlots() const;
  // Writes one slot whole, or leaves no file there.
  bool WriteSlot(int slot, const Format& format);
  bool ReadSlot(int slot, const Load& load) const;
  // After a failed write: nothing to undo, and the failure to tell.
  void Fail();
  void RemoveSlots();
  // This history's slots deleted, when the folder holds them.
  void LetGoOfSlots();

  std::shared_ptr<SnapshotFolder> folder_;
  std::string dataFolder_;
  // Names this history in the folder; a new one whenever it begins anew.
  unsigned token_;
  int top_ = 0;
  int cur_ = 0;
  bool failed_ = false;
  bool failureTold_ = false;
};
