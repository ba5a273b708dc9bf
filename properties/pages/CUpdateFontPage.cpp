/*
 * Builds the text font page and moves a text object's settings between that object, the page's
 * bound fields and its controls. LoadFromObject copies the settings into the fields, and
 * OnInitDialog then fills the stroke-font lists, writes the fields to the controls and sets which
 * controls are enabled. Each edit, spin, check box, list and the Fonts button reads or steps the
 * bound fields, then calls PostChange with the control's id, in most paths only when the value it
 * governs changed. The TrueType and dot-font check boxes exclude each other, and EnableControls
 * decides from those two fields which font choices can be used.
 */
#include "properties/pages/CUpdateFontPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <filesystem>

#include "document/objects/CObjElement.h"
#include "platform/Cp936.h"
#include "platform/FontDialog.h"
#include "properties/framework/LogFontRecord.h"
#include "properties/framework/PageControls.h"
#include "properties/pages/FontFileLists.h"
#include "text/fonts/folder/FontFolder.h"
#include "text/objects/CObjText.h"
#include "values/PropertyMessages.h"
#include "values/ShellValues.h"
#include "widgets/CNotifyEdit.h"
#include "widgets/CSpinButton.h"

// Names shown in the dot-font list; the list index is kept as dotIndex, and LoadFromObject keeps
// it within these six entries.
const char* const kDotFontNames[6] = {"12x12 chinese matrix", "16x16 chinese matrix", "24x24 chinese matrix",
                                      "24X24 chinese matrix", "5X7 matrix-1",         "5X7 matrix-2"};

namespace {
// Lowest text height: typing below it, or stepping down past it, lands on this value.
constexpr float kHeightMin = 0.2f;
constexpr float kHeightStep = 0.5f;
// Step for the italic and rotate spins; OnSpin wraps the results using kFullTurn.
constexpr float kAngleStep = 15;
constexpr float kFullTurn = 360;
constexpr float kFactorStep = 0.1f;

QStringList ToList(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& n : names) list << QString::fromStdString(n);
  return list;
}

// An empty name stays empty, so no bare extension is shown; otherwise the extension is appended,
// so "abc" with ".shx" gives "abc.shx".
std::string FileNameOf(const std::string& name, const char* ext) { return name.empty() ? name : name + ext; }
}  // namespace

CUpdateFontPage::CUpdateFontPage() : CPropertyPage(kDialogId, "Font", kPageCode, WM_UPDATE_FONT) {
  PageControls controls(this);
  CSpinButton* heightSpin = nullptr;
  CSpinButton* italicSpin = nullptr;
  CSpinButton* rotateSpin = nullptr;
  CSpinButton* spacingSpin = nullptr;
  CSpinButton* factorSpin = nullptr;
  CSpinButton* chineseSpin = nullptr;
  CNotifyEdit* heightEdit = controls.Edit("Text height:", kHeight, &heightSpin, kHeightSpin);
  CNotifyEdit* italicEdit = controls.Edit("Italic angle:", kItalic, &italicSpin, kItalicSpin);
  CNotifyEdit* rotateEdit = controls.Edit("Rotate angle:", kRotate, &rotateSpin, kRotateSpin);
  CNotifyEdit* spacingEdit = controls.Edit("Additional distance:", kSpacing, &spacingSpin, kSpacingSpin);
  CNotifyEdit* fixedEdit = controls.Edit("Fixed width", kFixedWidth);
  controls.Text("Default 0:auto");
  CNotifyEdit* factorEdit = controls.Edit("W/H factor:", kWidthFactor, &factorSpin, kWidthFactorSpin);
  CNotifyEdit* chineseEdit = controls.Edit("Chinese factor:", kChineseFactor, &chineseSpin, kChineseFactorSpin);
  // Width factor and Chinese factor are kept but not offered.
  for (QWidget* w : std::initializer_list<QWidget*>{factorEdit, factorSpin, chineseEdit, chineseSpin}) {
    w->hide();
    w->setEnabled(false);
  }
  // The labels of the two hidden rows are found by their "label<id>" object name and hidden too.
  for (int id : {kWidthFactor, kChineseFactor})
    if (auto* label = findChild<QLabel*>(QString("label%1").arg(id))) label->hide();
  dotBox_ = controls.Check("Apply dot fonts", kDotMode);
  QStringList dots;
  for (const char* name : kDotFontNames) dots << name;
  dotCombo_ = controls.Combo("Dot font:", kDotFont, dots);
  westCombo_ = controls.Combo("West:", kWest, {});
  chineseCombo_ = controls.Combo("Chinese:", kChinese, {});
  westCombo_->setEditable(true);
  chineseCombo_->setEditable(true);
  trueTypeBox_ = controls.Check("Apply Windows font(TTF)", kTrueType);
  controls.Text("Font name");
  fontNameLabel_ = controls.Text("");
  fontNameLabel_->setObjectName(QString("label%1").arg(kFontName));
  fontsButton_ = controls.Button("Fonts...", kFonts);
  controls.Stretch();

  // Each binding ties a control id to a field: UpdateData(true) reads the controls into these
  // fields and UpdateData(false) writes them back, and the handlers below rely on this.
  bindings_.Edit(kHeight, heightEdit, &height);
  bindings_.Edit(kItalic, italicEdit, &italic);
  bindings_.Edit(kRotate, rotateEdit, &rotate);
  bindings_.Edit(kWidthFactor, factorEdit, &widthFactor);
  bindings_.Edit(kChineseFactor, chineseEdit, &chineseFactor);
  bindings_.Edit(kSpacing, spacingEdit, &spacing);
  bindings_.Edit(kFixedWidth, fixedEdit, &fixedWidth);
  bindings_.Check(kDotMode, dotBox_, &dotMode);
  // The dot list is bound twice, so one read fills both its index and its text.
  bindings_.ComboIndex(kDotFont, dotCombo_, &dotIndex);
  bindings_.ComboText(kDotFont, dotCombo_, &dotText);
  bindings_.ComboText(kWest, westCombo_, &west);
  bindings_.ComboText(kChinese, chineseCombo_, &chinese);
  bindings_.Check(kTrueType, trueTypeBox_, &trueType);

  // Typed keys in these six edits go to OnKey; the Chinese factor edit gets no key handler, so
  // typing in it never posts.
  for (auto [edit, id] : {std::pair{heightEdit, kHeight}, {italicEdit, kItalic}, {rotateEdit, kRotate},
                          {factorEdit, kWidthFactor}, {spacingEdit, kSpacing}, {fixedEdit, kFixedWidth}})
    edit->SetKeyHandler([this, id = id](int) { OnKey(id); });
  // Only these five fields can be stepped; the fixed-width edit has no spin, and the Chinese
  // factor spin gets no handler.
  heightSpin->SetDeltaHandler([this](int d) { OnSpin(height, d, kHeight); });
  italicSpin->SetDeltaHandler([this](int d) { OnSpin(italic, d, kItalic); });
  rotateSpin->SetDeltaHandler([this](int d) { OnSpin(rotate, d, kRotate); });
  spacingSpin->SetDeltaHandler([this](int d) { OnSpin(spacing, d, kSpacing); });
  factorSpin->SetDeltaHandler([this](int d) { OnSpin(widthFactor, d, kWidthFactor); });
  // Ticking TrueType clears dot mode, and the dot handler below clears TrueType, so after either
  // click at most one of them is set. The fields are read, adjusted and written back before
  // EnableControls uses them.
  connect(trueTypeBox_, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    if (trueType) dotMode = 0;
    UpdateData(false);
    EnableControls();
    PostChange(kTrueType);
  });
  connect(dotBox_, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    if (dotMode) trueType = 0;
    UpdateData(false);
    EnableControls();
    PostChange(kDotMode);
  });
  // Picks in the stroke-font lists post without reading the controls; PrepareValue reads their
  // text later.
  connect(westCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kWest); });
  connect(chineseCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) { PostChange(kChinese); });
  // Reading and then writing back refreshes both dotIndex and dotText from the pick before
  // posting.
  connect(dotCombo_, qOverload<int>(&QComboBox::activated), this, [this](int) {
    UpdateData(true);
    UpdateData(false);
    PostChange(kDotFont);
  });
  connect(fontsButton_, &QPushButton::clicked, this, [this] { OnFontsButton(); });
  FinishControls();
}

// Does nothing when the element holds no text object, leaving the fields as they were.
void CUpdateFontPage::LoadFromObject(CObjElement& element) {
  const auto* object = element.GetObjectAs<const CObjText>();
  if (object == nullptr) return;
  const TextSettings& s = object->Settings();
  logFont = s.font;
  // The height shown is the character height scaled by its ratio; for example, 4 with a ratio of
  // 1.5 shows 6.
  height = static_cast<float>(s.charHeight * s.heightRatio);
  italic = s.slant;
  rotate = s.rotation;
  widthFactor = static_cast<float>(s.aspectRatio);
  spacing = s.charSpacing;
  fixedWidth = s.fixedCharWidth;
  trueType = (s.flags & TEXT_TRUETYPE) ? 1 : 0;
  dotMode = (s.flags & TEXT_DOT_FONT) ? 1 : 0;
  // Out-of-range dot kinds fall back to entry 0, so kDotFontNames is never indexed outside its six
  // names.
  dotIndex = s.dotKind >= 0 && s.dotKind < 6 ? s.dotKind : 0;
  dotText = kDotFontNames[dotIndex];
  // The stroke pair has the form "main+big": "a+b" splits into "a" and "b". With no '+', substr(0,
  // npos) keeps the whole string as main and big is empty.
  const std::size_t plus = s.strokeFontPair.find('+');
  const std::string main = s.strokeFontPair.substr(0, plus);
  const std::string big = plus == std::string::npos ? std::string() : s.strokeFontPair.substr(plus + 1);
  // A main font without its ".shx" file is an old ".fnt" font.
  std::error_code ec;
  // The error_code overload keeps exists from throwing, and an error counts as a missing file,
  // which gives ".fnt". An empty main skips the check and leaves west empty.
  const bool shx = !main.empty() && std::filesystem::exists(FontFilePath(g_installDir, main + ".shx"), ec);
  west = FileNameOf(main, shx ? ".shx" : ".fnt");
  chinese = FileNameOf(big, ".shx");
  // fontName holds the face name as code page 936 bytes; it is converted only for display.
  fontName = logFont.faceName;
}

// The lists are filled before the fields are written to the controls, so clearing and refilling
// them happens before the loaded file names are set as their text.
void CUpdateFontPage::OnInitDialog() {
  FillFontLists();
  fontNameLabel_->setText(QString::fromStdString(platform::Cp936ToUtf8(fontName)));
  UpdateData(false);
  EnableControls();
}

void CUpdateFontPage::FillFontLists() {
  const FontFileLists lists = ListFontFiles(g_installDir);
  westCombo_->clear();
  westCombo_->addItems(ToList(lists.west));
  chineseCombo_->clear();
  chineseCombo_->addItems(ToList(lists.chinese));
}

// The West and Chinese lists work only when neither TrueType nor dot mode is on. Fonts works only
// with TrueType and the dot list only in dot mode, and each check box is disabled while the other
// is set.
void CUpdateFontPage::EnableControls() {
  westCombo_->setEnabled(!trueType && !dotMode);
  chineseCombo_->setEnabled(!trueType && !dotMode);
  fontsButton_->setEnabled(trueType != 0);
  dotBox_->setEnabled(trueType == 0);
  trueTypeBox_->setEnabled(dotMode == 0);
  dotCombo_->setEnabled(dotMode != 0);
}

// Only the two editable lists need this: the other posts either read the controls first or, for
// kFonts, carry logFont.
void CUpdateFontPage::PrepareValue(int id) {
  // The lists' texts are read when the sheet takes the change.
  if (id == kWest || id == kChinese) UpdateData(true);
}

// kFonts has no bound field, so its value is the whole logFont record encoded; other ids reach
// their bound fields through the base class.
PropValue CUpdateFontPage::ValueOf(int id) const {
  if (id == kFonts) return EncodeLogFont(logFont);
  return CPropertyPage::ValueOf(id);
}

// Remembers every editable value, reads the controls, and posts only when the edit's own field
// changed; a failed read posts nothing.
void CUpdateFontPage::OnKey(int id) {
  const float oldHeight = height, oldItalic = italic, oldRotate = rotate, oldFactor = widthFactor;
  const float oldSpacing = spacing, oldFixed = fixedWidth;
  if (!UpdateData(true)) return;
  bool post = false;
  switch (id) {
    case kHeight:
      // Written as !(>=) so that a NaN is clamped as well; the clamped value is written back into
      // this edit alone.
      if (!(height >= kHeightMin)) {
        height = kHeightMin;
        bindings_.LoadOne(kHeight);
      }
      // Height posts on any change above 0.0001, and spacing and fixed width on 0.001 or more,
      // with fixed width only when it is not negative. The other fields compare exactly.
      post = std::fabs(height - oldHeight) > 0.0001f;
      break;
    case kItalic: post = italic != oldItalic; break;
    case kRotate: post = rotate != oldRotate; break;
    case kWidthFactor: post = widthFactor != oldFactor; break;
    case kSpacing: post = std::fabs(spacing - oldSpacing) >= 0.001f; break;
    case kFixedWidth: post = std::fabs(fixedWidth - oldFixed) >= 0.001f && fixedWidth >= 0; break;
    default: break;
  }
  if (post) PostChange(id);
}

// Reads the controls, steps the value by one increment, writes only this field back and posts if
// it moved; a negative delta steps up.
void CUpdateFontPage::OnSpin(float& value, int delta, int id) {
  UpdateData(true);
  const float before = value;
  const bool up = delta < 0;
  switch (id) {
    case kHeight:
      if (up) {
        value += kHeightStep;
      } else {
        // Down from 1.0 gives 0.5, but from 0.6, which is below 0.7, it lands on 0.2 instead of
        // going under the minimum.
        value = value >= kHeightMin + kHeightStep ? value - kHeightStep : kHeightMin;
      }
      break;
    case kItalic:
    case kRotate:
      value += up ? kAngleStep : -kAngleStep;
      // Wraps only past a full turn: 345 up gives 360 and stays there, and the next step up gives
      // 375, which becomes 15. Likewise, -360 down gives -375, which becomes -15.
      if (value > kFullTurn) value -= kFullTurn;
      if (value < -kFullTurn) value += kFullTurn;
      break;
    case kSpacing: value += up ? 1.0f : -1.0f; break;
    case kWidthFactor: value += up ? kFactorStep : -kFactorStep; break;
    // Ids without a step here change nothing and post nothing.
    default: return;
  }
  bindings_.LoadOne(id);
  if (value != before) PostChange(id);
}

// Opens the platform font chooser seeded with logFont; a cancel leaves everything untouched.
void CUpdateFontPage::OnFontsButton() {
  const TextLogFont before = logFont;
  // The chooser speaks UTF-8; the text keeps code page 936 bytes.
  platform::FontChoice initial{platform::Cp936ToUtf8(logFont.faceName), logFont.height, logFont.weight,
                               logFont.italic != 0};
  const std::optional<platform::FontChoice> chosen = platform::CurrentFontDialog().Ask(initial);
  if (!chosen) return;
  // The chosen face is converted back to code page 936 and cut to kTextFaceNameMax bytes.
  logFont.faceName = platform::Utf8ToCp936(chosen->faceName).substr(0, kTextFaceNameMax);
  logFont.height = chosen->height;
  logFont.weight = chosen->weight;
  logFont.italic = chosen->italic ? 1 : 0;
  fontName = logFont.faceName;
  // The label is refreshed even when nothing differs, but only a change in face, height, weight or
  // italic posts kFonts.
  fontNameLabel_->setText(QString::fromStdString(platform::Cp936ToUtf8(fontName)));
  const bool same = logFont.faceName == before.faceName && logFont.height == before.height &&
                    logFont.weight == before.weight && logFont.italic == before.italic;
  if (same) return;
  UpdateData(false);
  PostChange(kFonts);
}
