/*
 * Builds the line page: four edit-and-spin rows for the two end points and a disabled edit showing
 * the length. LoadFromObject reads the first two path points and the line's length. Typing,
 * leaving an edit and spinning each post the changed coordinate, and typing and spinning also
 * recompute the length from the four fields.
 */
#include "properties/pages/CUpdateObjLinePage.h"

#include <cmath>

#include "document/geometry/SharedHelpers.h"
#include "document/objects/CObjElement.h"
#include "document/objects/CObjLine.h"
#include "properties/framework/PageControls.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
constexpr double kSpinStep = 5;
constexpr double kKeyThreshold = 0.001;
}  // namespace

CUpdateObjLinePage::CUpdateObjLinePage() : CPropertyPage(kDialogId, "Line", kPageCode, WM_UPDATE_OBJLINE) {
  PageControls controls(this);
  const char* labels[] = {"Start coord x:", "Start coord y:", "End coord x:", "End coord y:"};
  for (int i = 0; i < 4; ++i) {
    const int id = kStartX + i;
    CSpinButton* spin = nullptr;
    CNotifyEdit* edit = controls.Edit(labels[i], id, &spin, kStartXSpin + i);
    bindings_.Edit(id, edit, &ValueOfId(id));
    edit->SetKeyHandler([this, id](int) { OnEditKey(id); });
    edit->SetFocusLostHandler([this, id] { OnFocusLost(id); });
    spin->SetDeltaHandler([this, id](int d) { OnSpin(id, d); });
  }
  // Display only: the edit is disabled, but it is bound so that UpdateData(false) shows the
  // recomputed length.
  CNotifyEdit* lengthEdit = controls.Edit("Length:", kLength);
  lengthEdit->setEnabled(false);
  bindings_.Edit(kLength, lengthEdit, &length);
  controls.Stretch();
  FinishControls();
}

double& CUpdateObjLinePage::ValueOfId(int id) {
  switch (id) {
    case kStartX: return startX;
    case kStartY: return startY;
    case kEndX: return endX;
    default: return endY;
  }
}

double CUpdateObjLinePage::Length(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

void CUpdateObjLinePage::LoadFromObject(CObjElement& element) {
  const auto* line = element.GetObjectAs<const CObjLine>();
  if (line == nullptr) return;
  const CPointList& points = line->GetPathData().points;
  // With fewer than two points the coordinates keep their previous values, though the length is
  // still taken from the line.
  if (points.GetSize() > 1) {
    startX = points[0].x;
    startY = points[0].y;
    endX = points[1].x;
    endY = points[1].y;
    for (double* v : {&startX, &startY, &endX, &endY}) RoundDouble3(*v);
  }
  length = line->GetLength();
}

void CUpdateObjLinePage::OnEditKey(int id) {
  double& value = ValueOfId(id);
  const double before = value;
  UpdateData(true);
  if (std::fabs(value - before) > kKeyThreshold) PostChange(id);
  // Recomputed from the fields; for example, (0,0) to (3,4) gives 5.
  length = Length(startX, startY, endX, endY);
  UpdateData(false);
}

void CUpdateObjLinePage::OnFocusLost(int id) {
  double& value = ValueOfId(id);
  const double before = value;
  UpdateData(true);
  // Leaving an edit posts at a finer tolerance than typing: 0.00001 for start x and 0.0001 for the
  // rest. It neither recomputes the length nor writes the fields back.
  const double threshold = id == kStartX ? 0.00001 : 0.0001;
  if (std::fabs(value - before) > threshold) PostChange(id);
}

void CUpdateObjLinePage::OnSpin(int id, int delta) {
  // Steps by 5 without reading the edits (a negative delta steps up) and always posts.
  ValueOfId(id) += delta < 0 ? kSpinStep : -kSpinStep;
  length = Length(startX, startY, endX, endY);
  UpdateData(false);
  PostChange(id);
}
