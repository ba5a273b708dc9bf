/*
 * Builds the auto-text property page and moves values between its controls and the element's text
 * and serial settings. Each control is bound to a member by id, so UpdateData(true) reads every
 * field into its member and UpdateData(false) writes the members back. Typing in an edit reads all
 * fields, compares that field's member with its value from before the read, and calls PostChange
 * for that id only when it moved. A spin click changes the member first, shows it, then posts.
 * LoadFromObject fills the placement values for any text, and the serial values only when
 * GetObjectAs also yields a CObjTextAutoUpdate.
 */
#include "properties/pages/CUpdateAutoTextPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "document/objects/CObjElement.h"
#include "properties/framework/PageControls.h"
#include "properties/pages/CUpdateBarCodePage.h"
#include "properties/pages/PlacementSteps.h"
#include "text/objects/CObjText.h"
#include "text/objects/CObjTextAutoUpdate.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
// Amount one spin click adds to or takes from x or y.
constexpr double kPositionStep = 5;
}  // namespace

// PageControls lays the controls out in the order they are created here; the bindings below tie
// each control id to the member UpdateData moves.
CUpdateAutoTextPage::CUpdateAutoTextPage() : CPropertyPage(kDialogId, "Auto text", kPageCode, WM_UPDATE_AUTOTEXT) {
  PageControls c(this);
  // The entries come from TodayDateEntries: first "No system date", then today's date in a short
  // and a long form.
  QComboBox* dateCombo = c.Combo("Additional time", kDate, TodayDateEntries());
  CNotifyEdit* prefixEdit = c.Edit("String 1", kPrefix);
  CNotifyEdit* serialEdit = c.Edit("Auto number", kSerial);
  CNotifyEdit* downEdit = c.Edit("Down limit:", kDownLimit);
  CNotifyEdit* upEdit = c.Edit("Up limit:", kUpLimit);
  CNotifyEdit* sameEdit = c.Edit("Same No:", kSameNo);
  CNotifyEdit* currentEdit = c.Edit("Current:", kCurrent);
  // Current is display only: it shows the marks counted, and it is set to 0 when Same No changes.
  currentEdit->setEnabled(false);
  CSpinButton *jumpSpin = nullptr, *xSpin = nullptr, *ySpin = nullptr, *radiusSpin = nullptr;
  CSpinButton *offsetSpin = nullptr, *arcSpin = nullptr;
  CNotifyEdit* jumpEdit = c.Edit("Jump value:", kJump, &jumpSpin, kJumpSpin);
  CNotifyEdit* suffixEdit = c.Edit("String 3", kSuffix);
  CNotifyEdit* randEdit = c.Edit("rand code", kRandCode);
  randEdit->setEnabled(false);
  QCheckBox* randBox = c.Check("Add rand code", kRandOn);
  randLengthEdit_ = c.Edit("rand length", kRandLength);
  CNotifyEdit* xEdit = c.Edit("Left top(x):", kX, &xSpin, kXSpin);
  CNotifyEdit* yEdit = c.Edit("Left top(y):", kY, &ySpin, kYSpin);
  // The x and y labels are handed to anchorLabels_, which relabels them from the radius each time
  // Show is called.
  anchorLabels_.Take(*this, kX, kY);
  QCheckBox* arcBox = c.Check("Fixed arc length", kFixedArcLength);
  // Hidden, but still bound and loaded, so fixedArcLength keeps its value both ways.
  arcBox->hide();
  CNotifyEdit* offsetEdit = c.Edit("Offset angle:", kOffsetAngle, &offsetSpin, kOffsetSpin);
  CNotifyEdit* radiusEdit = c.Edit("Align radius:", kRadius, &radiusSpin, kRadiusSpin);
  c.Text("radius<0 rotate 180");
  CNotifyEdit* arcEdit = c.Edit("Arc angle", kArcAngle, &arcSpin, kArcSpin);
  c.Text("angle=0 auto");
  QComboBox* fixCombo = c.Combo("Fix position:", kFixPosition, FixPositionEntries());
  c.Stretch();

  // The date combo binds both its index and its text, so UpdateData fills dateMode and dateText
  // together.
  bindings_.ComboIndex(kDate, dateCombo, &dateMode);
  bindings_.ComboText(kDate, dateCombo, &dateText);
  bindings_.Edit(kPrefix, prefixEdit, &prefix);
  bindings_.Edit(kSerial, serialEdit, &serial).maxChars = kSerialMaxChars;
  bindings_.Edit(kDownLimit, downEdit, &downLimit);
  bindings_.Edit(kUpLimit, upEdit, &upLimit);
  bindings_.Edit(kSameNo, sameEdit, &sameNo);
  bindings_.Edit(kCurrent, currentEdit, &current);
  bindings_.Edit(kJump, jumpEdit, &jump);
  bindings_.Edit(kSuffix, suffixEdit, &suffix);
  bindings_.Edit(kRandCode, randEdit, &randCode);
  bindings_.Check(kRandOn, randBox, &randOn);
  bindings_.Edit(kRandLength, randLengthEdit_, &randLength);
  bindings_.Edit(kX, xEdit, &x);
  bindings_.Edit(kY, yEdit, &y);
  bindings_.Check(kFixedArcLength, arcBox, &fixedArcLength);
  bindings_.Edit(kOffsetAngle, offsetEdit, &offsetAngle);
  bindings_.Edit(kRadius, radiusEdit, &radius);
  bindings_.Edit(kArcAngle, arcEdit, &arcAngle);
  bindings_.ComboIndex(kFixPosition, fixCombo, &fixIndex);
  bindings_.ComboText(kFixPosition, fixCombo, &fixText);

  // The init-capture copies each id into its lambda, because a structured binding cannot be
  // captured directly before C++20.
  for (auto [edit, id] : {std::pair{prefixEdit, kPrefix}, {serialEdit, kSerial}, {suffixEdit, kSuffix},
                          {downEdit, kDownLimit}, {upEdit, kUpLimit}, {jumpEdit, kJump}, {xEdit, kX}, {yEdit, kY},
                          {radiusEdit, kRadius}, {offsetEdit, kOffsetAngle}, {arcEdit, kArcAngle},
                          {sameEdit, kSameNo}})
    edit->SetKeyHandler([this, id = id](int) { OnKey(id); });
  // Rand length is held as a member rather than a local, so it gets its key handler outside the
  // loop.
  static_cast<CNotifyEdit*>(randLengthEdit_)->SetKeyHandler([this](int) { OnKey(kRandLength); });
  for (auto [spin, id] : {std::pair{jumpSpin, kJump}, {xSpin, kX}, {ySpin, kY}, {radiusSpin, kRadius},
                          {offsetSpin, kOffsetAngle}, {arcSpin, kArcAngle}})
    spin->SetDeltaHandler([this, id = id](int d) { OnSpin(id, d); });
  connect(arcBox, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    PostChange(kFixedArcLength);
  });
  // The rand length field is enabled only while the rand check is on; OnInitDialog applies the
  // same rule on load.
  connect(randBox, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    PostChange(kRandOn);
    randLengthEdit_->setEnabled(randOn != 0);
  });
  // The fields are not read here; PrepareValue does UpdateData(true) for kFixPosition instead.
  connect(fixCombo, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kFixPosition); });
  // The values are read and then written straight back, so the fields show what was read before
  // kDate is posted.
  connect(dateCombo, qOverload<int>(&QComboBox::activated), this, [this](int) {
    UpdateData(true);
    UpdateData(false);
    PostChange(kDate);
  });
  FinishControls();
}

// For an element that is no CObjText, every member keeps its old value.
void CUpdateAutoTextPage::LoadFromObject(CObjElement& element) {
  const auto* text = element.GetObjectAs<const CObjText>();
  if (text == nullptr) return;
  const TextSettings& s = text->Settings();
  // Rounds to three decimals: 12.34567 becomes 12346.7, which rounds to 12347, giving 12.347.
  x = std::round(s.position.x * 1000) / 1000;
  y = std::round(s.position.y * 1000) / 1000;
  // The radius keeps one decimal: 3.46 becomes 34.6, which rounds to 35, giving 3.5.
  radius = std::round(s.arcRadius * 10) / 10;
  offsetAngle = std::round(s.deflection * 1000) / 1000;
  arcAngle = static_cast<float>(std::round(s.arcSize * 1000) / 1000);
  fixedArcLength = s.arcArrangement;
  FixPositionOf(s.fixedCorner, fixIndex, fixText);
  const auto* number = element.GetObjectAs<const CObjTextAutoUpdate>();
  // A plain text stops here, and the serial members keep whatever they held before.
  if (number == nullptr) return;
  const SerialSettings& ser = number->Serial();
  // A negative step is shown as 0, since the member is unsigned.
  jump = static_cast<unsigned>(std::max(ser.step, 0));
  sameNo = static_cast<unsigned>(std::max(ser.marksPerNumber, 0));
  randOn = ser.tailSwitch;
  // For example, -3 becomes 0, and anything above kRandLengthMax becomes kRandLengthMax.
  randLength = static_cast<unsigned>(std::clamp(ser.tailLength, 0, static_cast<int>(kRandLengthMax)));
  downLimit = ser.lower;
  upLimit = ser.upper;
  // A mode outside 0..2 falls back to 0, the "No system date" entry.
  dateMode = ser.dateMode >= 0 && ser.dateMode <= 2 ? ser.dateMode : 0;
  // Its result is ignored; number is non-null here, so it always reads.
  LoadAdvancedValues(element);
}

// Returns false, leaving the members untouched, when the element is no CObjTextAutoUpdate.
bool CUpdateAutoTextPage::LoadAdvancedValues(CObjElement& element) {
  // What marking moves on: the parts, the tail and the marks counted.
  const auto* number = element.GetObjectAs<const CObjTextAutoUpdate>();
  if (number == nullptr) return false;
  const SerialSettings& ser = number->Serial();
  prefix = ser.prefix;
  serial = ser.serial;
  suffix = ser.suffix;
  randCode = ser.tail;
  current = static_cast<unsigned>(std::max(ser.marksCounted, 0));
  return true;
}

void CUpdateAutoTextPage::PrepareValue(int id) {
  if (id == kFixPosition) UpdateData(true);
}

void CUpdateAutoTextPage::OnInitDialog() {
  anchorLabels_.Show(radius, xLabel, yLabel);
  randLengthEdit_->setEnabled(randOn != 0);
  UpdateData(false);
}

// Every value is copied before the read, so the changed one can be compared with its value from
// before the read.
void CUpdateAutoTextPage::OnKey(int id) {
  const std::string oldPrefix = prefix, oldSerial = serial, oldSuffix = suffix, oldDown = downLimit, oldUp = upLimit;
  const unsigned oldJump = jump, oldSame = sameNo, oldRand = randLength;
  const double oldX = x, oldY = y, oldRadius = radius, oldOffset = offsetAngle;
  const float oldArc = arcAngle;
  // When the read fails, nothing is posted and the fields are not rewritten.
  if (!UpdateData(true)) return;
  bool post = false;
  switch (id) {
    case kPrefix: post = prefix != oldPrefix; break;
    case kSerial: post = serial != oldSerial; break;
    case kSuffix: post = suffix != oldSuffix; break;
    case kDownLimit: post = downLimit != oldDown; break;
    case kUpLimit: post = upLimit != oldUp; break;
    case kJump: post = jump != oldJump; break;
    case kX: post = x != oldX; break;
    case kY: post = y != oldY; break;
    case kRadius:
      post = radius != oldRadius;
      if (post) anchorLabels_.Show(radius, xLabel, yLabel);
      break;
    // The angles use a 0.0001 tolerance, so a re-read that differs only by rounding does not post.
    case kOffsetAngle: post = std::fabs(offsetAngle - oldOffset) >= 0.0001; break;
    case kArcAngle: post = std::fabs(arcAngle - oldArc) >= 0.0001f; break;
    case kSameNo:
      post = sameNo != oldSame;
      if (post) {
        // The marks of the current number count again from 0.
        PostChange(kSameNo);
        current = 0;
        // post is cleared so kSameNo is not posted a second time below; the 0 reaches the Current
        // field through UpdateData(false).
        post = false;
      }
      break;
    case kRandLength:
      // The length is clamped to 1..kRandLengthMax before the comparison; a typed 0 becomes 1 and
      // shows as 1.
      randLength = std::clamp(randLength, 1u, kRandLengthMax);
      post = randLength != oldRand;
      break;
    default: break;
  }
  if (post) PostChange(id);
  // The fields are always written back, so clamped values and the reset Current are shown.
  UpdateData(false);
}

void CUpdateAutoTextPage::OnSpin(int id, int delta) {
  // A negative delta counts as up.
  const bool up = delta < 0;
  bool post = true;
  switch (id) {
    case kJump:
      if (up) {
        ++jump;
      } else if (jump > 0) {
        --jump;
      }
      break;
    case kX: x += up ? kPositionStep : -kPositionStep; break;
    case kY: y += up ? kPositionStep : -kPositionStep; break;
    case kRadius:
      // Posts only when StepRadius reports a change, and only then are the labels updated.
      post = StepRadius(radius, delta);
      if (post) anchorLabels_.Show(radius, xLabel, yLabel);
      break;
    case kOffsetAngle: post = StepOffsetAngle(offsetAngle, delta); break;
    case kArcAngle: post = StepArcAngle(arcAngle, delta); break;
    // An unknown id writes nothing and posts nothing.
    default: return;
  }
  UpdateData(false);
  if (post) PostChange(id);
}
