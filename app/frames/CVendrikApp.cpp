#include "app/frames/CVendrikApp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "app/core/CProcessKiller.h"
#include "app/core/CommandIds.h"
#include "app/core/MrkAssociation.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/frames/FrameProfile.h"
#include "app/frames/DocStrings.h"
#include "app/single/RunningCopy.h"
#include "marking/controller/CMarkControlWnd.h"
#include "app/views/CVendrikView.h"
#include "values/ShellValues.h"
#include "libs/vendrikdll/CVendrikDll.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "document/mrk/MrkFile.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/InstallDir.h"
#include "platform/Prompt.h"
#include "platform_qt/UiThreadPost.h"
#include "text/objects/ObjectClasses.h"

namespace {

CVendrikApp* g_app = nullptr;

// The port board library's object, kept for the whole run; its destruction
// at exit closes bridge device 0.
CVendrikDll g_vendrikDll;

// The About box (dialog 100): title, version and OK.
void ShowAboutDialog(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle("About Vendrik");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QString::fromUtf8(kMainTitle130), &dialog));
  layout->addWidget(new QLabel(QString("Version %1").arg(QApplication::applicationVersion()), &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.exec();
}

// A file that is gone, or that the project reader refuses (it says why),
// gets no window and no recent entry.
bool ReaderTakes(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  CObjPtrArray probe;
  return ReadMrkFile(path, probe) != 0;
}

}  // namespace

CVendrikApp::CVendrikApp(AppEnvironment environment)
    : env_(std::move(environment)), self_(std::make_shared<CVendrikApp*>(this)) {
  g_app = this;
  commands_.On(cmd::ID_APP_ABOUT, [this] { OnAppAbout(); });
  commands_.On(cmd::ID_FILE_NEW, [this] { OnFileNew(); });
  commands_.On(cmd::ID_NEW_LAYOUT, [this] { OnFileNew(); });
  commands_.On(cmd::ID_FILE_OPEN, [this] { OnFileOpen(); });
  commands_.On(cmd::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
  for (int i = 0; i <= cmd::ID_FILE_MRU_FILE4 - cmd::ID_FILE_MRU_FILE1; ++i) {
    commands_.On(cmd::ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); });
  }
}

CVendrikApp::~CVendrikApp() {
  self_.reset();  // requests still on their way to the window find nobody
  // Later starts, waiting or still to come, run in this copy's place once
  // it is gone; the lock goes last.
  if (runningCopy_) runningCopy_->BeginQuitting();
  heartbeat_.reset();
  shellOpenTimer_.reset();
  mainFrame_.reset();
  runningCopy_.reset();
  if (g_app == this) g_app = nullptr;
}

CVendrikApp* CVendrikApp::Instance() { return g_app; }

QPrinter& CVendrikApp::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void CVendrikApp::OnFilePrintSetup() {
  // The dialog changes the printer only when the operator confirms it.
  QPageSetupDialog dialog(&Printer(), mainFrame_.get());
  dialog.setWindowTitle("Print setup");
  dialog.exec();
}

ScreenMetrics CVendrikApp::PrimaryScreen() const {
  ScreenMetrics m;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->geometry();
    const QSizeF size = screen->physicalSize();
    m.horzRes = geometry.width();
    m.vertRes = geometry.height();
    m.horzSizeMm = size.width();
    m.vertSizeMm = size.height();
  }
  return m;
}

bool CVendrikApp::InitInstance(const QStringList& arguments) {
  // 1. One running copy: a copy that runs takes this start's project.
  if (!ClaimRunningCopy(arguments)) return false;

  // 2.-5. Port access, port base, installation folder, counter.
  const auto board = env_.portBoard ? (*env_.portBoard)() : ConfiguredPortBoard();
  if (!OpenPortAccess(board)) return false;
  ReadPortBase();
  ReadInstallFolder();
  if (!CalibrateCounter()) return false;

  // 7. Millimetres to screen pixels.
  SetScreenScale(env_.screen ? *env_.screen : PrimaryScreen());

  // 8. The frame's profile with its recent-file list.
  LoadStdProfileSettings();

  // 9.-10. Templates and the main frame.
  RegisterObjectClasses();
  mainFrame_ = std::make_unique<CMainFrame>(this);
  layoutTemplate_.SetMainFrame(mainFrame_.get());
  if (!mainFrame_->LoadFrame()) {
    mainFrame_.reset();
    return false;
  }

  // 12.-13. before 11: title and maximised window come before a layout
  // opens, whose first update may read the spreadsheet for up to a minute:
  // the operator sees the program, the wait cursor and the status text.
  mainFrame_->UpdateFrameTitle();
  if (env_.show) mainFrame_->ActivateFrame();
  // 11. Command line.
  if (!ProcessShellCommand(arguments)) {
    mainFrame_.reset();
    return false;
  }

  // 14. The ".mrk" association, once.
  MrkAssociation association(env_.runner ? env_.runner : CommandRunner(RunCommand),
                             env_.ownExePath.empty() ? OwnExecutablePath() : env_.ownExePath, g_installDir);
  association.RegisterOnce();
  started_ = true;
  return true;
}

namespace {

// How often the window thread tells the answering thread it handles events.
constexpr std::chrono::seconds kHeartbeatEvery{1};

// A later start: the running copy's window thread has handled no events for
// `seconds`. The start waits for it, unless the operator, warned, ends it.
bool AskToEndBusyCopy(int seconds, bool withProject) {
  const std::string told = "The running Vendrik has not responded for " + std::to_string(seconds) + " s. " +
                           (withProject ? "It opens the project when it responds." : "It comes to the front when it responds.") +
                           "\n\nEnd that Vendrik instead?";
  if (platform::MessageBox(told, "Vendrik", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  return platform::MessageBox("The unsaved work of the running Vendrik will be lost. End it now?", "Vendrik",
                              MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The project named to the start, as an absolute path (the copy that runs
// has a working folder of its own); empty without one.
std::string ShellProjectArgument(const QStringList& arguments) {
  for (const QString& arg : arguments) {
    if (arg.startsWith('-')) continue;  // options of the toolkit
    return QFileInfo(arg).absoluteFilePath().toStdString();
  }
  return {};
}

}  // namespace

bool CVendrikApp::ClaimRunningCopy(const QStringList& arguments) {
  RunningCopyOptions options;
  options.folder = env_.runtimeFolder.empty() ? platform::DefaultRuntimeFolder() : env_.runtimeFolder;
  if (env_.answerWithin.count() > 0) options.answerWithin = env_.answerWithin;
  options.ownExePath = env_.ownExePath;
  // Answered on the listener's thread; the window takes the request when it
  // is next free to handle events, and the start waits until it is done
  // with (or this copy goes, and the start runs in its place).
  options.onRequest = [self = std::weak_ptr<CVendrikApp*>(self_)](const StartRequest& request, std::uint64_t ticket) {
    platform_qt::PostToUiThread([self, request, ticket] {
      if (const std::shared_ptr<CVendrikApp*> app = self.lock()) (*app)->OnLaterStart(request, ticket);
    });
    return true;
  };
  const std::string project = ShellProjectArgument(arguments);
  options.endBusyCopy = [withProject = !project.empty()](int seconds) { return AskToEndBusyCopy(seconds, withProject); };
  runningCopy_ = std::make_unique<RunningCopy>(std::move(options));
  switch (runningCopy_->ClaimFor(StartRequest{project})) {
    case RunningCopy::Claim::HandedOver:
      handedOver_ = true;
      runningCopy_.reset();
      return false;
    case RunningCopy::Claim::Blocked:
      platform::MessageBox(runningCopy_->Notice());
      runningCopy_.reset();
      return false;
    case RunningCopy::Claim::First:
      break;
  }
  shellOpenTimer_ = std::make_unique<QTimer>();
  shellOpenTimer_->setSingleShot(true);
  QObject::connect(shellOpenTimer_.get(), &QTimer::timeout, shellOpenTimer_.get(), [this] { RunShellOpens(); });
  if (QCoreApplication* qt = QCoreApplication::instance()) {
    // Once the program is quitting a later start waits for it to be gone.
    QObject::connect(qt, &QCoreApplication::aboutToQuit, shellOpenTimer_.get(), [this] {
      if (runningCopy_) runningCopy_->BeginQuitting();
    });
  }
  heartbeat_ = std::make_unique<QTimer>();
  QObject::connect(heartbeat_.get(), &QTimer::timeout, heartbeat_.get(), [this] { runningCopy_->Beat(); });
  heartbeat_->start(kHeartbeatEvery);
  return true;
}

void CVendrikApp::OnLaterStart(const StartRequest& request, std::uint64_t ticket) {
  RaiseMainWindow();
  if (request.path.empty()) {
    if (runningCopy_) runningCopy_->Done(ticket);  // it came to the front
    return;
  }
  shellTickets_.push_back(ticket);
  shellOpen_ = request.path;  // the one chosen last
  if (shellOpenTimer_) shellOpenTimer_->start(0);
}

void CVendrikApp::AnswerLaterStarts() {
  if (shellOpen_ || !runningCopy_) return;  // one is still to open
  for (const std::uint64_t ticket : shellTickets_) runningCopy_->Done(ticket);
  shellTickets_.clear();
}

std::size_t CVendrikApp::LaterStartsWaiting() const { return runningCopy_ ? runningCopy_->StartsWaiting() : 0; }

void CVendrikApp::RaiseMainWindow() {
  if (!mainFrame_ || !mainFrame_->isVisible()) return;
  if (mainFrame_->isMinimized()) mainFrame_->setWindowState(mainFrame_->windowState() & ~Qt::WindowMinimized);
  mainFrame_->raise();
  mainFrame_->activateWindow();
}

bool CVendrikApp::FreeToOpenFromShell() const {
  if (!started_ || !mainFrame_ || mainFrame_->IsClosing()) return false;
  if ((MarkStatusWord.load() & MSW_MARKING) != 0) return false;  // a job runs, or is ending
  if (mainFrame_->MarkControl() != nullptr && mainFrame_->MarkControl()->IsJobRunning()) return false;
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
  return !platform::InsidePumpedWait();  // e.g. the head moving to its origin
}

void CVendrikApp::RunShellOpens() {
  if (openingFromShell_ || !shellOpen_) return;  // one open at a time
  if (!FreeToOpenFromShell()) {
    shellOpenTimer_->start(kShellOpenRetry);
    return;
  }
  openingFromShell_ = true;
  OpenFromShell();
  openingFromShell_ = false;
  // One handed over after the question was answered opens next; once none
  // is left, their starts end.
  if (shellOpen_) shellOpenTimer_->start(0);
  AnswerLaterStarts();
}

namespace {

// A project handed over that cannot be opened is told once: the reader
// tells what is wrong with a file it refuses.
bool ShellProjectReadable(const std::string& path) {
  if (ReaderTakes(path)) return true;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) platform::MessageBox("Failed to open document.");
  return false;
}

}  // namespace

void CVendrikApp::TakeTypedValue() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !mainFrame_->isAncestorOf(focus)) return;
  focus->clearFocus();  // the field reports its value as it does when left
  // Each hop of the report (page, sheet, property view, layout view) is
  // delivered in a round of its own.
  for (int hop = 0; hop < 4; ++hop) QCoreApplication::sendPostedEvents();
}

void CVendrikApp::OpenFromShell() {
  TakeTypedValue();
  // The layout window the operator worked in last, also while the main
  // window is not the active one (the operator is at the file manager).
  QMdiArea* mdi = mainFrame_->MdiArea();
  QMdiSubWindow* current = mdi->currentSubWindow();
  if (current == nullptr) {
    const QList<QMdiSubWindow*> history = mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (!history.isEmpty()) current = history.last();
  }
  auto* child = dynamic_cast<CChildFrame*>(current);
  CVendrikView* view = child != nullptr ? child->LayoutView() : nullptr;
  std::string path = *shellOpen_;
  if (!ShellProjectReadable(path)) {
    if (shellOpen_ == path) shellOpen_.reset();
    return;
  }
  if (view != nullptr) {
    view->Model().EndConstruction();
    if (!view->Model().AskSaveChanges()) {
      shellOpen_.reset();  // the operator kept the layout
      return;
    }
    // Projects handed over while the operator was asked: the latest opens,
    // without a second question.
    if (*shellOpen_ != path) {
      path = *shellOpen_;
      if (!ShellProjectReadable(path)) {
        shellOpen_.reset();
        return;
      }
    }
    shellOpen_.reset();
    view->Model().OnLoadMrkFile(path);  // the view lists what it read
    return;
  }
  shellOpen_.reset();
  if (OpenDocumentFile(path) == nullptr) platform::MessageBox("Failed to open document.");
}

bool CVendrikApp::ProcessShellCommand(const QStringList& arguments) {
  for (const QString& arg : arguments) {
    if (arg.startsWith('-')) continue;  // options of the toolkit
    if (OpenDocumentFile(arg.toStdString()) == nullptr) {
      platform::MessageBox("Failed to open document.");
      return false;
    }
    return true;
  }
  return layoutTemplate_.OpenDocumentFile(std::string()) != nullptr;
}

CVendrikView* CVendrikApp::FindFirstLayoutView() const {
  for (CChildFrame* frame : layoutTemplate_.Frames()) {
    if (frame->LayoutView() != nullptr) return frame->LayoutView();
  }
  return nullptr;
}

void CVendrikApp::OnAppAbout() { ShowAboutDialog(mainFrame_.get()); }

void CVendrikApp::OnFileNew() { OpenDocumentFile(std::string()); }

CChildFrame* CVendrikApp::OpenDocumentFile(const std::string& path) {
  CChildFrame* frame = layoutTemplate_.OpenDocumentFile(path);
  if (frame != nullptr) AddRecentFile(path);
  return frame;
}

void CVendrikApp::AddRecentFile(const std::string& path) {
  if (path.empty() || (!recent_.Entries().empty() && recent_.Entries().front() == path)) return;
  recent_.Add(path);
  SaveRecentFiles();
}

void CVendrikApp::OnOpenRecentFile(int index) {
  if (index < 0 || index >= static_cast<int>(recent_.Entries().size())) return;
  const std::string path = recent_.Entries()[static_cast<std::size_t>(index)];
  if (!ReaderTakes(path)) {
    platform::MessageBox("Failed to open document.");
    recent_.Remove(index);
    SaveRecentFiles();
    return;
  }
  // Like File Open, the active layout reads it, once the operator was asked
  // about its changes; without a layout window it opens in a new one.
  CChildFrame* child = mainFrame_ != nullptr ? mainFrame_->ActiveChildFrame() : nullptr;
  if (child != nullptr && child->LayoutView() != nullptr) {
    child->LayoutView()->Model().OpenProjectFile(path);  // the view lists what it read
    return;
  }
  if (OpenDocumentFile(path) == nullptr) {
    platform::MessageBox("Failed to open document.");
    recent_.Remove(index);
    SaveRecentFiles();
  }
}

void CVendrikApp::LoadStdProfileSettings() {
  QSettings profile(FrameProfilePath(), QSettings::IniFormat);
  profile.beginGroup(kRecentFileSection);
  std::vector<std::string> entries;
  for (int i = 1; i <= recent_.Size(); ++i) {
    const QString path = profile.value(QString("File%1").arg(i)).toString();
    if (!path.isEmpty()) entries.push_back(path.toStdString());
  }
  recent_.SetEntries(entries);
}

void CVendrikApp::SaveRecentFiles() const {
  QSettings profile(FrameProfilePath(), QSettings::IniFormat);
  profile.remove(kRecentFileSection);
  profile.beginGroup(kRecentFileSection);
  int i = 1;
  for (const std::string& path : recent_.Entries()) profile.setValue(QString("File%1").arg(i++), QString::fromStdString(path));
  profile.endGroup();
}

void CVendrikApp::OnFileOpen() {
  // Without a layout window: the project opens in a new one. (With one, the
  // active layout view reads it.)
  platform::FileDialogRequest request;
  request.save = false;
  request.defaultExt = "*.mrk";
  request.filter = kMrkFilter;
  request.flags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT;
  const std::optional<std::string> path = platform::AskFile(request);
  if (!path || !ReaderTakes(*path)) return;
  if (OpenDocumentFile(*path) == nullptr) platform::MessageBox("Failed to open document.");
}

bool CVendrikApp::HasCommandHandler(int id) const {
  if (mainFrame_) {
    if (const CChildFrame* child = mainFrame_->ActiveChildFrame(); child != nullptr && child->HasCommandHandler(id)) {
      return true;
    }
    if (mainFrame_->HasCommandHandler(id)) return true;
  }
  return commands_.Has(id);
}

bool CVendrikApp::OnCmdMsg(int id, bool execute) {
  if (mainFrame_) {
    if (CChildFrame* child = mainFrame_->ActiveChildFrame(); child != nullptr && child->OnCmdMsg(id, execute)) {
      return true;
    }
    if (mainFrame_->OnCmdMsg(id, execute)) return true;
  }
  if (id >= cmd::ID_FILE_MRU_FILE1 && id <= cmd::ID_FILE_MRU_FILE4 &&
      id - cmd::ID_FILE_MRU_FILE1 >= static_cast<int>(recent_.Entries().size())) {
    return false;
  }
  if (!commands_.Has(id)) return false;
  return execute ? commands_.Run(id) : true;
}
