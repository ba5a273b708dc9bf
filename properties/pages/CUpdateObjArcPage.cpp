/*
 * Builds the arc page: six edit-and-spin rows for centre, both radii and both angles, two buttons
 * that copy one radius onto the other, and read-outs of arc length and sector area. LoadFromObject
 * fills the fields and computes the read-outs from the arc's values. Typing, spinning and the
 * radius buttons change the fields, write them back and call PostChange with the field's id.
 */
#include "properties/pages/CUpdateObjArcPage.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "document/geometry/SharedHelpers.h"
#include "document/objects/CObjArc.h"
#include "document/objects/CObjElement.h"
#include "platform/NumberText.h"
#include "properties/framework/PageControls.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
constexpr double kCentreStep = 5;
constexpr double kAngleStep = 15;
}  // namespace

CUpdateObjArcPage::CUpdateObjArcPage() : CPropertyPage(kDialogId, "Arc/circle", kPageCode, WM_UPDATE_OBJARC) {
  PageControls controls(this);
  struct Row {
    const char* label;
    int id;
    int spinId;
  };
  const Row rows[] = {{"coord x", kCentreX, kCentreXSpin},   {"coord y", kCentreY, kCentreYSpin},
                      {"radius a", kRadiusA, kRadiusASpin},  {"radius b", kRadiusB, kRadiusBSpin},
                      {"start angle", kStartAngle, kStartSpin}, {"end angle", kEndAngle, kEndSpin}};
  // Each row's id picks its bound field; an id not matched by the earlier cases binds endAngle.
  for (const Row& row : rows) {
    CSpinButton* spin = nullptr;
    CNotifyEdit* edit = controls.Edit(row.label, row.id, &spin, row.spinId);
    const int id = row.id;
    edit->SetKeyHandler([this, id](int) { OnEditKey(id); });
    spin->SetDeltaHandler([this, id](int d) { OnSpin(id, d); });
    switch (id) {
      case kCentreX: bindings_.Edit(id, edit, &centreX); break;
      case kCentreY: bindings_.Edit(id, edit, &centreY); break;
      case kRadiusA: bindings_.Edit(id, edit, &radiusA); break;
      case kRadiusB: bindings_.Edit(id, edit, &radiusB); break;
      case kStartAngle: bindings_.Edit(id, edit, &startAngle); break;
      default: bindings_.Edit(id, edit, &endAngle); break;
    }
  }
  QPushButton* aEqualsB = controls.Button("R(a) equal R(b)", kAEqualsB);
  QPushButton* bEqualsA = controls.Button("R(b) equal R(a)", kBEqualsA);
  connect(aEqualsB, &QPushButton::clicked, this, [this] { OnEqualRadius(kAEqualsB); });
  connect(bEqualsA, &QPushButton::clicked, this, [this] { OnEqualRadius(kBEqualsA); });
  controls.Text("Area:");
  areaLabel_ = controls.Text("");
  areaLabel_->setObjectName(QString("label%1").arg(kArea));
  controls.Text("Arc lenght:");
  lengthLabel_ = controls.Text("");
  lengthLabel_->setObjectName(QString("label%1").arg(kArcLength));
  controls.Stretch();
  FinishControls();
}

// Sweep from start to end in degrees. When start is not below end a full turn is added, so 300 to
// 60 gives 120 and equal angles give 360.
double CUpdateObjArcPage::Sweep(float start, float end) {
  double sweep = static_cast<double>(end) - static_cast<double>(start);
  if (start >= end) sweep += 360;
  return sweep;
}

std::string CUpdateObjArcPage::ArcLengthText(double a, double b, float start, float end) {
  // With a = b = 10 and a sweep of 90 this gives "15.7079".
  return platform::FormatC("%.4f", Sweep(start, end) * (a + b) * 0.0087266);
}

std::string CUpdateObjArcPage::SectorAreaText(double a, double b, float start, float end) {
  // With a = b = 10 and a sweep of 90, 400 * 0.78539815 * 90 / 360 gives "78.5398".
  return platform::FormatC("%.4f", (a + b) * (a + b) * 0.78539815 * Sweep(start, end) / 360);
}

void CUpdateObjArcPage::LoadFromObject(CObjElement& element) {
  const auto* arc = element.GetObjectAs<const CObjArc>();
  if (arc == nullptr) return;
  centreX = arc->GetCentre().x;
  centreY = arc->GetCentre().y;
  radiusA = arc->GetXRadius();
  radiusB = arc->GetYRadius();
  for (double* v : {&centreX, &centreY, &radiusA, &radiusB}) RoundDouble3(*v);
  double start = arc->GetStartAngle();
  double end = arc->GetEndAngle();
  // The angles are rounded as doubles before being narrowed to the float fields.
  RoundDouble3(start);
  RoundDouble3(end);
  startAngle = static_cast<float>(start);
  endAngle = static_cast<float>(end);
  // The read-outs are computed and shown only here; later edits and spins do not refresh them.
  arcLength = ArcLengthText(radiusA, radiusB, startAngle, endAngle);
  area = SectorAreaText(radiusA, radiusB, startAngle, endAngle);
  lengthLabel_->setText(QString::fromStdString(arcLength));
  areaLabel_->setText(QString::fromStdString(area));
}

void CUpdateObjArcPage::OnEditKey(int id) {
  const PropValue before = ValueOf(id);
  UpdateData(true);
  const PropValue after = ValueOf(id);
  // Centre x posts only when it moved beyond 0.001; every other id posts on any inequality of its
  // value.
  const bool changed = id == kCentreX ? std::fabs(PropToDouble(after) - PropToDouble(before)) > 0.001
                                      : after != before;
  if (changed) PostChange(id);
  // Writes the fields back to the edits after the read, whether or not anything was posted.
  UpdateData(false);
}

// Steps a field without reading the edits, writes all fields back and always posts; a negative
// delta steps up.
void CUpdateObjArcPage::OnSpin(int id, int delta) {
  const bool up = delta < 0;
  switch (id) {
    case kCentreX: centreX += up ? kCentreStep : -kCentreStep; break;
    case kCentreY: centreY += up ? kCentreStep : -kCentreStep; break;
    // Radius a drops by 1 while above 1 (3 gives 2) and otherwise becomes 1.
    case kRadiusA: radiusA = up ? radiusA + 1 : (radiusA > 1 ? radiusA - 1 : 1.0); break;
    // Radius b drops only while above 1.5, so 2.5 gives 1.5 and 1.5 gives 1.0.
    case kRadiusB: radiusB = up ? radiusB + 1 : (radiusB > 1.5 ? radiusB - 1 : 1.0); break;
    case kStartAngle: {
      double a = startAngle + (up ? kAngleStep : -kAngleStep);
      // The start angle stays in [0, 360): 345 up becomes 0.
      if (up && a >= 360) a -= 360;
      if (!up && a < 0) a += 360;
      startAngle = static_cast<float>(a);
      break;
    }
    default: {
      double a = endAngle + (up ? kAngleStep : -kAngleStep);
      // The end angle may reach 360: 345 up stays at 360, and 360 up becomes 15, while 0 down
      // becomes 345.
      if (up && a > 360) a -= 360;
      if (!up && a < 0) a += 360;
      endAngle = static_cast<float>(a);
      break;
    }
  }
  UpdateData(false);
  PostChange(id);
}

// Equal radii post nothing; otherwise only the overwritten radius is posted.
void CUpdateObjArcPage::OnEqualRadius(int button) {
  if (radiusA == radiusB) return;
  if (button == kAEqualsB) {
    radiusA = radiusB;
    UpdateData(false);
    PostChange(kRadiusA);
  } else {
    radiusB = radiusA;
    UpdateData(false);
    PostChange(kRadiusB);
  }
}
