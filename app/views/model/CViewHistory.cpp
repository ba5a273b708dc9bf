#include "app/views/model/CViewHistory.h"

#include <atomic>

#include "app/views/model/SnapshotFolder.h"
#include "platform/InstallDir.h"
#include "platform/NumberText.h"

namespace {

// The last history named in this copy.
std::atomic<unsigned> g_lastHistoryToken{0};

unsigned NewToken() { return ++g_lastHistoryToken; }

std::string SlotName(int slot) { return platform::FormatC("History-%d.qzt", slot); }

}  // namespace

CViewHistory::CViewHistory() : token_(NewToken()) {}

CViewHistory::~CViewHistory() { LetGoOfSlots(); }

void CViewHistory::UseDataFolder(const std::string& dataFolder) {
  if (folder_ && dataFolder == dataFolder_) return;
  LetGoOfSlots();
  folder_ = SnapshotFolder::ForDataFolder(dataFolder);
  dataFolder_ = dataFolder;
  top_ = 0;
  cur_ = 0;
  // Taken now, so the folders of copies no longer running go at the start;
  // a folder that cannot be made yet is told at the first snapshot.
  folder_->Ready();
}

std::string CViewHistory::SlotPath(int slot) const {
  if (!folder_) return {};
  return platform::JoinInstallPath(folder_->Path(), SlotName(slot));
}

std::string CViewHistory::Folder() const { return folder_ ? folder_->Path() : std::string(); }

bool CViewHistory::HoldsSlots() const { return folder_ && folder_->Holder() == token_; }

bool CViewHistory::CanUndo() const { return HoldsSlots() && cur_ > 0 && cur_ <= top_; }

bool CViewHistory::CanRedo() const { return HoldsSlots() && cur_ >= 0 && cur_ < top_; }

void CViewHistory::LetGoOfSlots() {
  if (!HoldsSlots()) return;
  RemoveSlots();
  folder_->SetHolder(0);
}

void CViewHistory::RemoveSlots() {
  for (int n = 0; n < kSlots; ++n) folder_->Remove(SlotName(n));
}

void CViewHistory::StartNew() {
  LetGoOfSlots();
  token_ = NewToken();
  top_ = 0;
  cur_ = 0;
}

void CViewHistory::Fail() {
  // What lies in the slots is no state this layout can go back to through
  // the states it could not keep.
  RemoveSlots();
  top_ = 0;
  cur_ = 0;
  failed_ = true;
}

bool CViewHistory::TakeFailureNotice() {
  if (!failed_ || failureTold_) return false;
  failureTold_ = true;
  return true;
}

bool CViewHistory::WriteSlot(int slot, const Format& format) {
  if (folder_->Store(SlotName(slot), format(SlotPath(slot)))) return true;
  // An older snapshot left in the slot would be taken for this one.
  folder_->Remove(SlotName(slot));
  return false;
}

bool CViewHistory::Save(bool keepSlot, const Format& format) {
  if (!folder_) return false;
  if (!HoldsSlots()) {
    // Another history wrote over the folder, or none of this one is there
    // yet: this history starts again from here, and what lies in the folder
    // is no part of it.
    RemoveSlots();
    top_ = 0;
    cur_ = 0;
    folder_->SetHolder(token_);
  }
  if (!folder_->Ready() || !WriteSlot(cur_, format)) {
    Fail();
    return false;
  }
  if (!keepSlot) {
    // A change after an Undo drops the states that Redo could have returned
    // to: they no longer follow from this one.
    top_ = cur_ + 1;
    cur_ = top_;
    if (top_ > kSlots - 1) {
      folder_->Remove(SlotName(0));
      bool moved = true;
      for (int n = 1; n < kSlots && moved; ++n) moved = folder_->Rename(SlotName(n), SlotName(n - 1));
      if (!moved) {
        Fail();
        return false;
      }
      --top_;
      --cur_;
    }
  }
  failed_ = false;
  failureTold_ = false;
  return true;
}

bool CViewHistory::ReadSlot(int slot, const Load& load) const {
  std::string bytes;
  return folder_->Load(SlotName(slot), bytes) && load(bytes);
}

bool CViewHistory::Undo(const Format& present, const Load& load) {
  if (!CanUndo()) return false;
  // The present state first, so that Redo can come back to it.
  if (top_ == cur_ && !Save(true, present)) return false;
  if (!ReadSlot(cur_ - 1, load)) return false;
  --cur_;
  return true;
}

bool CViewHistory::Redo(const Load& load) {
  if (!CanRedo() || !ReadSlot(cur_ + 1, load)) return false;
  ++cur_;
  return true;
}
