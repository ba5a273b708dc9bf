/*
 * Builds the rectangle page: four edit-and-spin rows for the sides and read-outs of perimeter and
 * area. LoadFromObject takes the sides from where the corners lie and stores whether the rectangle
 * lies along the axes, together with its own measures. RefreshReadouts then shows either measures
 * taken from the sides or the stored ones. Typing and spinning change a side, refresh the
 * read-outs, write the fields back and post the side's id.
 */
#include "properties/pages/CUpdateObjRectPage.h"

#include <QLabel>
#include <cmath>

#include "document/geometry/SharedHelpers.h"
#include "document/objects/CObjElement.h"
#include "document/objects/CObjPolyLine.h"
#include "document/objects/RectangleCorners.h"
#include "platform/NumberText.h"
#include "properties/framework/PageControls.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
constexpr double kSpinStep = 5;
constexpr double kSideThreshold = 0.001;
}  // namespace

CUpdateObjRectPage::CUpdateObjRectPage() : CPropertyPage(kDialogId, "Rectangle", kPageCode, WM_UPDATE_OBJRECT) {
  PageControls controls(this);
  const char* labels[] = {"Left border:", "Right border:", "Top border:", "Bottom border:"};
  // Row i takes id kLeft + i and spin kLeftSpin + i.
  for (int i = 0; i < 4; ++i) {
    const int id = kLeft + i;
    CSpinButton* spin = nullptr;
    CNotifyEdit* edit = controls.Edit(labels[i], id, &spin, kLeftSpin + i);
    bindings_.Edit(id, edit, &ValueOfId(id));
    edit->SetKeyHandler([this, id](int) { OnEditKey(id); });
    spin->SetDeltaHandler([this, id](int d) { OnSpin(id, d); });
  }
  controls.Text("Length");
  perimeterLabel_ = controls.Text("");
  perimeterLabel_->setObjectName(QString("label%1").arg(kPerimeter));
  controls.Text("Rectangle area");
  areaLabel_ = controls.Text("");
  areaLabel_->setObjectName(QString("label%1").arg(kArea));
  controls.Stretch();
  FinishControls();
}

double& CUpdateObjRectPage::ValueOfId(int id) {
  switch (id) {
    case kLeft: return left;
    case kRight: return right;
    case kTop: return top;
    default: return bottom;
  }
}

std::string CUpdateObjRectPage::PerimeterText(double l, double r, double t, double b) {
  // Sides from 0 to 10 and from 0 to 5 give "30.000", and the area is "50.000"; fabs makes swapped
  // sides give the same result.
  return platform::FormatC("%.3f", std::fabs(r - l) * 2 + std::fabs(b - t) * 2);
}

std::string CUpdateObjRectPage::AreaText(double l, double r, double t, double b) {
  return platform::FormatC("%.3f", std::fabs(r - l) * std::fabs(b - t));
}

void CUpdateObjRectPage::RefreshReadouts() {
  // A shape off the axes keeps its own measures while its sides' edits move it.
  perimeter = axisParallel_ ? PerimeterText(left, right, top, bottom) : platform::FormatC("%.3f", shapePerimeter_);
  area = axisParallel_ ? AreaText(left, right, top, bottom) : platform::FormatC("%.3f", shapeArea_);
  perimeterLabel_->setText(QString::fromStdString(perimeter));
  areaLabel_->setText(QString::fromStdString(area));
}

void CUpdateObjRectPage::LoadFromObject(CObjElement& element) {
  const auto* rect = element.GetObjectAs<const CObjPolyLine>();
  // A path of fewer than five points leaves every field and read-out as it was; otherwise only the
  // first five points are used.
  if (rect == nullptr || rect->GetPathData().points.GetSize() < 5) return;
  // Showing a rectangle never changes it: the sides shown are the means of
  // its corners rounded, and only a side the operator enters moves corners.
  CPointList v(rect->GetPathData().points);
  for (int i = 0; i < 5; ++i) {
    RoundDouble3(v[i].x);
    RoundDouble3(v[i].y);
  }
  // The corners by where they lie: a turn or a mirror renumbers them.
  const RectangleCorners corners(v);
  left = corners.Side(RectSide::Left);
  right = corners.Side(RectSide::Right);
  top = corners.Side(RectSide::Top);
  bottom = corners.Side(RectSide::Bottom);
  axisParallel_ = corners.IsAxisParallel();
  shapePerimeter_ = corners.Perimeter();
  shapeArea_ = corners.Area();
  RefreshReadouts();
}

void CUpdateObjRectPage::OnEditKey(int id) {
  double& value = ValueOfId(id);
  const double before = value;
  UpdateData(true);
  const bool changed =
      (id == kLeft || id == kRight) ? std::fabs(value - before) >= kSideThreshold : value != before;
  if (changed) PostChange(id);
  RefreshReadouts();
  UpdateData(false);
}

void CUpdateObjRectPage::OnSpin(int id, int delta) {
  // Steps by 5 without reading the edits (a negative delta steps up), and always posts.
  ValueOfId(id) += delta < 0 ? kSpinStep : -kSpinStep;
  RefreshReadouts();
  UpdateData(false);
  PostChange(id);
}
