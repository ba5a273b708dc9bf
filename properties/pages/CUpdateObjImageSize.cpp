/*
 * Builds the image page: six edits for position, size and dot size, each bound through ValueOfId
 * to a float field. LoadFromObject copies the image's page values. Typing posts a field's id when
 * it moved by more than 0.001, and the translate button posts kTranslatePoints, which has no field
 * of its own.
 */
#include "properties/pages/CUpdateObjImageSize.h"

#include <QPushButton>
#include <cmath>

#include "document/objects/CObjElement.h"
#include "document/objects/CObjImage.h"
#include "properties/framework/PageControls.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"

namespace {
constexpr float kThreshold = 0.001f;
}  // namespace

CUpdateObjImageSize::CUpdateObjImageSize() : CPropertyPage(kDialogId, "Image", kPageCode, WM_UPDATE_OBJIMAGESIZE) {
  PageControls controls(this);
  const char* labels[] = {"Left top(X):", "Left top(Y):", "Image Width:", "Image Height:", "Dot Width", "Dot Height"};
  // Row i takes id kLeft + i, and ValueOfId gives the field bound to that id.
  for (int i = 0; i < 6; ++i) {
    const int id = kLeft + i;
    CNotifyEdit* edit = controls.Edit(labels[i], id);
    bindings_.Edit(id, edit, &ValueOfId(id));
    edit->SetKeyHandler([this, id](int) { OnEditKey(id); });
  }
  QPushButton* translate = controls.Button("Translate points...", kTranslatePoints);
  connect(translate, &QPushButton::clicked, this, [this] { PostChange(kTranslatePoints); });
  controls.Stretch();
  FinishControls();
}

// Any id other than the first five yields dotHeight.
float& CUpdateObjImageSize::ValueOfId(int id) {
  switch (id) {
    case kLeft: return left;
    case kTop: return top;
    case kWidth: return width;
    case kHeight: return height;
    case kDotWidth: return dotWidth;
    default: return dotHeight;
  }
}

void CUpdateObjImageSize::LoadFromObject(CObjElement& element) {
  const auto* image = element.GetObjectAs<const CObjImage>();
  if (image == nullptr) return;
  const ImagePageValues v = image->GetPageValues();
  left = static_cast<float>(v.x);
  top = static_cast<float>(v.y);
  width = static_cast<float>(v.widthMM);
  height = static_cast<float>(v.heightMM);
  dotWidth = v.dotWidth;
  dotHeight = v.dotHeight;
}

void CUpdateObjImageSize::OnEditKey(int id) {
  float& value = ValueOfId(id);
  const float before = value;
  UpdateData(true);
  if (std::fabs(value - before) > kThreshold) PostChange(id);
  // The fields are written back after the check, whether or not anything was posted.
  UpdateData(false);
}
