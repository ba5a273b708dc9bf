// The undo history: whole copies of the layout in the project file format
// (its numbers exact, with what that format has no key for), one per slot,
// written before every change into the slots of m_history. Also renaming an
// object with the check that names stay unique, and the default colour.
#include <string>
#include <string_view>
#include <vector>

#include "app/views/model/CVendrikViewModel.h"
#include "app/views/model/CutFillNotice.h"
#include "app/views/model/HistorySnapshot.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedHelpers.h"
#include "document/mrk/MrkFile.h"
#include "document/objects/CObjElement.h"
#include "platform/Cp936.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "values/ShellValues.h"

namespace {

constexpr char kNameExistsFormat[] = "%s \r\n\nSame object name is exist!";
constexpr char kSnapshotsUnwritableFormat[] =
    "Undo snapshots cannot be written in\n%s\nUndo is not available until they can be written again.";

// Reads a snapshot into `objects`; false (objects untouched) when it is
// damaged or holds no parameter record. A layout grown past what a project
// may hold comes back with the objects beyond it left empty, and the
// operator is told which.
bool ReadSnapshot(std::string_view bytes, CObjPtrArray& objects) {
  if (bytes.empty()) return false;
  CObjPtrArray read;
  std::vector<std::string> leftEmpty;
  if (ReadMrkBytes(bytes, read, &leftEmpty, kMaxProjectPictureBytes, MrkNumbers::Exact) == 0) return false;
  const CObjElement* first = read.GetAt(0);
  if (first == nullptr || first->type != OBJ_PROPERITY) return false;
  RestoreUnsavedSettings(bytes, read);
  objects = std::move(read);
  if (!leftEmpty.empty()) platform::MessageBox(LeftEmptyNotice(leftEmpty));
  return true;
}

// Machine parameters are no part of the undo history: their settings file
// is written the moment they change, so a layout read back from a snapshot
// keeps the parameter record the layout has now, and the record never
// disagrees with the file.
void KeepParameterRecord(CObjPtrArray& current, CObjPtrArray& loaded) {
  const CObjElement* live = current.GetAt(0);
  if (live == nullptr || live->type != OBJ_PROPERITY) return;
  std::unique_ptr<CObjElement> fromSnapshot = loaded.RemoveAt(0);
  loaded.InsertAt(0, current.RemoveAt(0));
  current.InsertAt(0, std::move(fromSnapshot));
}

}  // namespace

void CVendrikViewModel::StartNewHistory() {
  m_history.StartNew();
  m_markedValues.Clear();
}

void CVendrikViewModel::SaveHistory(int keepSlot) {
  if (m_pDocument == nullptr) return;
  m_markedValues.SnapshotTaken();
  m_history.UseDataFolder(g_installDir);
  m_history.Save(keepSlot != 0, LayoutSnapshot());
  TellHistoryFailure();
}

CViewHistory::Format CVendrikViewModel::LayoutSnapshot() const {
  return [this](const std::string& path) { return FormatHistorySnapshot(m_pDocument->Objects(), path); };
}

void CVendrikViewModel::TellHistoryFailure() {
  // The edit goes on; only its way back is lost.
  if (m_history.TakeFailureNotice())
    platform::MessageBox(platform::FormatC(kSnapshotsUnwritableFormat, m_history.Folder().c_str()));
}

void CVendrikViewModel::PushHistory() {
  if (m_changeSnapshotHook) m_changeSnapshotHook();  // tests count the snapshots
  SaveHistory(0);
}

bool CVendrikViewModel::LoadSnapshot(std::string_view bytes) {
  CObjPtrArray loaded;
  // The layout is replaced only once the snapshot has been read whole: a
  // damaged one leaves the layout and the history as they were.
  if (!ReadSnapshot(bytes, loaded)) return false;
  RestoreSnapshot(loaded);
  return true;
}

void CVendrikViewModel::UndoHistory() {
  if (m_pDocument == nullptr || !CanUndo() || IsMarkingBusy()) return;
  std::lock_guard<std::recursive_mutex> lock(m_viewLock);
  m_markedValues.SnapshotTaken();  // the layout now may be written first
  m_history.Undo(LayoutSnapshot(), [this](std::string_view bytes) { return LoadSnapshot(bytes); });
  TellHistoryFailure();
}

void CVendrikViewModel::RedoHistory() {
  if (m_pDocument == nullptr || !CanRedo() || IsMarkingBusy()) return;
  std::lock_guard<std::recursive_mutex> lock(m_viewLock);
  m_history.Redo([this](std::string_view bytes) { return LoadSnapshot(bytes); });
}

void CVendrikViewModel::RestoreSnapshot(CObjPtrArray& loaded) {
  KeepParameterRecord(m_pDocument->Objects(), loaded);
  // Passes since the snapshot used up values it holds: the counting objects
  // step past them, and the texts of the spreadsheet show the row the
  // passes left, before anything shows or saves the layout.
  m_markedValues.CarryInto(loaded);
  // A snapshot is the same project: it stays saved under its file.
  const std::string path = m_pDocument->GetPathName();
  ReplaceContent(loaded);
  m_pDocument->SetFilePath(path);
  FillAllFromSpreadsheetRow(false);
  MarkModified(1);
}

bool CVendrikViewModel::CheckNameUnique(const CObjElement* element, const std::string& name) {
  if (m_pDocument == nullptr) return true;
  bool unique = true;
  for (const CObjElement* other : m_pDocument->Objects()) {
    if (other == nullptr || other == element || other->name != name) continue;
    platform::MessageBox(platform::FormatC(kNameExistsFormat, platform::Cp936ToUtf8(name).c_str()));
    unique = false;
  }
  return unique;
}

bool CVendrikViewModel::RenameObject(CObjElement* element, const std::string& name) {
  if (element == nullptr) return false;
  if (!CheckNameUnique(element, name)) {
    m_pPropView->SetObjectName(element, element->name);
    return false;
  }
  PushHistory();
  element->name = name;
  MarkModified(1);
  RefreshListItem(element);
  return true;
}

void CVendrikViewModel::SetDefaultColor(int color) {
  if (m_pDocument != nullptr) {
    for (int i = 1; i < m_pDocument->Objects().GetSize(); ++i) {
      CObjElement* element = m_pDocument->Objects().GetAt(i);
      if (element != nullptr && element->type != OBJ_PICTURE) element->color = color;
    }
  }
  CurrentDefaultColor = color;
  WriteRegDword("DefaultColor", color);
  m_bMemValid = false;
  if (m_pWindow != nullptr) m_pWindow->Invalidate();
}

void CVendrikViewModel::RegisterHistoryCommands() {
  // New objects take the colour the operator chose last time.
  ReadRegDword("DefaultColor", CurrentDefaultColor);
  AddCommand(ID_EDIT_UNDO, [this] { UndoHistory(); }, [this] { return CanUndo(); });
  AddCommand(ID_EDIT_REDO, [this] { RedoHistory(); }, [this] { return CanRedo(); });
}
