/*
 * Edits a date text: it shows the date as laid out, picks the format from DateFormatNames, and
 * sets the same placement fields as the plain text page. LoadFromObject reads placement from the
 * CObjText settings, and reads the format only when the element is also a CObjTextDate.
 * OnInitDialog fills the style list and pushes the fields to the controls. Key and spin handlers
 * update one field, write all fields back, and post that id when its value moved.
 */
#include "properties/pages/CUpdateTextTimePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "document/objects/CObjElement.h"
#include "properties/framework/PageControls.h"
#include "properties/pages/PlacementSteps.h"
#include "text/objects/CObjText.h"
#include "text/objects/CObjTextDate.h"
#include "values/DateFormatNames.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
// Spin steps: 1 for position, 2 for radius, and 5 degrees for the offset, which stays within 0 to
// 360.
constexpr double kPositionStep = 1;
constexpr double kRadiusStep = 2;
constexpr double kAngleStep = 5;
constexpr double kFullTurn = 360;
}  // namespace

CUpdateTextTimePage::CUpdateTextTimePage() : CPropertyPage(kDialogId, "System date", kPageCode, WM_UPDATE_TEXTTIME) {
  PageControls c(this);
  c.Text("Date value:");
  // Text gives this label no id, so it is named label plus kDateValue here.
  valueLabel_ = c.Text("");
  valueLabel_->setObjectName(QString("label%1").arg(kDateValue));
  // Created empty; OnInitDialog fills it with the format names.
  styleCombo_ = c.Combo("Date style:", kDateStyle, {});
  CSpinButton *xSpin = nullptr, *ySpin = nullptr, *radiusSpin = nullptr, *offsetSpin = nullptr, *arcSpin = nullptr;
  CNotifyEdit* xEdit = c.Edit("Left-top x:", kX, &xSpin, kXSpin);
  CNotifyEdit* yEdit = c.Edit("Left-top y:", kY, &ySpin, kYSpin);
  anchorLabels_.Take(*this, kX, kY);
  CNotifyEdit* radiusEdit = c.Edit("Align radius:", kRadius, &radiusSpin, kRadiusSpin);
  CNotifyEdit* offsetEdit = c.Edit("Offset angle:", kOffsetAngle, &offsetSpin, kOffsetSpin);
  CNotifyEdit* arcEdit = c.Edit("Arc angle:", kArcAngle, &arcSpin, kArcSpin);
  QComboBox* fixCombo = c.Combo("Fix position:", kFixPosition, FixPositionEntries());
  QCheckBox* arcBox = c.Check("Fixed arc length", kFixedArcLength);
  arcBox->hide();
  c.Stretch();

  bindings_.ComboIndex(kDateStyle, styleCombo_, &style);
  bindings_.ComboText(kDateStyle, styleCombo_, &styleText);
  bindings_.Edit(kX, xEdit, &x);
  bindings_.Edit(kY, yEdit, &y);
  bindings_.Edit(kRadius, radiusEdit, &radius);
  bindings_.Edit(kOffsetAngle, offsetEdit, &offsetAngle);
  bindings_.Edit(kArcAngle, arcEdit, &arcAngle);
  bindings_.ComboIndex(kFixPosition, fixCombo, &fixIndex);
  bindings_.ComboText(kFixPosition, fixCombo, &fixText);
  bindings_.Check(kFixedArcLength, arcBox, &fixedArcLength);

  for (auto [edit, id] : {std::pair{xEdit, kX}, {yEdit, kY}, {radiusEdit, kRadius}, {offsetEdit, kOffsetAngle},
                          {arcEdit, kArcAngle}})
    edit->SetKeyHandler([this, id = id](int) { OnKey(id); });
  for (auto [spin, id] : {std::pair{xSpin, kX}, {ySpin, kY}, {radiusSpin, kRadius}, {offsetSpin, kOffsetAngle},
                          {arcSpin, kArcAngle}})
    spin->SetDeltaHandler([this, id = id](int d) { OnSpin(id, d); });
  connect(fixCombo, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kFixPosition); });
  connect(styleCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kDateStyle); });
  connect(arcBox, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    PostChange(kFixedArcLength);
  });
  FinishControls();
}

void CUpdateTextTimePage::LoadFromObject(CObjElement& element) {
  const auto* text = element.GetObjectAs<const CObjText>();
  if (text == nullptr) return;
  const TextSettings& s = text->Settings();
  x = s.position.x;
  y = s.position.y;
  radius = s.arcRadius;
  offsetAngle = s.deflection;
  arcAngle = s.arcSize;
  fixedArcLength = s.arcArrangement;
  FixPositionOf(s.fixedCorner, fixIndex, fixText);
  // A text that is not a date keeps the previous style, style text and shown value.
  const auto* date = element.GetObjectAs<const CObjTextDate>();
  if (date == nullptr) return;
  const auto& names = DateFormatNames();
  // A format outside the table falls back to 0, so names is indexed only within range.
  style = date->GetFormat() >= 0 && date->GetFormat() < static_cast<int>(names.size()) ? date->GetFormat() : 0;
  styleText = names[static_cast<std::size_t>(style)];
  // What the layout draws and marks, even where the style's sample in the
  // program's table is written otherwise (its format 10 shows a two-digit
  // year there); refilled after every change of the object.
  dateValue = text->GetText();
  ShowDateValue();
}

void CUpdateTextTimePage::ShowDateValue() { valueLabel_->setText(QString::fromStdString(dateValue)); }

void CUpdateTextTimePage::PrepareValue(int id) {
  // The lists' selections are read when the sheet takes the change.
  if (id == kFixPosition || id == kDateStyle) UpdateData(true);
}

void CUpdateTextTimePage::OnInitDialog() {
  // Cleared first, so a repeated init does not add the names twice.
  styleCombo_->clear();
  for (const std::string& name : DateFormatNames()) styleCombo_->addItem(QString::fromStdString(name));
  const auto& names = DateFormatNames();
  // styleText follows style; an out-of-range style keeps the old text.
  if (style >= 0 && style < static_cast<int>(names.size())) styleText = names[static_cast<std::size_t>(style)];
  ShowDateValue();
  anchorLabels_.Show(radius, xLabel, yLabel);
  UpdateData(false);
}

void CUpdateTextTimePage::OnKey(int id) {
  // Fields are saved before UpdateData(true) reads every control. Only the keyed id is compared,
  // with a tolerance of 1e-4.
  const double oldX = x, oldY = y, oldRadius = radius, oldOffset = offsetAngle;
  const float oldArc = arcAngle;
  if (!UpdateData(true)) return;
  bool post = false;
  switch (id) {
    case kX: post = std::fabs(x - oldX) >= 0.0001; break;
    case kY: post = std::fabs(y - oldY) >= 0.0001; break;
    case kRadius:
      post = std::fabs(radius - oldRadius) >= 0.0001;
      // The captions are redrawn even when the radius change is below the tolerance.
      anchorLabels_.Show(radius, xLabel, yLabel);
      break;
    case kOffsetAngle: post = std::fabs(offsetAngle - oldOffset) >= 0.0001; break;
    case kArcAngle: post = std::fabs(arcAngle - oldArc) >= 0.0001f; break;
    default: break;
  }
  UpdateData(false);
  if (post) PostChange(id);
}

void CUpdateTextTimePage::OnSpin(int id, int delta) {
  // A negative delta is the up arrow.
  const bool up = delta < 0;
  bool post = false;
  switch (id) {
    case kX:
    case kY: {
      double& v = id == kX ? x : y;
      const double before = v;
      v += up ? kPositionStep : -kPositionStep;
      post = v != before;
      break;
    }
    case kRadius: {
      const double before = radius;
      radius += up ? kRadiusStep : -kRadiusStep;
      // Radius snaps to 0 below one step: 3 down gives 1 and then 0, and 0 down gives -2 and then
      // 0 again, with no post.
      if (radius < kRadiusStep) radius = 0;
      post = radius != before;
      if (post) anchorLabels_.Show(radius, xLabel, yLabel);
      break;
    }
    case kOffsetAngle: {
      const double before = offsetAngle;
      // Clamped to 0..360: 358 up gives 360, and 2 down gives 0.
      offsetAngle = std::clamp(offsetAngle + (up ? kAngleStep : -kAngleStep), 0.0, kFullTurn);
      post = offsetAngle != before;
      break;
    }
    // The arc steps through the shared StepArcAngle, which reports whether it moved.
    case kArcAngle: post = StepArcAngle(arcAngle, delta); break;
    // An unknown id gets no write-back and no post.
    default: return;
  }
  UpdateData(false);
  if (post) PostChange(id);
}
