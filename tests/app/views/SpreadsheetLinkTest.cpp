// The spreadsheet link of the layout view against workbooks written here:
// switching the link, dialog 183's record, stepping through the rows and the
// texts that take the cells of the current row.
#include <xlsxwriter.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/core/CommandIds.h"
#include "app/views/model/CVendrikViewModel.h"
#include "platform/InstallDir.h"
#include "platform/Prompt.h"
#include "tests/app/views/ViewModelFixture.h"
#include "tests/libs/tabrion/BiffWriter.h"
#include "tests/text/layout/TextTestSupport.h"
#include "values/ShellMessages.h"
#include "values/ShellValues.h"

namespace {

// Keeps only what SetRecordText receives: each record number the model shows is appended to shown,
// so tests read the latest with shown.back(). The other members return null or do nothing.
class RecordingMainFrame : public IViewMainFrame {
 public:
  platform::MessageTarget* GetFrameTarget() override { return nullptr; }
  std::unique_ptr<IProgressBar> CreatePaneControl(int, int) override { return nullptr; }
  void ShowCursorPos(double, double) override {}
  void SetRecordText(int n) override { shown.push_back(n); }
  std::vector<int> shown;
};

// Rows 1..3 of columns A and C; row 2 has no cell in column C.
const char* const kCells[3][2] = {{"LA", "IL"}, {"LL", nullptr}, {"IA", "LIL"}};

// Picks the writer that builds the workbook in SetUp. Xlsx goes through libxlsxwriter and Xls
// through the test BIFF writer, so every TEST_P runs once per format against the same cells.
enum class Kind { Xlsx, Xls };

class SpreadsheetLinkTest : public ViewModelTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // The prompt is installed and the frame attached before the texts exist, so any message or
  // record number the model produces is recorded. own_ gets dataSource 0, while AddText gives the
  // other two dataSource 1; the tests expect own_ to keep its own text. The workbook path is
  // stored last, so a later LinkOn opens that file.
  void SetUp() override {
    ViewModelTest::SetUp();
    prompt_ = std::make_shared<platform::ScriptedPrompt>();
    platform::SetPrompt(prompt_);
    rig_ = std::make_unique<TextRig>();
    model_->SetMainFrame(&frame_);
    AddLine({0, 0}, {1, 1}, 0);  // index 0
    columnA_ = AddText(0, "I");
    columnC_ = AddText(2, "II");
    own_ = AddText(0, "L");
    own_->dataSource = 0;
    path_ = GetParam() == Kind::Xlsx ? WriteXlsx() : WriteXls();
    StoreExcelPath(model_->m_excelPara, path_);
  }
  // The model is released first, then the document's objects are deleted, then the rig, and only
  // then does the base fixture tear down.
  void TearDown() override {
    model_.reset();
    document_.DeleteAllObjects();
    rig_.reset();
    ViewModelTest::TearDown();
  }

  // Builds a text element at (10, 50) with a fixed font pair and character height 28. The path's
  // owner is pointed back at the element, the text is set, and path and bounds are recalculated.
  // The element is marked dataSource 1 with the given sheet column. The document's list takes
  // ownership; the raw pointer returned stays usable until TearDown deletes all objects.
  CObjElement* AddText(int column, const std::string& text) {
    auto* object = new CObjText(TextCreateRecord{CDoublePoint(10, 50), ""});
    object->Settings().strokeFontPair = "mm+nobig";
    object->Settings().charHeight = 28;
    auto element = std::make_unique<CObjElement>(
        CObjCreateRecord{"Text", OBJ_TEXT, object, static_cast<int>(sizeof(CObjText)), {}});
    object->GetPathData().SetOwner(element.get());
    object->SetText(text, object->Settings().position, false);
    object->RecalcPath();
    element->UpdateBoundRect();
    element->dataSource = 1;
    element->excelColumn = column;
    CObjElement* raw = element.get();
    document_.Objects().Add(std::move(element));
    return raw;
  }
  // Requires the element to hold a CObjText; returns the text as it is now, after any fill from
  // the sheet.
  static std::string TextOf(const CObjElement* e) { return e->GetObjectAs<CObjText>()->GetText(); }

  // Entry c of kCells row r goes to zero-based row r, column c*2, so the pair lands in columns 0
  // and 2 (A and C). Null entries are skipped, leaving row 2 without a C cell. A failing close is
  // reported, but the path is still returned.
  std::string WriteXlsx() {
    const std::string path = folder_ + "/rows.xlsx";
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Rows");
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c)
        if (kCells[r][c]) worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c * 2), kCells[r][c], nullptr);
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
  }
  // Lays out the same cells as WriteXlsx. Every cell shares the one style from Style(0) and is
  // written as shared text. The record stream is then packed into a compound file at the path.
  std::string WriteXls() {
    const std::string path = folder_ + "/rows.xls";
    tabrion_test::BiffWriter xls;
    const int style = xls.Style(0);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c)
        if (kCells[r][c]) xls.SharedText(r, c * 2, style, kCells[r][c]);
    tabrion_test::BiffWriter::WriteCompoundFile(path, xls.Stream());
    return path;
  }
  // Toggles the link command, which opens the sheet when the link was off. A failed ASSERT returns
  // only from this helper: the test is marked failed but the caller keeps running.
  void LinkOn() {
    model_->RunCommand(cmd::ID_BAND_EXCEL, true);
    ASSERT_TRUE(model_->IsSheetOpen()) << path_;
  }

  std::shared_ptr<platform::ScriptedPrompt> prompt_;
  std::unique_ptr<TextRig> rig_;
  RecordingMainFrame frame_;
  CObjElement* columnA_ = nullptr;
  CObjElement* columnC_ = nullptr;
  CObjElement* own_ = nullptr;
  std::string path_;
};

}  // namespace

// The shipped reader (beside this program) takes nothing from its
// environment: a fault variable left set in a profile changes nothing.
TEST_P(SpreadsheetLinkTest, LinkOnFillsTheTextsFromTheCurrentRow) {
  ::setenv("VENDRIK_TABRION_TEST_FAULT", "abort", 1);
  // Rows count from 1 here: row 1 is kCells[0], so column A should read "LA" and column C "IL".
  model_->m_excelRowIndex = 1;
  // The variable is set only while the link opens and is unset straight after, so it does not
  // reach the following tests.
  LinkOn();
  ::unsetenv("VENDRIK_TABRION_TEST_FAULT");
  EXPECT_EQ(TextOf(columnA_), "LA");
  EXPECT_EQ(TextOf(columnC_), "IL");  // column 2 takes "C"
  EXPECT_EQ(TextOf(own_), "L");       // its own text, not the sheet's
  // The link command shows as checked, and no prompt text was raised while opening.
  EXPECT_TRUE(model_->IsCommandChecked(cmd::ID_BAND_EXCEL));
  EXPECT_TRUE(prompt_->Texts().empty());
  // The layout shows the new texts: bounds follow the new geometry.
  EXPECT_GT(columnA_->boundRect.Width(), 0);
}

// Next from row 1 gives "LL" in A, while C keeps "IL" because row 2 has no C cell.
TEST_P(SpreadsheetLinkTest, NextRecordStepsToTheLastRowAndAnEmptyCellKeepsTheText) {
  model_->m_excelRowIndex = 1;
  LinkOn();
  model_->RunCommand(cmd::ID_NEXT_RECORD, true);
  EXPECT_EQ(model_->m_excelRowIndex, 2);
  EXPECT_EQ(TextOf(columnA_), "LL");
  EXPECT_EQ(TextOf(columnC_), "IL");  // row 2 has nothing in C
  // Two steps from row 2: the first reaches row 3, and the second must leave the index at 3, since
  // the sheet has three rows.
  model_->RunCommand(cmd::ID_NEXT_RECORD, true);
  model_->RunCommand(cmd::ID_NEXT_RECORD, true);
  EXPECT_EQ(model_->m_excelRowIndex, 3);
  EXPECT_EQ(TextOf(columnC_), "LIL");
  EXPECT_EQ(frame_.shown.back(), 3);
  // Three steps back from row 3 reach row 1 after two; the third shows row 1 is as low as it goes.
  model_->RunCommand(cmd::ID_PRE_RECORD, true);
  model_->RunCommand(cmd::ID_PRE_RECORD, true);
  model_->RunCommand(cmd::ID_PRE_RECORD, true);
  EXPECT_EQ(model_->m_excelRowIndex, 1);
  EXPECT_EQ(TextOf(columnA_), "LA");
}

// The job steps to the next row after each piece; an Undo of the change
// before (or a Redo) loads a layout whose texts hold a row already marked:
// they show the current row again, as the passes left it.
TEST_P(SpreadsheetLinkTest, UndoAndRedoKeepTheTextsOnTheRowThePassesLeft) {
  model_->EnsureParameterRecord();  // a layout as the window holds it
  model_->m_excelRowIndex = 1;
  LinkOn();
  // The snapshot holds the row-1 texts. The colour change gives a later state, and Next then loads
  // row 2 and shows "LL".
  model_->PushHistory();
  own_->color = 5;
  model_->RunCommand(cmd::ID_NEXT_RECORD, true);
  ASSERT_EQ(TextOf(columnA_), "LL");
  const int column = 2;  // after the record and the line
  ASSERT_EQ(document_.Objects().GetAt(column), columnA_);
  // The element is read by position each time, since a reloaded layout need not keep columnA_'s
  // object. Both Undo and Redo must still show row 2's "LL", not the snapshot's "LA", with the
  // index left at 2.
  for (int command : {CVendrikViewModel::ID_EDIT_UNDO, CVendrikViewModel::ID_EDIT_REDO}) {
    ASSERT_TRUE(model_->RunCommand(command, true));
    EXPECT_EQ(TextOf(document_.Objects().GetAt(column)), "LL") << command;
    EXPECT_EQ(model_->m_excelRowIndex, 2);
  }
}

// With fixedRow set and the index at 2, neither Next nor Pre changes the index.
TEST_P(SpreadsheetLinkTest, FixedRowStaysWhereItIs) {
  model_->m_excelRowIndex = 2;
  model_->m_excelPara.fixedRow = 1;
  LinkOn();
  model_->RunCommand(cmd::ID_NEXT_RECORD, true);
  model_->RunCommand(cmd::ID_PRE_RECORD, true);
  EXPECT_EQ(model_->m_excelRowIndex, 2);
}

// Typed rows come in through wParam. Each refused row still counts as handled, leaves the index at
// 1 and shows 1 again; row 3, inside the sheet, is taken and loads "IA" into column A.
TEST_P(SpreadsheetLinkTest, TypedRecordOutsideTheSheetIsRefused) {
  model_->m_excelRowIndex = 1;
  LinkOn();
  // Values tried: 0 lies below row 1, 4 is one past the three rows, then a large value, then a
  // WPARAM with all bits set.
  for (WPARAM row : {WPARAM{0}, WPARAM{4}, WPARAM{1000000}, ~WPARAM{0}}) {
    EXPECT_TRUE(model_->OnMessage(platform::Message{WM_NEXT_RECORD, row, 0, nullptr}));
    EXPECT_EQ(model_->m_excelRowIndex, 1) << row;
    EXPECT_EQ(frame_.shown.back(), 1);
  }
  EXPECT_TRUE(model_->OnMessage(platform::Message{WM_NEXT_RECORD, 3, 0, nullptr}));
  EXPECT_EQ(model_->m_excelRowIndex, 3);
  EXPECT_EQ(TextOf(columnA_), "IA");
}

// Passing false asks whether the command is enabled without running it: Next is enabled while the
// sheet is open and not once the link is switched off again.
TEST_P(SpreadsheetLinkTest, LinkOffClosesTheSheetAndDisablesTheRecordButtons) {
  LinkOn();
  EXPECT_TRUE(model_->RunCommand(cmd::ID_NEXT_RECORD, false));
  model_->RunCommand(cmd::ID_BAND_EXCEL, true);
  EXPECT_FALSE(model_->IsSheetOpen());
  EXPECT_FALSE(model_->RunCommand(cmd::ID_NEXT_RECORD, false));
  EXPECT_FALSE(model_->IsCommandChecked(cmd::ID_BAND_EXCEL));
}

// The file is removed after opening, so reopening it would raise a prompt. An empty prompt list
// shows the open sheet was kept while the record was still written to the install folder.
TEST_P(SpreadsheetLinkTest, OnlyVisibilityChangedKeepsTheOpenSheetAndWritesTheRecord) {
  LinkOn();
  // Were the sheet reopened, the missing file would be reported.
  std::filesystem::remove(path_);
  // Answers OK, changing only visible and userControl and leaving the other fields as the model
  // passed them.
  model_->m_editExcelSource = [](ExcelSourceValues& v) {
    v.visible = 1;
    v.userControl = 1;
    return true;
  };
  model_->RunCommand(cmd::ID_CONFIG_EXCEL, true);
  EXPECT_TRUE(model_->IsSheetOpen());
  EXPECT_TRUE(prompt_->Texts().empty());
  EXPECT_EQ(model_->m_excelPara.visible, 1);
  EXPECT_TRUE(std::filesystem::exists(platform::JoinInstallPath(g_installDir, "ExcelMarkPara.dat")));
}

// One message, made of the missing path followed by " File can not open!".
TEST_P(SpreadsheetLinkTest, MissingFileIsReportedWithItsPath) {
  StoreExcelPath(model_->m_excelPara, folder_ + "/none.xlsx");
  model_->RunCommand(cmd::ID_BAND_EXCEL, true);
  ASSERT_EQ(prompt_->Texts().size(), 1u);
  EXPECT_EQ(prompt_->Texts()[0], folder_ + "/none.xlsx File can not open!");
}

// Names each instance by format, as "xlsx" or "xls".
INSTANTIATE_TEST_SUITE_P(Workbooks, SpreadsheetLinkTest, ::testing::Values(Kind::Xlsx, Kind::Xls),
                         [](const auto& info) { return info.param == Kind::Xlsx ? "xlsx" : "xls"; });

// Dialog 183's values as the model applies them.
class ExcelConfigTest : public ViewModelTest {
 protected:
  // The dialog is a lambda that counts each call. With answer_ empty it returns false, as Cancel
  // does; otherwise it copies answer_ over the values and returns true.
  void SetUp() override {
    ViewModelTest::SetUp();
    prompt_ = std::make_shared<platform::ScriptedPrompt>();
    platform::SetPrompt(prompt_);
    model_->m_editExcelSource = [this](ExcelSourceValues& v) {
      ++asked_;
      if (!answer_) return false;
      v = *answer_;
      return true;
    };
  }
  // Reads the raw record bytes into a zeroed struct. A short or missing file is reported through
  // gcount and leaves the unread fields zero.
  _EXCEL_FILE_PARA Stored() {
    _EXCEL_FILE_PARA para{};
    std::ifstream in(folder_ + "/ExcelMarkPara.dat", std::ios::binary);
    in.read(reinterpret_cast<char*>(&para), sizeof para);
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(sizeof para));
    return para;
  }
  std::shared_ptr<platform::ScriptedPrompt> prompt_;
  std::optional<ExcelSourceValues> answer_;
  int asked_ = 0;
};

// The reserved fields are set before OK and must come back from the file unchanged, so the whole
// struct is written, not only the edited fields. The answer's fields map in order to sheetIndex,
// visible, userControl, fixedRow and filePath.
TEST_F(ExcelConfigTest, OkWritesTheWholeRecordKeepingItsReservedBytes) {
  model_->m_excelPara.reserved1 = 0x11223344;
  model_->m_excelPara.reserved2[27] = 0x5A;
  answer_ = ExcelSourceValues{3, 1, 1, 1, "/data/parts.xls"};
  model_->RunCommand(cmd::ID_CONFIG_EXCEL, true);
  const _EXCEL_FILE_PARA stored = Stored();
  EXPECT_EQ(stored.sheetIndex, 3);
  EXPECT_EQ(stored.visible, 1);
  EXPECT_EQ(stored.userControl, 1);
  EXPECT_EQ(stored.fixedRow, 1);
  EXPECT_STREQ(stored.filePath, "/data/parts.xls");
  EXPECT_EQ(stored.reserved1, 0x11223344);
  EXPECT_EQ(stored.reserved2[27], 0x5A);
}

// A path of kExcelPathMax + 1 characters, "/" plus kExcelPathMax letters, is refused with one
// message. The old path and sheet index stay, and no record file is written.
TEST_F(ExcelConfigTest, PathLongerThanTheRecordIsRefusedAndNothingChanges) {
  StoreExcelPath(model_->m_excelPara, "/data/old.xls");
  answer_ = ExcelSourceValues{1, 0, 0, 0, "/" + std::string(kExcelPathMax, 'p')};
  model_->RunCommand(cmd::ID_CONFIG_EXCEL, true);
  ASSERT_EQ(prompt_->Texts().size(), 1u);
  EXPECT_EQ(prompt_->Texts()[0], kExcelPathTooLong);
  EXPECT_STREQ(model_->m_excelPara.filePath, "/data/old.xls");
  EXPECT_EQ(model_->m_excelPara.sheetIndex, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/ExcelMarkPara.dat"));
  // The longest path that fits is taken whole.
  answer_->path = "/" + std::string(kExcelPathMax - 1, 'p');
  // One character shorter, kExcelPathMax in all, is accepted and stored whole.
  model_->RunCommand(cmd::ID_CONFIG_EXCEL, true);
  EXPECT_EQ(std::string(Stored().filePath), answer_->path);
}

// With answer_ empty the dialog is asked once and cancels, so no record file appears.
TEST_F(ExcelConfigTest, CancelChangesNothing) {
  model_->RunCommand(cmd::ID_CONFIG_EXCEL, true);
  EXPECT_EQ(asked_, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/ExcelMarkPara.dat"));
}
