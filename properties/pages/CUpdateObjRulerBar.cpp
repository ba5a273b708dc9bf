/*
 * Property page that edits a text ruler's settings. The constructor builds edits, combos and check
 * boxes and binds each one to a member through bindings_. LoadFromObject copies the ruler's
 * RulerSettings and marks into those members, and UpdateData moves values between the members and
 * the controls. The key, spin, combo and check handlers first pull the controls into the members
 * with UpdateData(true) and push them back with UpdateData(false); they call PostChange with the
 * control's id when a value moved. EnableArcControls enables or disables the angle and arc
 * controls from the symmetry index and the sector radius, using widget pointers the constructor
 * keeps.
 */
#include "properties/pages/CUpdateObjRulerBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <array>
#include <cmath>

#include "document/objects/CObjElement.h"
#include "properties/framework/PageControls.h"
#include "text/objects/CObjTextRuler.h"
#include "values/PropertyMessages.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

namespace {
// A sector radius whose magnitude is above this enables the arc-only controls; at 2 or below, for
// example -1.5 or 2, they stay disabled.
constexpr float kArcFormRadius = 2;
// Upper bound that OnKey clamps the small and middle line factors to; the lower bound is 0.
constexpr float kFactorMax = 100;
// Entry order is the stored index for each list, so LoadFromObject maps a stored 0..4 (0..2 for
// the start-end list) straight to these entries.
constexpr std::array kOutTextNames = {"None", "Big mark", "Big/Mid mark", "Big(unsigned)", "Big/Mid(unsigned)"};
constexpr std::array kSymmetryNames = {"Any", "Y+ symmetry", "Y- symmetry", "X+ symmetry", "X- symmetry"};
constexpr std::array kStartEndNames = {"all marker", "disable header", "disable end"};

// Copies a fixed name list into a QStringList for a combo, keeping array order so each combo index
// equals the stored index.
template <std::size_t N>
QStringList Items(const std::array<const char*, N>& names) {
  QStringList items;
  for (const char* name : names) items << name;
  return items;
}

// A stored list index as the page shows it: the entry and its text, the
// first entry for an index the list does not have.
template <std::size_t N>
int ListIndex(int stored, const std::array<const char*, N>& names, std::string& text) {
  // Example: stored 7 with five names gives index 0 and the first name; stored 2 gives index 2 and
  // the third name.
  const int index = stored >= 0 && stored < static_cast<int>(N) ? stored : 0;
  text = names[static_cast<std::size_t>(index)];
  return index;
}
}  // namespace

CUpdateObjRulerBar::CUpdateObjRulerBar() : CPropertyPage(kDialogId, "Ruler", kPageCode, WM_UPDATE_OBJRULERBAR) {
  PageControls c(this);
  // One row of the edit table: label, control id and the member bound to it; rows appear on the
  // page in table order.
  struct Field {
    const char* label;
    int id;
    BindingTable::Member member;
  };
  const Field fields[] = {{"Graduation nums", kGraduations, &graduations}, {"Unit width", kUnitWidth, &unitWidth},
                          {"Ruler height", kHeight, &height},              {"Big lines", kBigLines, &bigLines},
                          {"small line factor", kSmallFactor, &smallFactor},
                          {"middle line factor", kMiddleFactor, &middleFactor},
                          {"start value", kStartValue, &startValue},       {"Radix point nums", kDecimals, &decimals},
                          {"Unit value", kUnitValue, &unitValue},          {"Reverse nums", kReverse, &reverse},
                          {"Sector radius", kSectorRadius, &sectorRadius}, {"Width(degree)", kWidthDegree, &widthDegree},
                          {"Text distance", kTextDistance, &textDistance}};
  // Each edit reports its keys to OnKey with its own id; only the width-degree edit is kept, for
  // EnableArcControls.
  for (const Field& f : fields) {
    CNotifyEdit* edit = c.Edit(f.label, f.id);
    bindings_.Edit(f.id, edit, f.member);
    edit->SetKeyHandler([this, id = f.id](int) { OnKey(id); });
    if (f.id == kWidthDegree) widthEdit_ = edit;
  }
  // The start angle also gets a spin button, so it is built apart from the table; the edit and
  // spin pointers are both kept for enabling.
  CNotifyEdit* startEdit = c.Edit("Start angle", kStartAngle, &startAngleSpin_, kStartAngleSpin);
  startAngleEdit_ = startEdit;
  bindings_.Edit(kStartAngle, startEdit, &startAngle);
  startEdit->SetKeyHandler([this](int) { OnKey(kStartAngle); });
  QComboBox* outCombo = c.Combo("Out text", kOutText, Items(kOutTextNames));
  symmetryCombo_ = c.Combo("Symmetry align", kSymmetry, Items(kSymmetryNames));
  startEndCombo_ = c.Combo("Start-end flag", kStartEnd, Items(kStartEndNames));
  QCheckBox* bottomBox = c.Check("Ruler bottom", kBottom);
  QCheckBox* oneWayBox = c.Check("Un-direction", kOneWay);
  c.Stretch();
  // Each combo binds both its index and its text member, so UpdateData fills both.
  bindings_.ComboIndex(kOutText, outCombo, &outText);
  bindings_.ComboText(kOutText, outCombo, &outTextText);
  bindings_.ComboIndex(kSymmetry, symmetryCombo_, &symmetry);
  bindings_.ComboText(kSymmetry, symmetryCombo_, &symmetryText);
  bindings_.ComboIndex(kStartEnd, startEndCombo_, &startEnd);
  bindings_.ComboText(kStartEnd, startEndCombo_, &startEndText);
  bindings_.Check(kBottom, bottomBox, &bottom);
  bindings_.Check(kOneWay, oneWayBox, &oneWay);

  // The spin moves the start angle by one width-degree: a negative delta adds it and a positive
  // one subtracts it. For example, 30 with width 15 and delta -1 gives 45. Reading first means a
  // width typed but not yet taken is used; a width of 0 leaves the angle unchanged and posts
  // nothing.
  startAngleSpin_->SetDeltaHandler([this](int d) {
    UpdateData(true);
    const float before = startAngle;
    startAngle += d < 0 ? widthDegree : -widthDegree;
    UpdateData(false);
    if (startAngle != before) PostChange(kStartAngle);
  });
  // A combo pick reads and redisplays all fields, then re-enables controls, because a new symmetry
  // index decides whether the start angle is editable.
  for (auto [combo, id] : {std::pair{outCombo, kOutText}, {symmetryCombo_, kSymmetry}, {startEndCombo_, kStartEnd}}) {
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, id = id](int) {
      UpdateData(true);
      UpdateData(false);
      PostChange(id);
      EnableArcControls();
    });
  }
  for (auto [box, id] : {std::pair{bottomBox, kBottom}, {oneWayBox, kOneWay}}) {
    connect(box, &QCheckBox::clicked, this, [this, id = id] {
      UpdateData(true);
      PostChange(id);
    });
  }
  FinishControls();
}

// Does nothing when the element holds no CObjTextRuler, so the members keep their earlier values.
void CUpdateObjRulerBar::LoadFromObject(CObjElement& element) {
  const auto* ruler = element.GetObjectAs<const CObjTextRuler>();
  if (ruler == nullptr) return;
  const RulerSettings& r = ruler->Ruler();
  graduations = r.units;
  unitWidth = r.lineW;
  height = r.rHeight;
  bigLines = r.bigUnits;
  smallFactor = r.sf;
  middleFactor = r.mf;
  startValue = r.sv;
  decimals = r.zero;
  unitValue = r.uv;
  reverse = r.reverse;
  sectorRadius = r.ur;
  widthDegree = r.arcW;
  textDistance = r.textDis;
  startAngle = r.sAngle;
  // The texts too: a list shows the text it holds over the index.
  outText = ListIndex(r.textMode, kOutTextNames, outTextText);
  symmetry = ListIndex(r.arcMode, kSymmetryNames, symmetryText);
  startEnd = ListIndex(ruler->Marks().startEnd, kStartEndNames, startEndText);
  // Any nonzero direction or one-way mark shows as a ticked box (1).
  bottom = r.dir != 0 ? 1 : 0;
  oneWay = ruler->Marks().oneWay != 0 ? 1 : 0;
}

// The controls are filled from the members before the enabling, which reads the members.
void CUpdateObjRulerBar::OnInitDialog() {
  UpdateData(false);
  EnableArcControls();
}

void CUpdateObjRulerBar::EnableArcControls() {
  // The start angle is editable only with symmetry index 0; any fixed symmetry disables it and its
  // spin.
  const bool any = symmetry == 0;
  startAngleEdit_->setEnabled(any);
  startAngleSpin_->setEnabled(any);
  const bool arc = std::fabs(sectorRadius) > kArcFormRadius;
  widthEdit_->setEnabled(arc);
  symmetryCombo_->setEnabled(arc);
  startEndCombo_->setEnabled(arc);
}

// Snapshots every numeric member before UpdateData(true) so the edited field can be compared with
// its old value; if reading the controls fails, nothing is redisplayed or posted.
void CUpdateObjRulerBar::OnKey(int id) {
  const int oldInts[] = {graduations, bigLines, decimals, reverse};
  const float oldFloats[] = {unitWidth, height, smallFactor, middleFactor, startValue, unitValue,
                             sectorRadius, widthDegree, textDistance, startAngle};
  if (!UpdateData(true)) return;
  bool post = false;
  switch (id) {
    case kGraduations: post = graduations != oldInts[0]; break;
    case kBigLines: post = bigLines != oldInts[1]; break;
    case kDecimals: post = decimals != oldInts[2]; break;
    case kReverse: post = reverse != oldInts[3]; break;
    case kSmallFactor:
    // A factor is clamped into 0..100 before comparing, so a typed 150 becomes 100 and is shown
    // again as 100; it posts only if it moved by at least 0.001.
    case kMiddleFactor: {
      float& factor = id == kSmallFactor ? smallFactor : middleFactor;
      factor = std::clamp(factor, 0.0f, kFactorMax);
      post = std::fabs(factor - oldFloats[id == kSmallFactor ? 2 : 3]) >= 0.001f;
      break;
    }
    default: {
      // Maps each remaining float id to its member. oldIndex gives that member's slot in
      // oldFloats, so these two arrays must stay aligned with the order of oldFloats.
      const std::pair<int, const float*> floats[] = {
          {kUnitWidth, &unitWidth},       {kHeight, &height},          {kStartValue, &startValue},
          {kUnitValue, &unitValue},       {kSectorRadius, &sectorRadius}, {kWidthDegree, &widthDegree},
          {kTextDistance, &textDistance}, {kStartAngle, &startAngle}};
      const int oldIndex[] = {0, 1, 4, 5, 6, 7, 8, 9};
      for (std::size_t i = 0; i < std::size(floats); ++i)
        if (floats[i].first == id) post = std::fabs(*floats[i].second - oldFloats[oldIndex[i]]) >= 0.001f;
      break;
    }
  }
  // The sector radius decides which arc controls are enabled, so they are updated before the
  // redisplay.
  if (id == kSectorRadius) EnableArcControls();
  // The redisplay puts a clamped factor back into its edit.
  UpdateData(false);
  if (post) PostChange(id);
}
