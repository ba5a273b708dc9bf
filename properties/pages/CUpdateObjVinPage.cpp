/*
 * Property page that edits a VIN text object through its seventeen characters. code holds the
 * whole VIN, and SplitCode cuts it into part members (WMI, single characters, check character,
 * year, plant and six-character make order). SpreadMakeOrder then copies the make order into six
 * read-only digit fields, last character first. Editing a part writes it back into code with
 * PutVinPart, and editing code directly accepts only a full-length string. Placement values come
 * from TextSettings and are posted by id through PostChange. showingMessage_ keeps the part and
 * make-order handlers quiet while the refused-letter box is open.
 */
#include "properties/pages/CUpdateObjVinPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <cmath>

#include "document/objects/CObjElement.h"
#include "platform/Prompt.h"
#include "properties/framework/PageControls.h"
#include "properties/pages/PlacementSteps.h"
#include "properties/pages/VinText.h"
#include "text/objects/CObjText.h"
#include "text/objects/CObjTextVin.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
// Index of the check character in code, which is its ninth character.
constexpr std::size_t kCheckAt = 8;
// The make order starts at index 11, the twelfth character, and its six characters run to the end
// of a 17-character code.
constexpr std::size_t kMakeOrderAt = 11;
constexpr std::size_t kMakeOrderLength = 6;
// Distance the X and Y spins move the position on each click.
constexpr double kPositionStep = 5;
}  // namespace

CUpdateObjVinPage::CUpdateObjVinPage()
    : CPropertyPage(kDialogId, "VIN code(seventeen chars)", kPageCode, WM_UPDATE_OBJVIN) {
  PageControls c(this);
  struct EditDef {
    const char* label;
    int id;
    std::string* member;
    int limit;
  };
  // Each part edit is capped at its part's character count, for example three for the WMI.
  const EditDef parts[] = {{"World made ID...(WMI No.1~3)", kWmi, &wmi, 3}, {"Driver type(No.4)", kChar4, &char4, 1},
                           {"Driver room type(No.5)", kChar5, &char5, 1},   {"Stop type(No.6)", kChar6, &char6, 1},
                           {"Driver power(No.7)", kChar7, &char7, 1},       {"Engine ID(No.8)", kChar8, &char8, 1},
                           {"No.9(Check char)", kCheckChar, &checkChar, 1}, {"Year(No.10)", kYear, &year, 1},
                           {"Assembly line(No.11)", kPlant, &plant, 1}};
  for (const EditDef& d : parts) {
    CNotifyEdit* edit = c.Edit(d.label, d.id);
    bindings_.Edit(d.id, edit, d.member).maxChars = d.limit;
  }
  CSpinButton* orderSpin = nullptr;
  CNotifyEdit* orderEdit = c.Edit("Make order(No.12~17)", kMakeOrder, &orderSpin, kMakeOrderSpin);
  bindings_.Edit(kMakeOrder, orderEdit, &makeOrder).maxChars = 6;
  // Digit edits are disabled: they only show make-order characters and change through their spin
  // buttons.
  std::array<CSpinButton*, 6> digitSpins{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::string label = std::to_string(i + 1);
    CNotifyEdit* digit = c.Edit(label.c_str(), kDigitEdits[i], &digitSpins[i], kDigitSpins[i]);
    digit->setEnabled(false);
    bindings_.Edit(kDigitEdits[i], digit, &digits[i]).maxChars = 1;
  }
  CNotifyEdit* codeEdit = c.Edit("VIN code", kCode);
  bindings_.Edit(kCode, codeEdit, &code).maxChars = 17;
  CSpinButton* xSpin = nullptr;
  CSpinButton* ySpin = nullptr;
  CSpinButton* radiusSpin = nullptr;
  CSpinButton* rotateSpin = nullptr;
  CSpinButton* arcSpin = nullptr;
  CNotifyEdit* xEdit = c.Edit("X:", kX, &xSpin, kXSpin);
  CNotifyEdit* yEdit = c.Edit("Y:", kY, &ySpin, kYSpin);
  anchorLabels_.Take(*this, kX, kY);
  CNotifyEdit* radiusEdit = c.Edit("Radius", kRadius, &radiusSpin, kRadiusSpin);
  QComboBox* fixCombo = c.Combo("Fixed position", kFixPosition, FixPositionEntries());
  CNotifyEdit* rotateEdit = c.Edit("Rotate angle", kRotate, &rotateSpin, kRotateSpin);
  CNotifyEdit* arcEdit = c.Edit("Arc angle", kArcAngle, &arcSpin, kArcSpin);
  QCheckBox* zoomBox = c.Check("Zoom in", kZoom);
  QCheckBox* starBox = c.Check("Mark pentagonal star", kPentagonalStar);
  // The check box is hidden; the star mode is picked with the combo built below.
  starBox->hide();
  QCheckBox* twoLineBox = c.Check("Two line", kTwoLine);
  CNotifyEdit* offsetXEdit = c.Edit("Offset X:", kOffsetX);
  CNotifyEdit* offsetYEdit = c.Edit("Offset Y:", kOffsetY);
  starCombo_ = c.Combo("", kStar, {"No pentagonal star", "pentagonal star", "add '*' char"});
  c.Stretch();

  bindings_.Edit(kX, xEdit, &x);
  bindings_.Edit(kY, yEdit, &y);
  bindings_.Edit(kRadius, radiusEdit, &radius);
  bindings_.ComboIndex(kFixPosition, fixCombo, &fixIndex);
  bindings_.ComboText(kFixPosition, fixCombo, &fixText);
  bindings_.Check(kZoom, zoomBox, &zoom);
  bindings_.Check(kPentagonalStar, starBox, &pentagonalStar);
  bindings_.Edit(kRotate, rotateEdit, &rotate);
  bindings_.Check(kTwoLine, twoLineBox, &twoLine);
  bindings_.Edit(kOffsetX, offsetXEdit, &offsetX);
  bindings_.Edit(kOffsetY, offsetYEdit, &offsetY);
  bindings_.ComboIndex(kStar, starCombo_, &starIndex);
  bindings_.ComboText(kStar, starCombo_, &starText);
  bindings_.Edit(kArcAngle, arcEdit, &arcAngle);

  // Each part's third value is its start index in code, for example year at 9 and plant at 10; the
  // check character has its own handler.
  const Part partFields[] = {{kWmi, &wmi, 0},   {kChar4, &char4, 3}, {kChar5, &char5, 4}, {kChar6, &char6, 5},
                             {kChar7, &char7, 6}, {kChar8, &char8, 7}, {kYear, &year, 9},  {kPlant, &plant, 10}};
  for (const Part& p : partFields) {
    // Part edits are found by the object name "edit<id>"; an edit that is not found gets no key
    // handler.
    if (auto* edit = findChild<CNotifyEdit*>(QString("edit%1").arg(p.id))) edit->SetKeyHandler([this, p](int) { OnPartKey(p); });
  }
  findChild<CNotifyEdit*>(QString("edit%1").arg(kCheckChar))->SetKeyHandler([this](int) { OnCheckCharKey(); });
  orderEdit->SetKeyHandler([this](int) { OnMakeOrderKey(); });
  codeEdit->SetKeyHandler([this](int) { OnCodeKey(); });
  for (auto [edit, id] : {std::pair{xEdit, kX}, {yEdit, kY}, {radiusEdit, kRadius}, {rotateEdit, kRotate},
                          {arcEdit, kArcAngle}, {offsetXEdit, kOffsetX}, {offsetYEdit, kOffsetY}})
    edit->SetKeyHandler([this, id = id](int) { OnPlacementKey(id); });
  orderSpin->SetDeltaHandler([this](int d) { OnMakeOrderSpin(d); });
  for (std::size_t i = 0; i < digitSpins.size(); ++i)
    digitSpins[i]->SetDeltaHandler([this, i](int d) { OnDigitSpin(static_cast<int>(i), d); });
  xSpin->SetDeltaHandler([this](int d) { OnPositionSpin(x, d, kX); });
  ySpin->SetDeltaHandler([this](int d) { OnPositionSpin(y, d, kY); });
  radiusSpin->SetDeltaHandler([this](int d) { OnRadiusSpin(d); });
  rotateSpin->SetDeltaHandler([this](int d) { OnRotateSpin(d); });
  // The arc-angle spin always redisplays but posts only when StepArcAngle reports a change.
  arcSpin->SetDeltaHandler([this](int d) {
    if (StepArcAngle(arcAngle, d)) PostChange(kArcAngle);
    UpdateData(false);
  });
  for (auto [box, id] : {std::pair{zoomBox, kZoom}, {twoLineBox, kTwoLine}}) {
    connect(box, &QCheckBox::clicked, this, [this, id = id] {
      UpdateData(true);
      PostChange(id);
    });
  }
  // Posts without reading the controls; PrepareValue reads them for this id.
  connect(fixCombo, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kFixPosition); });
  connect(starCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) {
    UpdateData(true);
    PostChange(kStar);
    UpdateData(false);
  });
  FinishControls();
}

// Leaves the members as they were when the element holds no CObjText; zoom is set only for a
// CObjTextVin.
void CUpdateObjVinPage::LoadFromObject(CObjElement& element) {
  const auto* text = element.GetObjectAs<const CObjText>();
  if (text == nullptr) return;
  const TextSettings& s = text->Settings();
  code = text->GetText();
  SplitCode();
  x = s.position.x;
  y = s.position.y;
  radius = s.arcRadius;
  rotate = s.deflection;
  arcAngle = s.arcSize;
  twoLine = (s.flags & TEXT_TWO_LINES) ? 1 : 0;
  offsetX = s.offsetX2;
  offsetY = s.offsetY2;
  FixPositionOf(s.fixedCorner, fixIndex, fixText);
  // Star modes outside 0..2 show as the first entry.
  starIndex = s.starMode >= 0 && s.starMode <= 2 ? s.starMode : 0;
  AnchorLabelsFor(radius, xLabel, yLabel);
  if (const auto* vin = element.GetObjectAs<const CObjTextVin>()) zoom = vin->GetEnlarged();
}

// Reloads only the code and its parts, and returns false when the element has no CObjText.
bool CUpdateObjVinPage::LoadAdvancedValues(CObjElement& element) {
  const auto* text = element.GetObjectAs<const CObjText>();
  if (text == nullptr) return false;
  code = text->GetText();
  SplitCode();
  return true;
}

void CUpdateObjVinPage::SplitCode() {
  // A part that starts past the end of code is empty, and one that runs past the end is cut short;
  // for example, a 13-character code gives a two-character make order.
  const auto part = [&](std::size_t at, std::size_t n) { return at < code.size() ? code.substr(at, n) : std::string(); };
  wmi = part(0, 3);
  char4 = part(3, 1);
  char5 = part(4, 1);
  char6 = part(5, 1);
  char7 = part(6, 1);
  char8 = part(7, 1);
  checkChar = part(kCheckAt, 1);
  year = part(9, 1);
  plant = part(10, 1);
  makeOrder = part(kMakeOrderAt, kMakeOrderLength);
  SpreadMakeOrder();
}

// Example: the make order "123456" gives digits[0] "6" and digits[5] "1"; the order "AB" gives
// digits[0] "B" and digits[1] "A" and leaves the rest empty.
void CUpdateObjVinPage::SpreadMakeOrder() {
  // Position 1 is the make order's last character, position 6 its first.
  for (std::size_t i = 0; i < digits.size(); ++i)
    digits[i] = i < makeOrder.size() ? std::string(1, makeOrder[makeOrder.size() - 1 - i]) : std::string();
}

void CUpdateObjVinPage::PrepareValue(int id) {
  if (id == kFixPosition) UpdateData(true);
}

void CUpdateObjVinPage::OnInitDialog() {
  anchorLabels_.Show(radius, xLabel, yLabel);
  UpdateData(false);
}

// The flag is raised around the modal box so that key reports arriving while it is open are
// dropped by the part and make-order handlers.
void CUpdateObjVinPage::ShowRefusedLetters() {
  showingMessage_ = true;
  platform::MessageBox(kRefusedLetterText, "");
  showingMessage_ = false;
}

// The part is upper-cased and copied before the controls are read, so copy holds the value on
// show; the newly typed value is upper-cased again after UpdateData(true).
void CUpdateObjVinPage::OnPartKey(const Part& part) {
  if (showingMessage_) return;
  UpperVin(*part.value);
  const std::string copy = *part.value;
  if (!UpdateData(true)) return;
  UpperVin(*part.value);
  // The old part is back in both fields before the message shows.
  const bool refused = HasRefusedVinLetter(*part.value);
  if (refused) *part.value = copy;
  // Writes the part into code at its start index so the code edit shows it.
  PutVinPart(code, part.at, *part.value);
  UpdateData(false);
  if (refused) ShowRefusedLetters();
  // Posts only when the kept part differs from the one shown before, so a refused letter posts
  // nothing.
  if (*part.value != copy) PostChange(part.id);
}

// Works like OnPartKey but has no refused-letter test and no showingMessage_ guard, so any
// character is taken for the check character.
void CUpdateObjVinPage::OnCheckCharKey() {
  UpperVin(checkChar);
  const std::string copy = checkChar;
  if (!UpdateData(true)) return;
  UpperVin(checkChar);
  PutVinPart(code, kCheckAt, checkChar);
  UpdateData(false);
  if (checkChar != copy) PostChange(kCheckChar);
}

void CUpdateObjVinPage::OnMakeOrderKey() {
  if (showingMessage_) return;
  UpperVin(makeOrder);
  const std::string copy = makeOrder;
  if (!UpdateData(true)) return;
  // The make order must be exactly six characters; any other length puts the old one back, so
  // typing "12345" keeps the previous six.
  if (makeOrder.size() == kMakeOrderLength) {
    UpperVin(makeOrder);
  } else {
    makeOrder = copy;
  }
  // A refused letter also restores the old order; only an accepted order is spread to the digit
  // fields.
  const bool refused = HasRefusedVinLetter(makeOrder);
  if (refused) {
    makeOrder = copy;
  } else {
    SpreadMakeOrder();
  }
  PutVinPart(code, kMakeOrderAt, makeOrder);
  UpdateData(false);
  if (refused) ShowRefusedLetters();
  if (makeOrder != copy) PostChange(kMakeOrder);
}

void CUpdateObjVinPage::OnCodeKey() {
  const std::string old = code;
  if (!UpdateData(true)) return;
  // Exactly kVinLength characters are kept and posted when they differ from the old code; the part
  // fields are not split again here.
  if (code.size() == kVinLength) {
    if (code != old) PostChange(kCode);
    return;
  }
  // A code of another length is not taken: the field shows again the code
  // the VIN keeps, as the make order does.
  code = old;
  UpdateData(false);
}

// Changes are compared with thresholds, 0.0001 for the double members and 0.001 for the float
// ones; a smaller change stays in the member but is not posted.
void CUpdateObjVinPage::OnPlacementKey(int id) {
  const double oldX = x, oldY = y, oldRadius = radius, oldRotate = rotate;
  const float oldArc = arcAngle, oldOffX = offsetX, oldOffY = offsetY;
  if (!UpdateData(true)) return;
  bool post = false;
  switch (id) {
    case kX: post = std::fabs(x - oldX) >= 0.0001; break;
    case kY: post = std::fabs(y - oldY) >= 0.0001; break;
    case kRadius:
      post = std::fabs(radius - oldRadius) >= 0.0001;
      // A new radius changes the anchor labels, so the page is redisplayed.
      anchorLabels_.Show(radius, xLabel, yLabel);
      UpdateData(false);
      break;
    case kRotate: post = std::fabs(rotate - oldRotate) >= 0.0001; break;
    case kArcAngle: post = std::fabs(arcAngle - oldArc) >= 0.001f; break;
    case kOffsetX: post = std::fabs(offsetX - oldOffX) >= 0.001f; break;
    case kOffsetY: post = std::fabs(offsetY - oldOffY) >= 0.001f; break;
    default: break;
  }
  if (post) PostChange(id);
}

// The spin needs a full six-character make order; otherwise a message is shown and nothing
// changes.
void CUpdateObjVinPage::OnMakeOrderSpin(int delta) {
  if (makeOrder.size() != kMakeOrderLength) {
    platform::MessageBox(kSixCharsText);
    return;
  }
  // A negative delta passes true to StepMakeOrder; a false return means no change, so nothing is
  // redisplayed or posted.
  if (!StepMakeOrder(makeOrder, delta < 0)) return;
  SpreadMakeOrder();
  UpdateData(false);
  PostChange(kMakeOrder);
}

void CUpdateObjVinPage::OnDigitSpin(int position, int delta) {
  std::string& digit = digits[static_cast<std::size_t>(position)];
  // The digit only mirrors a make-order character, so the make-order id is posted. makeOrder is
  // written only when it is six long; for example, position 0 writes makeOrder[5].
  if (!StepVinDigit(digit, delta < 0)) return;
  // Position 1 is the last character of the make order.
  if (makeOrder.size() == kMakeOrderLength) makeOrder[kMakeOrderLength - 1 - static_cast<std::size_t>(position)] = digit[0];
  UpdateData(false);
  PostChange(kMakeOrder);
}

// A negative delta moves the value up by 5 and a positive one down by 5, so x 10 with delta -1
// gives 15; every click posts.
void CUpdateObjVinPage::OnPositionSpin(double& value, int delta, int id) {
  value += delta < 0 ? kPositionStep : -kPositionStep;
  UpdateData(false);
  PostChange(id);
}

void CUpdateObjVinPage::OnRadiusSpin(int delta) {
  // StepRadius returns false when the radius did not move, and then nothing is redisplayed or
  // posted.
  if (!StepRadius(radius, delta)) return;
  anchorLabels_.Show(radius, xLabel, yLabel);
  UpdateData(false);
  PostChange(kRadius);
}

void CUpdateObjVinPage::OnRotateSpin(int delta) {
  // The rotation steps with the same rule as the arc angle; the page is redisplayed either way and
  // posted only on change.
  const bool changed = StepArcAngle(rotate, delta);
  UpdateData(false);
  if (changed) PostChange(kRotate);
}
