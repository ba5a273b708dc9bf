/*
 * Property page for machine marking parameters read from a CDrawProperity. It covers four speeds
 * with spins and progress gauges, a speed level, integer delays, and a protected group of step
 * lengths and rotary values whose Z constant is derived from the others. mode gates the protected
 * group: a code typed in the password edit opens one part through ApplyAccess, and the protect
 * button returns it to kLocked. Handlers for locked fields reload the stored value instead of
 * taking input. Changes are posted by control id; the on-stable delay is instead written to the
 * registry value StartMarkDelay.
 */
#include "properties/pages/CUpdatePrintParameterPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "document/geometry/SharedHelpers.h"
#include "document/objects/CObjElement.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/ControllerState.h"
#include "platform/NumberText.h"
#include "properties/framework/PageControls.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
// Password texts that open the step-length fields and the rotary fields; OnPasswordUpdate compares
// the typed text with them.
constexpr const char* kStepsCode = "tervadin";
constexpr const char* kRotaryCodes[] = {"quenmart", "vessolin"};
// The ids that ApplyAccess enables together for each open mode.
constexpr int kStepIds[] = {CUpdatePrintParameterPage::kStepX, CUpdatePrintParameterPage::kStepY};
constexpr int kRotaryIds[] = {CUpdatePrintParameterPage::kCorrection, CUpdatePrintParameterPage::kTransConst,
                              CUpdatePrintParameterPage::kFractionize, CUpdatePrintParameterPage::kMotorDiameter,
                              CUpdatePrintParameterPage::kStepAngle};
// A typed speed change at or below this is not posted.
constexpr double kSpeedThreshold = 0.00001;
// Amount each speed spin click adds or removes.
constexpr double kSpeedStep = 2;
// Pi-times-1000 value passed to ZConstant when a rotary value is typed or the fractionize combo
// changes; ComputeRotaryReadouts calls it without this argument.
constexpr double kTypedPi1000 = 3141.59265;

// The number an edit holds while it is being typed; false while it is not
// one yet ("-", "", "1e"): nothing is reported until the edit is finished.
bool TypedNumber(const QLineEdit* edit, double& out) {
  bool ok = false;
  const std::string text = edit->text().trimmed().toStdString();
  if (text.empty()) return false;
  out = platform::ParseDoubleC(text, &ok);
  // Needs the parse to succeed and give a finite result; infinity and NaN are refused.
  return ok && std::isfinite(out);
}

}  // namespace

CUpdatePrintParameterPage::CUpdatePrintParameterPage()
    : CPropertyPage(kDialogId, "Mark parameter", kPageCode, WM_UPDATE_PRINTPARAMETER) {
  PageControls controls(this);
  struct SpeedRow {
    const char* label;
    int id;
    int spinId;
    int gaugeId;
    int top;
    double* member;
  };
  // top is each gauge's maximum and the value the up spin stops at: 120, or 60 for the low pen-up
  // speed.
  const SpeedRow speeds[] = {{"reset speed:", kResetSpeed, kResetSpin, kResetGauge, 120, &resetSpeed},
                             {"Up low speed:", kPenUpSpeed, kPenUpSpin, kPenUpGauge, 60, &penUpSpeed},
                             {"Up-speed high", kPenUpHighSpeed, kPenUpHighSpin, kPenUpHighGauge, 120, &penUpHighSpeed},
                             {"Line speed:", kLineSpeed, kLineSpin, kLineGauge, 120, &lineSpeed}};
  int gauge = 0;
  for (const SpeedRow& row : speeds) {
    CSpinButton* spin = nullptr;
    CNotifyEdit* edit = controls.Edit(row.label, row.id, &spin, row.spinId);
    // The machine settings keep the second pen-up speed as a double, the others as floats.
    bindings_.Edit(row.id, edit, row.member).floatDigits = row.id != kPenUpHighSpeed;
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QString("progress%1").arg(row.gaugeId));
    bar->setRange(0, row.top);
    controls.Place(bar);
    // Gauges are stored in row order (reset, pen-up, pen-up high, line), which the speed array in
    // SetGauges follows.
    gauges_[gauge++] = bar;
    double* member = row.member;
    const int id = row.id;
    const double top = row.top;
    // Handlers capture the member address and id, not the row, which lives only inside this loop.
    edit->SetKeyHandler([this, member, id](int) { OnSpeedKey(*member, id); });
    spin->SetDeltaHandler([this, member, top, id](int d) { OnSpeedSpin(*member, top, d, id); });
  }
  speedCombo_ = controls.Combo("Speed", kSpeedLevel, {"High speed level", "Middle speed level", "Low speed level"});
  bindings_.ComboIndex(kSpeedLevel, speedCombo_, &speedLevel);
  connect(speedCombo_, &QComboBox::activated, this, [this] { OnSpeedLevel(); });

  struct IntRow {
    const char* label;
    int id;
  };
  const IntRow ints[] = {{"Trapezoid puls:", kAcceleration}, {"Start delay:", kStartDelay},
                         {"Gas(on) delay:", kGasOnDelay},     {"Gas(off)delay", kGasOffDelay},
                         {"Pre gas time:", kPreGas},          {"delay pre:", kDelayPre},
                         {"dot delay:", kDotDelay},           {"delay last:", kDelayLast},
                         {"Off stable delay:", kOffStableDelay}};
  for (const IntRow& row : ints) {
    CNotifyEdit* edit = controls.Edit(row.label, row.id);
    // Binds each id to its member; an id not listed here falls to the off-stable delay.
    switch (row.id) {
      case kAcceleration: bindings_.Edit(row.id, edit, &acceleration); break;
      case kStartDelay: bindings_.Edit(row.id, edit, &startDelay); break;
      case kGasOnDelay: bindings_.Edit(row.id, edit, &gasOnDelay); break;
      case kGasOffDelay: bindings_.Edit(row.id, edit, &gasOffDelay); break;
      case kPreGas: bindings_.Edit(row.id, edit, &preGas); break;
      case kDelayPre: bindings_.Edit(row.id, edit, &delayPre); break;
      case kDotDelay: bindings_.Edit(row.id, edit, &dotDelay); break;
      case kDelayLast: bindings_.Edit(row.id, edit, &delayLast); break;
      default: bindings_.Edit(row.id, edit, &offStableDelay); break;
    }
    const int id = row.id;
    edit->SetKeyHandler([this, id](int) { OnIntKey(id); });
  }
  // A plain edit: it reports only its text changes.
  CNotifyEdit* onStable = controls.Edit("On stable delay:", kOnStableDelay);
  bindings_.Edit(kOnStableDelay, onStable, &onStableDelay);
  connect(onStable, &QLineEdit::textEdited, this, [this] { OnStableDelayChange(); });

  // Protected controls are created in the group box; Edit(id) later finds them by the object name
  // "edit<id>".
  QGroupBox* locked = controls.Group("Protected parameter");
  PageControls lockedControls(locked);
  CNotifyEdit* stepXEdit = lockedControls.Edit("Step len(x)", kStepX);
  CNotifyEdit* stepYEdit = lockedControls.Edit("Step len(y)", kStepY);
  bindings_.Edit(kStepX, stepXEdit, &stepX).floatDigits = true;
  bindings_.Edit(kStepY, stepYEdit, &stepY);
  stepXEdit->SetKeyHandler([this](int) { OnStepKey(stepX, kStepX); });
  stepYEdit->SetKeyHandler([this](int) { OnStepKey(stepY, kStepY); });
  CNotifyEdit* passwordEdit = lockedControls.Edit("Password:", kPassword);
  passwordEdit->setEchoMode(QLineEdit::Password);
  bindings_.Edit(kPassword, passwordEdit, &password).maxChars = 8;
  // textChanged fires on every keystroke and on programmatic changes, so a code takes effect as
  // soon as it is complete.
  connect(passwordEdit, &QLineEdit::textChanged, this, [this] { OnPasswordUpdate(); });
  protect_ = lockedControls.Button("Protected parameter", kProtect);
  connect(protect_, &QPushButton::clicked, this, [this] { OnProtect(); });
  CNotifyEdit* zEdit = lockedControls.Edit("Const value(Z arix)", kZConst);
  // The Z constant is a readout only, recomputed from the rotary values.
  zEdit->setEnabled(false);
  bindings_.Edit(kZConst, zEdit, &zConst);
  struct RotaryRow {
    const char* label;
    int id;
    double* member;
  };
  const RotaryRow rotary[] = {{"Addition Error", kCorrection, &correction},
                              {"Big motor ...", kTransConst, &transConst},
                              {"Step angle", kStepAngle, &stepAngle},
                              {"Z(arix) diameter", kMotorDiameter, &motorDiameter}};
  for (const RotaryRow& row : rotary) {
    CNotifyEdit* edit = lockedControls.Edit(row.label, row.id);
    // The correction is a double in the machine settings, the others floats.
    bindings_.Edit(row.id, edit, row.member).floatDigits = row.id != kCorrection;
    double* member = row.member;
    const int id = row.id;
    edit->SetKeyHandler([this, member, id](int) { OnRotaryKey(*member, id); });
    // Each rotary edit reports twice: keys go to OnRotaryKey and each text edit goes to
    // OnRotaryChange.
    connect(edit, &QLineEdit::textEdited, this, [this, id] { OnRotaryChange(id); });
  }
  // Its entries are added once, in OnInitDialog.
  fractionize_ = lockedControls.Combo("Fractionize", kFractionize, {});
  bindings_.ComboIndex(kFractionize, fractionize_, &microstep);
  connect(fractionize_, &QComboBox::activated, this, [this] { OnFractionize(); });
  lockedControls.Button("!Note", kNote);
  controls.Stretch();

  // The page starts locked; ApplyAccess needs protect_, fractionize_ and the protected edits to
  // exist already.
  ApplyAccess(kLocked);
  FinishControls();
}

QLineEdit* CUpdatePrintParameterPage::Edit(int id) const { return findChild<QLineEdit*>(QString("edit%1").arg(id)); }

// Microstep divisor 2^exponent for exponents 0..10, so 4 gives 16; any exponent outside that range
// gives 64.
int CUpdatePrintParameterPage::Divisor(int exponent) {
  if (exponent < 0 || exponent > 10) return 64;
  return 1 << exponent;
}

// Z = divisor × trans × 360 / (diameter × angle × pi1000) + corr. Example: exponent 4, trans 50,
// diameter 20, angle 1.8, pi1000 3141.59265 and corr 0 give 288000 / 113097.33, about 2.546.
double CUpdatePrintParameterPage::ZConstant(int exponent, double trans, double diameter, double angle,
                                            double corr, double pi1000) {
  return Divisor(exponent) * trans * 360 / (diameter * angle * pi1000) + corr;
}

// Returns with the members unchanged when the element holds no CDrawProperity; the on-stable delay
// comes from the registry in OnInitDialog instead.
void CUpdatePrintParameterPage::LoadFromObject(CObjElement& element) {
  const auto* prop = element.GetObjectAs<const CDrawProperity>();
  if (prop == nullptr) return;
  resetSpeed = prop->GetResetSpeed();
  penUpSpeed = prop->GetPenUpSpeed();
  penUpHighSpeed = prop->GetPenUpSpeed2();
  lineSpeed = prop->GetPenDownSpeed();
  acceleration = prop->GetAcceleration();
  preGas = prop->GetLaserValue();
  startDelay = static_cast<unsigned>(prop->GetStartDelay());
  gasOnDelay = static_cast<unsigned>(prop->GetNormalDelay());
  gasOffDelay = static_cast<unsigned>(prop->GetStrokeEndDelay());
  dotDelay = static_cast<unsigned>(prop->GetDotTime());
  delayPre = prop->GetNeedleDelayBefore();
  delayLast = prop->GetNeedleDelayAfter();
  offStableDelay = prop->GetObjectEndDelay();
  stepX = prop->GetStepLengthX();
  stepY = prop->GetStepLengthY();
  // Step lengths are rounded with RoundDouble3 before they are shown.
  RoundDouble3(stepX);
  RoundDouble3(stepY);
  correction = prop->GetTransmissionCorrection();
  transConst = prop->GetTransmissionConstant();
  motorDiameter = prop->GetMotorDiameter();
  stepAngle = prop->GetStepAngle();
  microstep = prop->GetMicrostepExponent();
  speedLevel = prop->GetMachineType();
  // Recomputes the divisor, the Z constant and the gauges from the loaded values.
  ComputeRotaryReadouts();
}

void CUpdatePrintParameterPage::OnInitDialog() {
  // Entering the page locks the protected group again.
  ApplyAccess(kLocked);
  if (fractionize_->count() == 0) {
    fractionize_->addItems({"1  subdivision", "2  subdivision", "4  subdivision", "8  subdivision", "16 subdivision",
                            "32 subdivision", "64 subdivision", "128subdivision", "256subdivision", "512subdivision",
                            "1024subdivision"});
  }
  int stored = 0;
  // A missing registry value reads as 0; the value is kept in StartMarkDelay and shown in the
  // on-stable edit.
  if (!ReadRegDword("StartMarkDelay", stored)) stored = 0;
  StartMarkDelay = stored;
  onStableDelay = static_cast<unsigned>(stored);
  // The combo is set from speedLevel by hand and its text copied into speedText before the
  // controls are filled.
  speedCombo_->setCurrentIndex(speedLevel);
  speedText = speedCombo_->currentText().toStdString();
  ComputeRotaryReadouts();
  UpdateData(false);
}

void CUpdatePrintParameterPage::ComputeRotaryReadouts() {
  divisor = Divisor(microstep);
  zConst = ZConstant(microstep, transConst, motorDiameter, stepAngle, correction);
  SetGauges();
}

void CUpdatePrintParameterPage::SetGauges() {
  const double speeds[] = {resetSpeed, penUpSpeed, penUpHighSpeed, lineSpeed};
  for (int i = 0; i < 4; ++i) {
    // Values below 0 show as 0 and values above the gauge maximum show full, so 150 on a 120 gauge
    // shows 120; any fraction is cut off.
    const double clamped = std::clamp(speeds[i], 0.0, static_cast<double>(gauges_[i]->maximum()));
    gauges_[i]->setValue(static_cast<int>(clamped));
  }
}

void CUpdatePrintParameterPage::ApplyAccess(int newMode) {
  // Every protected field follows the mode as a whole: a group left open by
  // an earlier code is closed whatever was unlocked before.
  mode = newMode;
  for (int id : kStepIds) Edit(id)->setEnabled(mode == kStepsOpen);
  for (int id : kRotaryIds) {
    // The fractionize combo belongs to the rotary group but is not an edit, so it is used by
    // pointer.
    QWidget* field = id == kFractionize ? static_cast<QWidget*>(fractionize_) : Edit(id);
    field->setEnabled(mode == kRotaryOpen);
  }
  // Protect is enabled only while one part of the group is open.
  protect_->setEnabled(mode != kLocked);
}

void CUpdatePrintParameterPage::OnPasswordUpdate() {
  // Only the code itself is read: the other fields may be half typed.
  const std::string text = Edit(kPassword)->text().toStdString();
  password = text;
  // A rotary code wins over the steps code. A text matching neither leaves the mode unchanged, so
  // clearing the field does not lock.
  const bool rotary = text == kRotaryCodes[0] || text == kRotaryCodes[1];
  if (rotary && mode != kRotaryOpen) {
    ApplyAccess(kRotaryOpen);
  } else if (!rotary && text == kStepsCode && mode != kStepsOpen) {
    ApplyAccess(kStepsOpen);
  }
}

void CUpdatePrintParameterPage::OnProtect() { ApplyAccess(kLocked); }

// Returns true only when mode equals the group that the field belongs to.
bool CUpdatePrintParameterPage::TakesLockedField(int group, int id) {
  if (mode == group) return true;
  // A report of a locked field stores nothing: the field shows the stored value again.
  bindings_.LoadOne(id);
  return false;
}

void CUpdatePrintParameterPage::OnIntKey(int id) {
  // The field's value is compared as a PropValue before and after reading the controls.
  const PropValue before = ValueOf(id);
  UpdateData(true);
  if (ValueOf(id) != before) PostChange(id);
}

void CUpdatePrintParameterPage::OnSpeedKey(double& value, int id) {
  const double before = value;
  UpdateData(true);
  // A speed under 1 is raised to 1 and shown again, so 0.5 typed after 10 posts 1.
  if (value < 1) {
    value = 1.0;
    bindings_.LoadOne(id);
  }
  if (std::fabs(value - before) > kSpeedThreshold) PostChange(id);
  SetGauges();
}

void CUpdatePrintParameterPage::OnStepKey(double& value, int id) {
  if (!TakesLockedField(kStepsOpen, id)) return;
  const double before = value;
  UpdateData(true);
  // A negative step length is replaced by 4, shown again, and posted if it differs from the old
  // value.
  if (value < 0) {
    value = 4.0;
    bindings_.LoadOne(id);
  }
  if (value != before) PostChange(id);
}

void CUpdatePrintParameterPage::OnRotaryKey(double& value, int id) {
  if (!TakesLockedField(kRotaryOpen, id)) return;
  const double before = value;
  UpdateData(true);
  if (value != before) PostChange(id);
}

void CUpdatePrintParameterPage::OnRotaryChange(int id) {
  if (mode != kRotaryOpen) return;
  double typed = 0;
  if (!TypedNumber(Edit(id), typed)) return;
  // Any id other than the three named here is taken as the step angle.
  double* member = id == kTransConst ? &transConst
                   : id == kCorrection ? &correction
                   : id == kMotorDiameter ? &motorDiameter
                                          : &stepAngle;
  const bool changed = typed != *member;
  const bool positiveOnly = id == kMotorDiameter || id == kStepAngle;
  // A changed value is stored and Z is recomputed at once. For the diameter and the step angle
  // this happens only when the value is above 0, so a typed 0 or negative value for either is not
  // stored.
  if (changed && (!positiveOnly || typed > 0)) {
    *member = typed;
    zConst = ZConstant(microstep, transConst, motorDiameter, stepAngle, correction, kTypedPi1000);
    bindings_.LoadOne(kZConst);
  }
  bool post = false;
  // Posting needs the value inside its field's range: trans const 5 to under 500, correction 0 to
  // under 10, diameter between 5 and 100, step angle between 0.5 and 18. For example, a correction
  // of 12 is stored and used in Z but not posted.
  switch (id) {
    case kTransConst: post = typed >= 5 && typed < 500; break;
    case kCorrection: post = typed >= 0 && typed < 10; break;
    case kMotorDiameter: post = typed > 5 && typed < 100; break;
    default:
      post = typed > 0.5 && typed < 18;
      // The post carries the standard angle; Enter later posts the typed one.
      if (post) stepAngle = 1.8;
      break;
  }
  if (post) PostChange(id);
}

void CUpdatePrintParameterPage::OnFractionize() {
  if (!TakesLockedField(kRotaryOpen, kFractionize)) return;
  // The combo index is the exponent, so entry 4 gives divisor 16.
  microstep = fractionize_->currentIndex();
  divisor = Divisor(microstep);
  zConst = ZConstant(microstep, transConst, motorDiameter, stepAngle, correction, kTypedPi1000);
  bindings_.LoadOne(kZConst);
  PostChange(kFractionize);
}

// Up (a negative delta) adds 2 and stops at top; down subtracts 2 and stops at 1. So 119 on a 120
// gauge goes to 120, and 2.5 goes down to 1.
void CUpdatePrintParameterPage::OnSpeedSpin(double& value, double top, int delta, int id) {
  if (delta < 0) {
    value = value >= top - kSpeedStep ? top : value + kSpeedStep;
  } else {
    value = value > 1 + kSpeedStep ? value - kSpeedStep : 1.0;
  }
  bindings_.LoadOne(id);
  PostChange(id);
  SetGauges();
}

void CUpdatePrintParameterPage::OnSpeedLevel() {
  speedLevel = speedCombo_->currentIndex();
  speedText = speedCombo_->currentText().toStdString();
  PostChange(kSpeedLevel);
}

void CUpdatePrintParameterPage::OnStableDelayChange() {
  double typed = 0;
  // Only a whole, non-negative number no greater than kMaxStartMarkDelay is taken; 12.5 or -3
  // leave the stored delay as it was. This delay is never posted.
  if (!TypedNumber(Edit(kOnStableDelay), typed) || typed < 0 || typed != std::floor(typed)) return;
  if (typed > kMaxStartMarkDelay) return;
  onStableDelay = static_cast<unsigned>(typed);
  StartMarkDelay = static_cast<int>(onStableDelay);
  // Written to the registry on each accepted edit; OnInitDialog reads it back from there.
  WriteRegDword("StartMarkDelay", static_cast<int>(onStableDelay));
}
