#pragma once
// The application object: runs the start-up, holds the two document
// templates and the main frame, and handles About and New.
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CommandRunner.h"
#include "app/core/RecentFileList.h"
#include "app/core/StartupSteps.h"
#include "app/frames/CDocTemplates.h"
#include "app/frames/CommandMap.h"

class QPrinter;
class QTimer;
class RunningCopy;
struct StartRequest;
class CChildFrame;
class CMainFrame;
class CVendrikView;

// What the start-up takes from the machine; tests replace each part.
struct AppEnvironment {
  // The program's file, registered for ".mrk" files; a hung copy is ended
  // only when it runs this very file. Empty: this process's executable.
  std::string ownExePath;
  // Where the running copy keeps its lock and socket; empty: the user's
  // runtime folder (platform::DefaultRuntimeFolder).
  std::string runtimeFolder;
  // How long a running copy has to answer a new start before it counts as
  // hung; zero: RunningCopyOptions' own.
  std::chrono::milliseconds answerWithin{0};
  // The configured port board; unset: taken from $VENDRIK_PORT_BACKEND.
  std::optional<std::function<std::shared_ptr<platform::PortSpace>()>> portBoard;
  std::optional<ScreenMetrics> screen;  // unset: the primary screen
  CommandRunner runner;                 // null: run the xdg tools
  bool show = true;                     // false: the main window stays hidden
};

class CVendrikApp {
 public:
  // How often a project handed over by a later start looks again whether
  // the copy is free to open it.
  static constexpr std::chrono::milliseconds kShellOpenRetry{100};

  explicit CVendrikApp(AppEnvironment environment = {});
  ~CVendrikApp();
  CVendrikApp(const CVendrikApp&) = delete;
  CVendrikApp& operator=(const CVendrikApp&) = delete;

  // The start-up sequence; true when the main window is up. Arguments
  // without the program name (a ".mrk" path opens that layout).
  bool InitInstance(const QStringList& arguments);
  // After a false InitInstance: a copy that runs took this start's request
  // (the program then ends without a fault).
  bool HandedToRunningCopy() const { return handedOver_; }
  // A later start handed its request to this copy: the main window comes to
  // the front, and the project (if any) opens as soon as the copy is free.
  // Of the projects handed over meanwhile, the latest opens. The start ends
  // once its ticket is done with (opened, or the operator told why not).
  void OnLaterStart(const StartRequest& request, std::uint64_t ticket);
  // Projects of later starts not opened yet (the latest only is kept).
  std::size_t PendingShellOpens() const { return shellOpen_ ? 1 : 0; }
  // Later starts waiting for this copy to be done with their requests.
  std::size_t LaterStartsWaiting() const;

  static CVendrikApp* Instance();
  CMainFrame* MainFrame() const { return mainFrame_.get(); }
  CSingleDocTemplate& DisplayTemplate() { return displayTemplate_; }
  // The layout view of the first open layout, or null.
  CVendrikView* FindFirstLayoutView() const;

  // Opens a layout (a new one for an empty path) and puts a file into the
  // recent-file list; null when it cannot be opened.
  CChildFrame* OpenDocumentFile(const std::string& path);
  const CRecentFileList& RecentFiles() const { return recent_; }
  // A file opened or saved: first in the recent-file list, which is saved.
  void AddRecentFile(const std::string& path);
  void OnOpenRecentFile(int index);

  void OnAppAbout();
  // "Print setup": the page setup dialog on the program's printer.
  void OnFilePrintSetup();
  // The printer every print of the program goes to, with the settings the
  // operator chose in "Print setup" (made on first use).
  QPrinter& Printer();
  void OnFileNew();
  void OnFileOpen();

  // Routes a command: active layout window (view, then frame), main frame,
  // application. With execute false only tells whether someone handles it.
  bool OnCmdMsg(int id, bool execute);
  // Whether anyone on that route has a handler for the command, whatever
  // its state (a command without one would be dead).
  bool HasCommandHandler(int id) const;

 private:
  ScreenMetrics PrimaryScreen() const;
  // Step 1: false when this start ends here (handed over, or blocked by a
  // copy that cannot be ended).
  bool ClaimRunningCopy(const QStringList& arguments);
  void RaiseMainWindow();
  // Not while a job runs, a dialog or question is open, or a wait of the
  // window thread handles events: the open would break into it.
  bool FreeToOpenFromShell() const;
  void RunShellOpens();
  // Once no project is left to open: the starts that handed theirs over
  // end (each was opened, replaced by a later one, or told why not).
  void AnswerLaterStarts();
  // The current layout reads the project as open by message does, once the
  // operator was asked about its changes (once, however many projects come
  // while asked: the latest opens); without a layout window it opens in a
  // new one, as from the command line.
  void OpenFromShell();
  // A value typed into a property page and not yet confirmed is taken, as
  // leaving its field takes it, and reaches the layout before the project
  // replaces it.
  void TakeTypedValue();
  bool ProcessShellCommand(const QStringList& arguments);
  void LoadStdProfileSettings();
  void SaveRecentFiles() const;

  AppEnvironment env_;
  std::unique_ptr<RunningCopy> runningCopy_;
  bool handedOver_ = false;
  bool started_ = false;
  std::optional<std::string> shellOpen_;
  // The tickets of the requests taken and not yet done with.
  std::vector<std::uint64_t> shellTickets_;
  // Tells the answering thread the window thread handles events.
  std::unique_ptr<QTimer> heartbeat_;
  // Calls the answering thread posts check it: they may arrive after the
  // application object is gone.
  std::shared_ptr<CVendrikApp*> self_;
  std::unique_ptr<QTimer> shellOpenTimer_;
  bool openingFromShell_ = false;
  CMultiDocTemplate layoutTemplate_;
  CSingleDocTemplate displayTemplate_;
  std::unique_ptr<CMainFrame> mainFrame_;
  CommandMap commands_;
  CRecentFileList recent_{4};
  std::unique_ptr<QPrinter> printer_;
};
