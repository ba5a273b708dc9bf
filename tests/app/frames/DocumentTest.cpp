// Layout windows on the real document: new layouts, opening project files
// through the frame, saving through the document, and painting what was read.
// Also the file choosers: where they open and which files they show.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QImage>
#include <QMdiArea>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

#include "app/core/CommandIds.h"
#include "app/core/StatusTexts.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/QtFileDialog.h"
#include "values/ShellValues.h"
#include "app/views/CVendrikView.h"
#include "document/doc/CVendrikDoc.h"
#include "document/mrk/MrkFile.h"
#include "document/objects/CObjElement.h"
#include "document/objects/CObjPolyLine.h"
#include "document/path/CPathData.h"
#include "document/path/CStrokeGroup.h"
#include "document/params/CDrawProperity.h"
#include "text/objects/CObjTextRuler.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Cp936.h"
#include "platform/FileDialog.h"
#include "platform/PictureLoader.h"
#include "platform/InstallDir.h"
#include "platform/WholeCopy.h"
#include "platform_qt/QtPictureDecoder.h"
#include "tests/app/frames/FramesFixture.h"
#include "tests/app/frames/LayoutWindowFixture.h"
#include "tests/document/hatch/CombOutline.h"

namespace {

CChildFrame* ActiveChild(CVendrikApp& app) { return app.MainFrame()->ActiveChildFrame(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool IsParameterRecord(const CObjElement* e) {
  return e != nullptr && e->type == OBJ_PROPERITY && e->GetObjectAs<CDrawProperity>() != nullptr;
}

}  // namespace

TEST_F(FramesTest, NewLayoutHoldsOnlyItsParameterRecordAndOffersNoSave) {
  ASSERT_TRUE(Start());
  CChildFrame* child = ActiveChild(*app_);
  ASSERT_NE(child, nullptr);
  CVendrikDoc* doc = child->Document();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(child->LayoutView()->GetDocument(), doc);
  ASSERT_EQ(doc->Objects().GetSize(), 1);
  EXPECT_TRUE(IsParameterRecord(doc->Objects()[0]));
  EXPECT_EQ(doc->Objects()[0]->name, "");
  // The defaults of a fresh install: the standard work area.
  EXPECT_DOUBLE_EQ(doc->Objects()[0]->GetObjectAs<CDrawProperity>()->GetRangeX(), 120.0);

  // Nothing to save or export without a drawing object.
  for (int id : {57603, 57604, 32743}) EXPECT_FALSE(app_->OnCmdMsg(id, false)) << id;
  app_->MainFrame()->UpdateCommandUI();
  EXPECT_FALSE(app_->MainFrame()->Action(57603)->isEnabled());
  // File New starts the active layout afresh, without asking: nothing changed.
  EXPECT_TRUE(app_->OnCmdMsg(57600, true));
  ASSERT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(ActiveChild(*app_)->Document(), doc);
  EXPECT_EQ(doc->Objects().GetSize(), 1);
  EXPECT_EQ(doc->GetTitle(), "NoneName");
  EXPECT_TRUE(IsParameterRecord(doc->Objects()[0]));
}

TEST_F(FramesTest, NewLayoutsTakeOverTheMachineSettingsWithTheirCorrections) {
  // A fresh install: the record's own defaults (transmission constant 30,
  // motor diameter 10), the same as once its file exists.
  ASSERT_TRUE(Start());
  const auto* fresh = ActiveChild(*app_)->Document()->Objects()[0]->GetObjectAs<CDrawProperity>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_DOUBLE_EQ(fresh->GetTransmissionConstant(), 30.0);
  EXPECT_DOUBLE_EQ(fresh->GetMotorDiameter(), 10.0);
  Stop();

  MachineSetRecord stored = DefaultMachineSetRecord();
  stored.rangeX = 5000;
  stored.rangeY = 2;
  stored.transmissionConstant = 900;
  std::ofstream(folder_ + "/MachineSet.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(&stored), sizeof stored);
  ASSERT_TRUE(Start());
  const auto* record = ActiveChild(*app_)->Document()->Objects()[0]->GetObjectAs<CDrawProperity>();
  EXPECT_DOUBLE_EQ(record->GetRangeX(), 3000.0);
  EXPECT_DOUBLE_EQ(record->GetRangeY(), 10.0);
  EXPECT_DOUBLE_EQ(record->GetTransmissionConstant(), 48.0);
  // The corrections reach the program-wide record, which the work area is drawn from.
  EXPECT_DOUBLE_EQ(ActiveChild(*app_)->LayoutView()->WorkAreaWidthMm(), 3000.0);
  EXPECT_DOUBLE_EQ(ActiveChild(*app_)->LayoutView()->WorkAreaHeightMm(), 10.0);
}

TEST_F(FramesTest, ProjectOpenedThroughTheFrameIsReadIntoItsDocumentAndSavesBackTheSame) {
  const std::string path = CopyLayoutFixture("layout.mrk");
  ASSERT_TRUE(Start({QString::fromStdString(path)}));
  // Read under the same machine settings (the record takes some values over).
  CObjPtrArray expected;
  ASSERT_EQ(ReadMrkFile(path, expected), 1);
  ASSERT_GT(expected.GetSize(), 2);
  CChildFrame* child = ActiveChild(*app_);
  ASSERT_NE(child, nullptr);
  CVendrikDoc* doc = child->Document();
  // Read on the load request, after the initial update's parameter record.
  ASSERT_EQ(doc->Objects().GetSize(), expected.GetSize());
  EXPECT_TRUE(IsParameterRecord(doc->Objects()[0]));
  EXPECT_EQ(FormatMrkFile(doc->Objects(), path), FormatMrkFile(expected, path));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetSavedState(), 0);
  EXPECT_EQ(child->windowTitle().toStdString(), path);
  // The file's continuous count (2), none of it done yet.
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT).toStdString(), "0/2\xE6\xAC\xA1");
  EXPECT_TRUE(prompt_->Texts().empty());

  // Save As goes through the document and its dialog.
  auto dialog = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(dialog);
  const std::string copy = folder_ + "/copy.mrk";
  dialog->QueuePath(copy);
  EXPECT_TRUE(app_->OnCmdMsg(57604, true));
  ASSERT_EQ(dialog->Requests().size(), 1u);
  EXPECT_EQ(dialog->Requests()[0].defaultExt, "*.mrk");
  EXPECT_EQ(doc->GetPathName(), copy);
  EXPECT_EQ(child->windowTitle().toStdString(), copy);
  CObjPtrArray reread;
  ASSERT_EQ(ReadMrkFile(copy, reread), 1);
  EXPECT_EQ(FormatMrkFile(reread, copy), FormatMrkFile(doc->Objects(), copy));

  // Save writes the named file again without asking.
  std::filesystem::remove(copy);
  EXPECT_TRUE(app_->OnCmdMsg(57603, true));
  EXPECT_EQ(dialog->Requests().size(), 1u);
  EXPECT_EQ(ReadAll(copy), FormatMrkFile(doc->Objects(), copy));
  platform::SetFileDialog(std::make_shared<platform::ScriptedFileDialog>());
}

TEST_F(FramesTest, RefusedProjectLeavesAnUnnamedLayoutWithItsParameterRecord) {
  const std::string path = folder_ + "/broken.mrk";
  std::ofstream(path) << "not a project\n";
  ASSERT_TRUE(Start({QString::fromStdString(path)}));
  CVendrikDoc* doc = ActiveChild(*app_)->Document();
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kMrkNotProjectText});
  ASSERT_EQ(doc->Objects().GetSize(), 1);
  EXPECT_TRUE(IsParameterRecord(doc->Objects()[0]));
  EXPECT_EQ(doc->GetPathName(), "");  // a later Save asks for a name
}

TEST_F(FramesTest, OpenCommandReadsAProjectIntoTheActiveLayout) {
  const std::string path = CopyLayoutFixture("asked.mrk");
  auto dialog = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(dialog);
  ASSERT_TRUE(Start());
  dialog->QueueCancel();
  EXPECT_TRUE(app_->OnCmdMsg(57601, true));
  const std::string title = ActiveChild(*app_)->Document()->GetTitle();
  // A file that is not a project changes nothing.
  const std::string notes = std::filesystem::path(path).parent_path().string() + "/notes.mrk";
  std::ofstream(notes, std::ios::binary) << "not a project\r\n";
  dialog->QueuePath(notes);
  EXPECT_TRUE(app_->OnCmdMsg(57601, true));
  EXPECT_EQ(ActiveChild(*app_)->Document()->GetTitle(), title);
  EXPECT_EQ(ActiveChild(*app_)->Document()->Objects().GetSize(), 1);
  dialog->QueuePath(path);
  EXPECT_TRUE(app_->OnCmdMsg(57601, true));
  PumpQt();
  ASSERT_EQ(dialog->Requests().size(), 3u);
  EXPECT_FALSE(dialog->Requests()[0].save);
  EXPECT_EQ(dialog->Requests()[0].filter, kMrkFilter);
  ASSERT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(ActiveChild(*app_)->Document()->GetPathName(), path);
  EXPECT_GT(ActiveChild(*app_)->Document()->Objects().GetSize(), 1);
  platform::SetFileDialog(std::make_shared<platform::ScriptedFileDialog>());
}

// A 53 KB project of one comb, 200 teeth filled at 0.03 mm, once made 1.3
// million fill strokes while it opened. Its fill is left out, and the
// operator is told which object lost it.
TEST_F(FramesTest, OpeningAProjectWhoseFillIsTooBigToMarkTellsTheOperator) {
  CObjPtrArray written;
  CPointList outline = CombOutline(200);
  auto comb = std::make_unique<CObjElement>(
      CObjCreateRecord{"comb", OBJ_POLYLINE, new CObjPolyLine(outline, 1, 0), static_cast<int>(sizeof(CObjPolyLine)), {}});
  comb->SetFillOn(1);
  comb->fillSpacing = 0.03f;
  written.Add(std::move(comb));
  const std::string path = folder_ + "/comb.mrk";
  ASSERT_EQ(WriteMrkFile(path, written), 1);
  auto dialog = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(dialog);
  ASSERT_TRUE(Start());
  dialog->QueuePath(path);
  EXPECT_TRUE(app_->OnCmdMsg(57601, true));
  PumpQt();
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{"The fill of \"comb\" needs more strokes than can be marked and "
                                                       "is left out: choose a wider fill spacing."});
  const CObjPtrArray& objects = ActiveChild(*app_)->Document()->Objects();
  ASSERT_EQ(objects.GetSize(), 2);
  const CPathData* combPath = objects[1]->GetPath();
  ASSERT_NE(combPath, nullptr);
  ASSERT_GT(combPath->GetGroupCount(), 0);
  EXPECT_EQ(combPath->GetGroupAt(0)->GetFillList().GetSize(), 0);
  EXPECT_GT(combPath->GetGroupAt(0)->GetCount(), 0) << "the outline itself stays";
  platform::SetFileDialog(std::make_shared<platform::ScriptedFileDialog>());
}

// Six rulers of 99000 ticks each, then a square filled with 20000 strokes:
// five rulers take what all objects of a project may hold together, so the
// sixth is left without its ticks and the square without its strokes (its
// corners stay, to be saved and filled again when it is changed). The
// operator is told which.
TEST_F(FramesTest, OpeningAProjectThatNeedsMoreThanAProjectMayHoldLeavesTheRestEmpty) {
  auto dialog = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(dialog);
  ASSERT_TRUE(Start());  // the ruler's class is the program's
  CObjPtrArray written;
  for (int i = 1; i <= 6; ++i) {
    auto* ruler = new CObjTextRuler(CDoublePoint(0, 0));
    ruler->Ruler().units = 99000;
    ruler->Ruler().textMode = 0;
    ruler->Ruler().lineW = 0.01f;
    written.Add(std::make_unique<CObjElement>(CObjCreateRecord{"ruler-" + std::to_string(i), OBJ_RULER, ruler,
                                                               static_cast<int>(sizeof(CObjTextRuler)), {}}));
  }
  CPointList outline;
  for (auto [x, y] : {std::pair{0, 0}, {600, 0}, {600, 600}, {0, 600}, {0, 0}})
    outline.Add(CDoublePoint(x, y, outline.GetSize() == 0 ? 0 : PT_JOINED));
  auto square = std::make_unique<CObjElement>(
      CObjCreateRecord{"square", OBJ_POLYLINE, new CObjPolyLine(outline, 1, 0), sizeof(CObjPolyLine), {}});
  square->SetFillOn(1);
  square->fillSpacing = 0.03f;
  const int corners = square->GetPath()->points.GetSize();
  written.Add(std::move(square));
  const std::string path = folder_ + "/rulers.mrk";
  ASSERT_EQ(WriteMrkFile(path, written), 1);
  dialog->QueuePath(path);
  EXPECT_TRUE(app_->OnCmdMsg(57601, true));
  PumpQt();
  EXPECT_EQ(prompt_->Texts(),
            std::vector<std::string>{"The project needs more strokes or picture memory than can be held together; "
                                     "these objects are left empty: \"ruler-6\", \"square\"."});
  const CObjPtrArray& objects = ActiveChild(*app_)->Document()->Objects();
  ASSERT_EQ(objects.GetSize(), 8);
  for (int i = 1; i <= 5; ++i) EXPECT_GT(objects[i]->GetPath()->points.GetSize(), 198000) << i;
  EXPECT_EQ(objects[6]->GetPath()->points.GetSize(), 0);
  EXPECT_EQ(objects[6]->GetPath()->GetGroupCount(), 0) << "nothing drawn or marked";
  EXPECT_EQ(objects[7]->GetPath()->GetGroupCount(), 0);
  EXPECT_EQ(objects[7]->GetPath()->points.GetSize(), corners) << "the square's corners stay";
  platform::SetFileDialog(std::make_shared<platform::ScriptedFileDialog>());
}

TEST_F(FramesTest, LayoutViewPaintsTheObjectsItRead) {
  ASSERT_TRUE(Start());
  CVendrikView* view = ActiveChild(*app_)->LayoutView();
  view->resize(800, 600);
  const QImage empty = view->grab().toImage();
  ASSERT_TRUE(view->OnLoadMrkFile(CopyLayoutFixture("painted.mrk")));
  const QImage painted = view->grab().toImage();
  ASSERT_EQ(painted.size(), empty.size());
  // The fixture's line is red (colour 255).
  int red = 0;
  for (int y = 0; y < painted.height(); ++y) {
    for (int x = 0; x < painted.width(); ++x) {
      const QRgb c = painted.pixel(x, y);
      if (c != empty.pixel(x, y) && qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) ++red;
    }
  }
  EXPECT_GT(red, 10);
}

// Each kind of file's dialog opens in the folder its last file was chosen
// in (Open and Save As share theirs), kept from one run to the next; before
// that, and once that folder is gone, in the data folder's "Projects" when
// there is one, else in the home folder.
TEST_F(FramesTest, FileDialogsOpenWhereTheirKindOfFileWasLastChosen) {
  constexpr int kImportFile = 32782;
  auto dialog = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(dialog);
  auto command = [this](int id) {
    CMainFrame* frame = app_->MainFrame();
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(id)->isEnabled()) << id;
    frame->Action(id)->trigger();
    PumpQt();
  };
  auto lastFolder = [&dialog] { return dialog->Requests().back().folder; };
  ASSERT_TRUE(Start());
  command(cmd::ID_FILE_OPEN);
  const char* home = std::getenv("HOME");
  EXPECT_EQ(lastFolder(), home != nullptr ? home : "");

  const std::string projects = folder_ + "/Projects";
  const std::string work = folder_ + "/work";
  const std::string saved = folder_ + "/saved";
  for (const std::string& f : {projects, work, saved}) std::filesystem::create_directories(f);
  const std::string project = work + "/asked.mrk";
  std::filesystem::rename(CopyLayoutFixture("asked.mrk"), project);
  dialog->QueuePath(project);
  command(cmd::ID_FILE_OPEN);
  EXPECT_EQ(lastFolder(), projects);
  ASSERT_EQ(ActiveChild(*app_)->Document()->GetPathName(), project);
  command(kImportFile);
  EXPECT_EQ(lastFolder(), projects) << "a drawing is another kind of file";
  dialog->QueuePath(saved + "/copy.mrk");
  command(cmd::ID_FILE_SAVE_AS);
  EXPECT_EQ(lastFolder(), work);

  Stop();
  ASSERT_TRUE(Start());
  command(cmd::ID_FILE_OPEN);
  EXPECT_EQ(lastFolder(), saved);
  std::filesystem::remove_all(saved);
  command(cmd::ID_FILE_OPEN);
  EXPECT_EQ(lastFolder(), projects);
  platform::SetFileDialog(std::make_shared<platform::ScriptedFileDialog>());
}

TEST(QtFileDialogFilters, PairsBecomeQtNameFilters) {
  EXPECT_EQ(ToQtNameFilters("\xE6\xA0\x87\xE8\xAE\xB0\xE9\xA1\xB9\xE7\x9B\xAE\xE6\x96\x87\xE4\xBB\xB6 (*.mrk)|*.mrk||"),
            QStringList{QString::fromUtf8("标记项目文件 (*.mrk)")});
  EXPECT_EQ(ToQtNameFilters("Pictures|*.bmp;*.jpg|All (*)|*||"),
            (QStringList{"Pictures (*.bmp *.jpg)", "All (*)"}));
  // Qt splits a label's patterns at blanks only.
  EXPECT_EQ(ToQtNameFilters("Excel (*.xls;*.xlsx)|*.xls;*.xlsx|Bmp file|*.bmp; *.dib||"),
            (QStringList{"Excel (*.xls *.xlsx)", "Bmp file (*.bmp *.dib)"}));
  EXPECT_TRUE(ToQtNameFilters("").isEmpty());
}

namespace {

// The entries of a chooser's filter that show the file in Qt's dialog,
// which takes an entry's patterns from its parentheses, split at blanks.
QStringList EntriesShowing(const platform::FileDialogRequest& request, const std::string& file) {
  static const QRegularExpression kPatterns("^(.*)\\(([^()]*)\\)$");
  QStringList entries;
  for (const QString& entry : ToQtNameFilters(request.filter)) {
    const QStringList patterns = kPatterns.match(entry).captured(2).split(' ', Qt::SkipEmptyParts);
    if (QDir::match(patterns, QString::fromStdString(file))) entries << entry;
  }
  return entries;
}

}  // namespace

// The picture and spreadsheet choosers show every file their readers take:
// the pictures' first entry every format of the picture reader (PNG with an
// entry of its own), the spreadsheet link's the binary and the XML workbooks.
TEST_F(LayoutWindowTest, FileChoosersShowEveryFormatTheirReadersTake) {
  constexpr int kImportPicture = 32857;
  auto files = std::make_shared<platform::ScriptedFileDialog>();
  platform::SetFileDialog(files);
  platform_qt::InstallQtPictureDecoder();
  StartWithNewLayout();
  Command(kImportPicture);
  ASSERT_EQ(files->Requests().size(), 1u);
  const platform::FileDialogRequest pictures = files->Requests().back();
  const QString allPictures = ToQtNameFilters(pictures.filter).value(0);
  std::vector<std::string> read = {"pcx", "dib", "jpe"};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) read.push_back(format.toStdString());
  for (const std::string& suffix : read) {
    const QStringList entries = EntriesShowing(pictures, "picture." + suffix);
    EXPECT_TRUE(entries.contains(allPictures)) << suffix;
  }
  EXPECT_TRUE(EntriesShowing(pictures, "picture.png").contains(QString::fromUtf8("PNG文件 (*.png)")));
  for (const char* kind : {"picture.bmp", "picture.dib", "picture.jpeg", "picture.tiff"})
    EXPECT_EQ(EntriesShowing(pictures, kind).size(), 3) << kind << ": the first, its own and all files";

  AnswerNextDialog([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("button1047"), Qt::LeftButton);
  });
  Command(cmd::ID_CONFIG_EXCEL);
  EXPECT_EQ(DialogsAnswered(), 1);
  ASSERT_EQ(files->Requests().size(), 2u);
  for (const char* book : {"rows.xls", "rows.xlsx", "rows.xlsm"})
    EXPECT_FALSE(EntriesShowing(files->Requests().back(), book).isEmpty()) << book;
  EXPECT_TRUE(prompt_->Texts().empty());
  platform::SetPictureDecoder(nullptr);
  platform::SetFileDialog(nullptr);
}

// A new layout of three objects, saved by File > Save under a name.
class SavedLayoutTest : public ScriptedFilesLayoutTest {
 protected:
  std::string StartSaved(const std::string& name) {
    StartWithNewLayout();
    DrawThree();
    const std::string path = folder_ + "/" + name;
    files_->QueuePath(path);
    Command(cmd::ID_FILE_SAVE);
    return path;
  }
};

// A save cut off (a power cut, kill -9) left its half-written temporary
// beside the project. The project's next File > Save takes it away, as no
// save holds it any more; what is not that project's own temporary stays.
TEST_F(SavedLayoutTest, SaveTakesAwayTheTemporaryASaveCutOffLeft) {
  const std::string project = StartSaved("cut-off.mrk");
  ASSERT_FALSE(Doc().IsModified());
  const std::string saved = ReadAll(project);
  const std::string left = project + ".tmpQ7xK2p";
  const std::string others[] = {folder_ + "/other.mrk.tmpQ7xK2p", project + ".tmpQ7xK2", project + ".bak"};
  for (const std::string& path : {left, others[0], others[1], others[2]}) {
    std::ofstream(path, std::ios::binary) << saved.substr(0, saved.size() / 2);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-5, 20), Px(5, 20));
  Command(cmd::ID_FILE_SAVE);
  ASSERT_FALSE(Doc().IsModified());
  EXPECT_EQ(ReadAll(project), FormatMrkFile(Doc().Objects(), project));
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::string& path : others) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(files_->Requests().size(), 1u) << "the second save asks for no name";
}

// A project of another operator and group, also linked under a second name:
// File > Save writes the new layout under both names and leaves the file
// its owner's, group's and mode.
TEST_F(SavedLayoutTest, SaveKeepsTheProjectsOwnerGroupModeAndLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the project to another user needs root";
  const std::string project = StartSaved("shared.mrk");
  const std::string link = folder_ + "/linked.mrk";
  ASSERT_EQ(::chown(project.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(project.c_str(), 0664), 0);
  ASSERT_EQ(::link(project.c_str(), link.c_str()), 0);

  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-5, 20), Px(5, 20));
  Command(cmd::ID_FILE_SAVE);
  ASSERT_FALSE(Doc().IsModified());
  EXPECT_TRUE(prompt_->Texts().empty());
  struct stat st {};
  ASSERT_EQ(::stat(project.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_nlink, 2u);
  for (const std::string& path : {project, link}) EXPECT_EQ(ReadAll(path), FormatMrkFile(Doc().Objects(), project));
  // No whole copy can be kept first (the folder is open to the group): the file stays, the operator learns why.
  const std::string data = platform::DefaultDataFolder();
  ::setenv("VENDRIK_DATA_DIR", (folder_ + "/data").c_str(), 1);
  const std::string recovery = platform::WholeCopy::RecoveryFolder();
  ASSERT_TRUE(std::filesystem::create_directories(recovery + "s"));
  ASSERT_EQ(::chmod(folder_.c_str(), 0775), 0);
  const std::string saved = ReadAll(project);
  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-5, 30), Px(5, 30));
  for (const std::string why : {"it is a link", "it belongs to another user"}) {
    std::filesystem::remove(recovery);
    if (why == "it is a link") std::filesystem::create_directory_symlink(recovery + "s", recovery);
    else ASSERT_TRUE(std::filesystem::create_directory(recovery) && ::chown(recovery.c_str(), 65534, 65534) == 0);
    prompt_->Clear();
    Command(cmd::ID_FILE_SAVE);
    EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{std::string(kSaveErrorText) + "\n" + project +
                                                         ": no whole copy of it could be kept in \"" + recovery +
                                                         "\" before it is rewritten (" + why + ")"});
    EXPECT_EQ(ReadAll(project), saved);
  }
  ::setenv("VENDRIK_DATA_DIR", data.c_str(), 1);
}

// A save of a linked project (a second name: "<project>.also") killed
// half-way through the rewrite, in a child; returns the question every open
// of the torn file, by the name `asked`, asks about the whole copy kept.
static std::string CutOff(const std::string& project, const std::string& asked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the saving child starts afresh, without our threads
  EXPECT_EQ(::link(project.c_str(), (project + ".also").c_str()), 0);
  CObjPtrArray objects;
  EXPECT_EQ(ReadMrkFile(project, objects), 1);
  objects[1]->name = "renamed";
  const std::string fresh = FormatMrkFile(objects, project);
  platform::AtomicFileWriter writer(project);
  writer.SetStageObserver([](auto stage) {
    if (stage == platform::AtomicFileWriter::Stage::HalfRewritten) ::raise(SIGKILL);
  });
  EXPECT_EXIT(writer.Write(fresh.data(), fresh.size()), ::testing::KilledBySignal(SIGKILL), "");
  const auto copies = platform::WholeCopy::Find(project);
  EXPECT_EQ(copies.size(), 1u);
  return "A save of \"" + asked + "\" did not finish, so that file may be damaged; a whole copy of what the " +
         "save was writing is kept as \"" + (copies.empty() ? "" : copies.front().Location()) +
         "\".\n\nOpen the copy? Yes opens the copy (the project file changes only when you save), No opens the "
         "project file as it is and deletes the copy, Cancel opens neither.";
}

// Cancel opens nothing; Yes opens the copy as a change not yet saved, and
// once File > Save has stored the project the copy goes.
TEST_F(ScriptedFilesLayoutTest, TakenCopyOfACutOffSaveOpensAsAChangeAndGoesOnceSaved) {
  const std::string project = CopyLayoutFixture("taken.mrk");
  const std::string question = CutOff(project, project);
  const std::string torn = ReadAll(project);
  for (const int answer : {IDCANCEL, IDYES}) prompt_->QueueAnswer(answer);
  StartWithNewLayout({QString::fromStdString(project)});
  EXPECT_EQ(Count(), 1) << "the project was not read";
  files_->QueuePath(project);
  Command(cmd::ID_FILE_OPEN);
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>(2, question));
  EXPECT_EQ(Named("renamed") != nullptr && Doc().IsModified(), true);
  EXPECT_EQ(ReadAll(project), torn) << "the file changes only when saved";
  // Mended and saved by a rename, the file holds more than the copy.
  ASSERT_EQ(::unlink((project + ".also").c_str()), 0);
  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-5, 20), Px(5, 20));
  Command(cmd::ID_FILE_SAVE);
  EXPECT_EQ(ReadAll(project), FormatMrkFile(Doc().Objects(), project));
  EXPECT_TRUE(platform::WholeCopy::Find(project).empty());
}

// No opens the file as it is (renamed since the save was cut off), and the
// copy goes; not while the file is past reading.
TEST_F(ScriptedFilesLayoutTest, DeclinedCopyOfACutOffSaveGoesAndTheFileOpensAsItIs) {
  const std::string project = CopyLayoutFixture("declined.mrk");
  const std::string renamed = folder_ + "/renamed.mrk";
  const std::string question = CutOff(project, renamed);
  ASSERT_EQ(::unlink((project + ".also").c_str()), 0);
  ASSERT_EQ(::rename(project.c_str(), renamed.c_str()), 0);
  const std::string torn = ReadAll(renamed);
  std::fstream(renamed, std::ios::binary | std::ios::in | std::ios::out) << "?";
  prompt_->QueueAnswer(IDNO);
  StartWithNewLayout({QString::fromStdString(renamed)});
  std::fstream(renamed, std::ios::binary | std::ios::in | std::ios::out) << torn.front();
  prompt_->QueueAnswer(IDNO);
  files_->QueuePath(renamed);
  Command(cmd::ID_FILE_OPEN);
  EXPECT_EQ(prompt_->Texts(), (std::vector<std::string>{question, kMrkNotProjectText, question}));
  EXPECT_EQ(Doc().GetPathName() == renamed && !Doc().IsModified(), true);
  EXPECT_TRUE(platform::WholeCopy::Find(renamed).empty());
}

// Save As onto a FIFO or a device node is refused with the save error that
// names the file and what it is; the node stays as it was.
TEST_F(SavedLayoutTest, SaveAsOverAFifoOrADeviceIsRefused) {
  StartSaved("layout.mrk");
  const std::string fifo = folder_ + "/pipe.mrk";
  const std::string device = folder_ + "/null.mrk";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::vector<std::pair<std::string, std::string>> targets = {{fifo, "a FIFO"}};
  // Port boards need root, so Save As onto a device is open to the operator.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) targets.emplace_back(device, "a character device");
  for (const auto& [target, kind] : targets) {
    struct stat before {}, after {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    prompt_->Clear();
    files_->QueuePath(target);
    Command(cmd::ID_FILE_SAVE_AS);
    EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{std::string(kSaveErrorText) + "\n" + target + ": it is " +
                                                         kind + ", not a regular file"});
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(std::pair(after.st_ino, after.st_mode), std::pair(before.st_ino, before.st_mode));
  }
  // Opened with a whole copy made for it, the FIFO holds nothing up.
  const platform::UniqueFd fd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  const platform::UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY));
  platform::WholeCopy::Of of;
  ASSERT_TRUE(platform::WrittenFilePath(fifo, of.path) && of.Identify(fd.get()));
  ASSERT_TRUE(platform::WholeCopy().Keep(of, folder.get(), ReadAll(folder_ + "/layout.mrk")));
  prompt_->Clear();
  files_->QueuePath(fifo);
  Command(cmd::ID_FILE_OPEN);
  EXPECT_TRUE(prompt_->Texts().empty());
}

// A made-up or damaged project whose object name runs past what a name line
// holds opens with the name cut where a save cuts it, on a whole character:
// the list shows what File > Save then writes.
TEST_F(SavedLayoutTest, NameTooLongForTheFileShowsAsItIsSaved) {
  const std::string made = StartSaved("made.mrk");
  // 300 bytes whose second double-byte character would end past byte 254.
  const std::string longName = "\xd6\xd0" + std::string(251, 'A') + "\xd6\xd0" + std::string(45, 'B');
  const std::string cut = longName.substr(0, 253);
  std::string text = ReadAll(made);
  const std::size_t at = text.find("\r\nline-1\r\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 2, 6, longName);
  const std::string project = folder_ + "/long-name.mrk";
  std::ofstream(project, std::ios::binary) << text;

  files_->QueuePath(project);
  Command(cmd::ID_FILE_OPEN);
  ASSERT_EQ(Doc().GetPathName(), project);
  CObjElement* named = Named(cut);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(RowText(RowOf(named)), platform::Cp936ToUtf8(cut));
  Command(cmd::ID_FILE_SAVE);
  EXPECT_NE(ReadAll(project).find("\r\n" + cut + "\r\n"), std::string::npos);
  CObjPtrArray reread;
  ASSERT_EQ(ReadMrkFile(project, reread), 1);
  ASSERT_EQ(reread.GetSize(), Count());
  for (int i = 0; i < Count(); ++i) EXPECT_EQ(reread.GetAt(i)->name, Doc().Objects().GetAt(i)->name) << i;
}
