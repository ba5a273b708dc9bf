/*
 * Manages the document's saving and its views. Save, Save As and the framework's save hook all end
 * in WriteToPath. It writes the element array and, when the file is stored, clears the
 * changed-state, sets the title, tells the saved listener and drops the opened whole copy once its
 * file is stored again. Opening only keeps the path and posts it to the first layout view.
 * OnFileSave resets saveCompleted_ and lastSaveStored_ before anything else, so callers read the
 * outcome of that one save.
 */
#include "document/doc/CVendrikDoc.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "values/ShellMessages.h"
#include "document/doc/PointsImage.h"
#include "document/geometry/CPointList.h"
#include "document/mrk/MrkFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileDialog.h"
#include "platform/Prompt.h"

namespace {

// The save dialog hides the read-only box and asks before it overwrites an existing file.
constexpr UINT kSaveDialogFlags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT;

// Paths of 4 characters or fewer count as "no name yet".
bool IsNamed(const std::string& path) { return path.size() > 4; }

// Only the path's letters are lowered and then compared with the lower-case extension, so "A.MRK"
// and "a.Mrk" both match. A path shorter than four characters never matches.
bool EndsWithMrk(const std::string& path) {
  static constexpr char kExt[] = ".mrk";
  if (path.size() < 4) return false;
  return std::equal(path.end() - 4, path.end(), kExt, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// An empty result means no path was chosen, and every caller then stops without writing.
std::optional<std::string> AskSavePath(const char* defaultExt, const std::string& fileName, const char* filter) {
  platform::FileDialogRequest request;
  request.save = true;
  request.defaultExt = defaultExt;
  request.fileName = fileName;
  request.filter = filter;
  request.flags = kSaveDialogFlags;
  return platform::AskFile(request);
}

}  // namespace

// Duplicates are not checked, while RemoveView erases every entry of its target.
void CVendrikDoc::AddView(platform::MessageTarget* view, bool isLayoutView) {
  if (view != nullptr) views_.push_back(View{view, isLayoutView});
}

void CVendrikDoc::RemoveView(platform::MessageTarget* view) {
  views_.erase(std::remove_if(views_.begin(), views_.end(), [view](const View& v) { return v.target == view; }),
               views_.end());
}

// The load path is kept even when no layout view is registered; in that case nothing is read.
void CVendrikDoc::Serialize(bool loading, const std::string& filePath) {
  if (!loading || filePath.empty()) return;
  loadPath_ = filePath;
  const auto layout = std::find_if(views_.begin(), views_.end(), [](const View& v) { return v.isLayoutView; });
  if (layout == views_.end()) return;
  layout->target->PostMessage(WM_LOAD_MRK_FILE, 0, 0, std::make_shared<std::string>(loadPath_));
}

// "plan" becomes "plan.mrk", while "plan.MRK" stays as given. True needs both the save to have run
// to its end and the write to have stored the file.
bool CVendrikDoc::OnSaveDocument(const std::string& path) {
  // Linux paths are case-sensitive: the path is kept as given.
  path_ = EndsWithMrk(path) ? path : path + ".mrk";
  OnFileSave();
  return saveCompleted_ == 1 && lastSaveStored_;
}

// Resetting both flags first means a cancelled dialog reports no save. saveCompleted_ becomes 1
// even after a failed write, so callers also check lastSaveStored_.
void CVendrikDoc::OnFileSave() {
  saveCompleted_ = 0;
  lastSaveStored_ = false;
  if (!IsNamed(path_)) {
    std::optional<std::string> chosen = AskSavePath("*.mrk", path_, kMrkFilter);
    if (!chosen) return;
    path_ = *chosen;
  }
  WriteToPath();
  saveCompleted_ = 1;
}

void CVendrikDoc::OnFileSaveAs() {
  std::optional<std::string> chosen = AskSavePath("*.mrk", std::string(), kMrkFilter);
  if (!chosen) return;
  path_ = *chosen;
  WriteToPath();
}

// The recorded name comes from path_, so the path of the opened file must be set before this call.
void CVendrikDoc::SetOpenedCopy(std::shared_ptr<platform::WholeCopy> copy) {
  openedCopy_ = std::move(copy);
  openedCopyOf_.clear();
  // Not the copy's own record: it may have been made under another name of the file.
  if (openedCopy_) platform::WrittenFilePath(path_, openedCopyOf_);
}

bool CVendrikDoc::WriteToPath() {
  int error = 0;
  lastSaveStored_ = WriteMrkFile(path_, objects_, &error) == 1;
  if (lastSaveStored_) {
    SetSavedState(0);
    title_ = path_;
    if (savedListener_) savedListener_(path_);
    std::string stored;
    // The copy goes only when the stored file is the one it stands for, so a Save As under another
    // name keeps it.
    if (openedCopy_ && platform::WrittenFilePath(path_, stored) && stored == openedCopyOf_) {
      openedCopy_->Remove();
      openedCopy_.reset();
    }
  } else {
    // The operator learns which file failed and why, not only that it did.
    platform::MessageBox(std::string(kSaveErrorText) + "\n" + path_ + ": " + platform::SaveFailureReason(path_, error),
                         "Vendrik", MB_OK | MB_ICONERROR);
  }
  return lastSaveStored_;
}

bool CVendrikDoc::OnExportPointsImage() {
  std::optional<std::string> chosen = AskSavePath("*.pts", std::string(), kPtsFilter);
  if (!chosen) return false;
  CPointList dots;
  // The loop starts at 1 because element 0 is the parameter record; null entries are skipped.
  for (int i = 1; i < objects_.GetSize(); ++i) {
    if (const CObjElement* element = objects_[i]) element->CollectDots(dots);
  }
  if (dots.GetSize() == 0) return false;
  if (WritePointsImage(*chosen, dots)) return true;
  // The operator chose a file and must learn that it was not written.
  platform::MessageBox(kSaveErrorText, "Vendrik", MB_OK | MB_ICONERROR);
  return false;
}

int CVendrikDoc::SaveIfNamed(int onlyWhenNamed) {
  // With a nonzero argument an unnamed document returns 0 without any dialog. With 0 it asks for a
  // path.
  if (onlyWhenNamed != 0 && !IsNamed(path_)) return 0;
  OnFileSave();
  // A save that ended in a write error is not a save.
  return saveCompleted_ == 1 && lastSaveStored_ ? 1 : 0;
}

void CVendrikDoc::SetSavedState(int value) { savedState_ = value; }

void CVendrikDoc::DeleteAllObjects() {
  path_.clear();
  objects_.DeleteAll();
}

bool CVendrikDoc::HandlesCommand(UINT id) {
  return id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS || id == ID_EXPORT_POINTS_IMAGE;
}

bool CVendrikDoc::IsCommandEnabled(UINT id) const {
  switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_EXPORT_POINTS_IMAGE:
      // At least two elements means at least one drawing object beside the parameter record.
      return objects_.GetSize() >= 2;
    default:
      return false;
  }
}

bool CVendrikDoc::OnCommand(UINT id) {
  // Ids other than the three are already refused here, so the switch's default case returns false
  // only as a guard.
  if (!IsCommandEnabled(id)) return false;
  switch (id) {
    case ID_FILE_SAVE:
      OnFileSave();
      break;
    case ID_FILE_SAVE_AS:
      OnFileSaveAs();
      break;
    case ID_EXPORT_POINTS_IMAGE:
      OnExportPointsImage();
      break;
    default:
      return false;
  }
  return true;
}
