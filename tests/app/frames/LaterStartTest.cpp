// A later start of the program while a copy runs: the copy that runs is
// asked, and answers on a thread of its own, so it is never ended while it
// works, even while its window thread is busy. It comes to the front and
// opens the later start's project the way a project from the shell opens,
// with the save question for a changed layout, but only once it is free:
// not in the middle of a job, a dialog or a wait of the window thread. Only
// a copy that does not answer at all is ended.
// The later start waits until its project is taken, or runs instead of a copy that quits first.
//
// The later starts here are a start's first step on a thread of its own, answered
// by the copy's own thread, and, for the operator's own path, the program
// itself started as a second process: against this copy while it marks, quits or
// while its window thread is blocked, and as a first copy that is stopped.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CommandIds.h"
#include "app/core/StatusTexts.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/single/RunningCopy.h"
#include "app/views/CProperityPane.h"
#include "app/views/CVendrikView.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "document/mrk/MrkFile.h"
#include "document/objects/CObjElement.h"
#include "marking/controller/CMarkControlWnd.h"
#include "platform/Clock.h"
#include "platform/InstallDir.h"
#include "platform_qt/QtPumpHook.h"
#include "properties/link/CProperityView.h"
#include "properties/sheet/CObjProperitySheet.h"
#include "tests/app/frames/BoardJobFixture.h"
#include "tests/app/frames/FramesFixture.h"
#include "tests/support/WaitFor.h"
#include "tools/boardsim/BoardSimulator.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kSaveQuestion[] = "Mark data is repared !,Save data?";

// A later start's first step in the runtime folder the started program uses, on a thread of its own:
// it ends once this copy's window is done with the project, so Result handles events until then.
std::future<RunningCopy::Claim> LaterStart(const std::string& project) {
  return std::async(std::launch::async, [project] {
    RunningCopyOptions options;
    options.folder = platform::DefaultRuntimeFolder();
    options.answerWithin = 60s;  // a copy that answers does so at once, however loaded the machine
    return RunningCopy(options).ClaimFor(StartRequest{project});
  });
}
RunningCopy::Claim Result(std::future<RunningCopy::Claim> start) {
  EXPECT_TRUE(PumpQtUntil([&] { return start.wait_for(0s) == std::future_status::ready; }));
  return start.get();
}
RunningCopy::Claim StartLater(const std::string& project) { return Result(LaterStart(project)); }

// The program as the operator starts it: build/app/vendrik, on the offscreen
// platform, in this test's runtime folder, with settings and data folders
// of its own and no board of its own; `runs`: it may be the running copy.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& home, bool runs) {
  const std::string program = std::string(VENDRIK_BINARY_DIR) + "/app/vendrik";
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VENDRIK_CONFIG_DIR=", 0) == 0 || entry.rfind("VENDRIK_DATA_DIR=", 0) == 0 ||
        entry.rfind("VENDRIK_SERIAL_DEVICE=", 0) == 0 ||
        (runs && (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0))) {
      continue;
    }
    env.push_back(entry);
  }
  if (runs) {
    // A program that gets as far registers itself for project files: here.
    env.push_back("XDG_DATA_HOME=" + home + "/share");
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  }
  env.push_back("VENDRIK_CONFIG_DIR=" + home + "/config");
  env.push_back("VENDRIK_DATA_DIR=" + home + "/data");
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

// A program started by a test: killed and reaped when the test is done with it.
class Program {
 public:
  Program(const std::vector<std::string>& arguments, const std::string& home, bool runs = false)
      : pid_(StartProgram(arguments, home, runs)) {}
  ~Program() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  pid_t Pid() const { return pid_; }
  // Stops it as a whole (SIGSTOP), and waits until it is stopped.
  bool Stop() {
    int status = 0;
    return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  // Whether it has ended (then its status is kept); does not wait.
  bool Ended() {
    if (!reaped_) reaped_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return reaped_;
  }
  int Status() const { return status_; }

 private:
  pid_t pid_;
  bool reaped_ = false;
  int status_ = 0;
};

class LaterStartTest : public FramesTest {
 protected:
  // The layout window (also while the main window is not the active one).
  CChildFrame* Layout() const {
    const auto windows = app_->MainFrame()->MdiArea()->subWindowList();
    return windows.isEmpty() ? nullptr : dynamic_cast<CChildFrame*>(windows.first());
  }
  std::string LayoutPath() const { return Layout()->Document()->GetPathName(); }
  int LayoutWindows() const { return static_cast<int>(app_->MainFrame()->MdiArea()->subWindowList().size()); }
};

}  // namespace

TEST_F(LaterStartTest, ItsProjectOpensInTheLayoutOnceTheOperatorWasAskedAboutTheChanges) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  CMainFrame* frame = app_->MainFrame();
  Layout()->Document()->SetSavedState(1);  // edits not saved

  // Started again without a project: the running copy only comes to the front.
  frame->showMinimized();
  EXPECT_EQ(StartLater(""), RunningCopy::Claim::HandedOver);
  PumpQt();
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(prompt_->Texts().empty());
  EXPECT_EQ(app_->PendingShellOpens(), 0u);

  // With a project, minimised again.
  frame->showMinimized();
  prompt_->QueueAnswer(IDNO);
  EXPECT_EQ(StartLater(project), RunningCopy::Claim::HandedOver);
  PumpQt();
  EXPECT_FALSE(frame->isMinimized());
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == project; }));
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(LayoutWindows(), 1) << "read into the layout, as open by message";
  EXPECT_EQ(Layout()->Document()->GetSavedState(), 0);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Vendrik Control SystemV2011 - [" + project + "]");
  ASSERT_FALSE(app_->RecentFiles().Entries().empty());
  EXPECT_EQ(app_->RecentFiles().Entries().front(), project);
  EXPECT_EQ(app_->PendingShellOpens(), 0u);
}

TEST_F(LaterStartTest, WithoutALayoutWindowTheProjectOpensInANewOne) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  app_->MainFrame()->MdiArea()->closeAllSubWindows();
  PumpQt();
  ASSERT_EQ(LayoutWindows(), 0);
  EXPECT_EQ(StartLater(project), RunningCopy::Claim::HandedOver);
  ASSERT_TRUE(PumpQtUntil([&] {
    return LayoutWindows() == 1 && app_->FindFirstLayoutView() != nullptr &&
           app_->FindFirstLayoutView()->GetDocument()->GetPathName() == project;
  }));
}

// A dialog is open: the projects handed over meanwhile wait until it is
// closed, and the latest of them opens.
TEST_F(LaterStartTest, ProjectsHandedOverWhileADialogIsOpenWaitForItToCloseAndTheLatestOpens) {
  const std::string first = CopyLayoutFixture("first.mrk");
  const std::string latest = CopyLayoutFixture("latest.mrk");
  ASSERT_TRUE(Start());
  bool pendingInDialog = false;
  bool dialogDone = false;
  std::future<RunningCopy::Claim> starts[2];
  QTimer::singleShot(0, [&] {
    QDialog dialog(app_->MainFrame());
    QTimer::singleShot(0, &dialog, [&] {
      starts[0] = LaterStart(first);
      EXPECT_TRUE(PumpQtUntil([&] { return app_->PendingShellOpens() == 1; }));
      starts[1] = LaterStart(latest);
      EXPECT_TRUE(PumpQtUntil([&] { return app_->LaterStartsWaiting() == 2; }));
      PumpQt();
      pendingInDialog = LayoutPath().empty() && app_->PendingShellOpens() == 1;
      dialog.reject();
    });
    dialog.exec();
    dialogDone = true;
  });
  ASSERT_TRUE(PumpQtUntil([&] { return dialogDone; }));
  EXPECT_TRUE(pendingInDialog);
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == latest; }));
  EXPECT_EQ(app_->PendingShellOpens(), 0u);
  EXPECT_TRUE(prompt_->Texts().empty());
  for (auto& start : starts) EXPECT_EQ(Result(std::move(start)), RunningCopy::Claim::HandedOver);
}

// The window thread waits for the head (a busy wait that handles events): the
// request arrives in the wait, the project opens after it.
TEST_F(LaterStartTest, AProjectHandedOverDuringAWaitOfTheWindowThreadOpensAfterIt) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  platform_qt::InstallQtPumpHook();
  auto start = LaterStart(project);
  ASSERT_TRUE(WaitUntil([&] {
    platform::PumpEvents();
    return app_->PendingShellOpens() == 1;
  }));
  EXPECT_EQ(LayoutPath(), "");
  platform::SetPumpHook(nullptr);
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == project; }));
  EXPECT_EQ(Result(std::move(start)), RunningCopy::Claim::HandedOver);
}

// The start that finds a copy answering ends at once: no window, no port,
// nothing registered; a project named relative to its folder reaches the
// copy as a full path.
TEST_F(LaterStartTest, AStartWhoseProjectARunningCopyTookEndsWithoutAWindow) {
  std::mutex mutex;
  std::vector<std::string> taken;
  RunningCopyOptions options;
  options.folder = platform::DefaultRuntimeFolder();
  options.onRequest = [&](const StartRequest& r, std::uint64_t) {
    std::lock_guard lock(mutex);
    taken.push_back(r.path);
    return false;
  };
  RunningCopy copy(options);
  ASSERT_EQ(copy.ClaimFor({}), RunningCopy::Claim::First);
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(folder_));
  const bool started = Start({"part.mrk"});
  QDir::setCurrent(before);
  EXPECT_FALSE(started);
  EXPECT_TRUE(app_->HandedToRunningCopy());
  EXPECT_EQ(app_->MainFrame(), nullptr);
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_TRUE(prompt_->Texts().empty());
  std::lock_guard lock(mutex);
  EXPECT_EQ(taken, std::vector<std::string>{(fs::canonical(folder_) / "part.mrk").string()});
}

// A runtime folder that others may enter is not used: the start tells the
// operator which folder, writes nothing there and ends.
TEST_F(LaterStartTest, ARuntimeFolderOpenToOthersStopsTheStartByName) {
  const std::string open = folder_ + "/run";
  fs::create_directories(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
  app_ = std::make_unique<CVendrikApp>([&] {
    AppEnvironment env = Environment();
    env.runtimeFolder = open;
    return env;
  }());
  EXPECT_FALSE(app_->InitInstance({}));
  EXPECT_FALSE(app_->HandedToRunningCopy());
  EXPECT_EQ(app_->MainFrame(), nullptr);
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{"Vendrik cannot use " + open + ": other users may enter it."});
  EXPECT_TRUE(fs::is_empty(open));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

// The program that runs first is stopped as a whole (SIGSTOP: Ctrl+Z, a
// debugger): a start lets it go on, whatever its program file, and it takes
// the start; nothing is ended.
TEST_F(LaterStartTest, AStoppedCopyIsLetGoOnAndTakesTheStart) {
  const std::string program = std::string(VENDRIK_BINARY_DIR) + "/app/vendrik";
  const std::string runtime = platform::DefaultRuntimeFolder();
  for (const bool sameFile : {true, false}) {
    SCOPED_TRACE(sameFile ? "the program's file" : "another file");
    fs::remove(runtime + "/vendrik.sock");  // a killed copy's
    Program first({}, folder_ + (sameFile ? "/first" : "/other"), true);
    ASSERT_GT(first.Pid(), 0);
    // Up and answering (its own thread answers, whatever its window does).
    ASSERT_TRUE(WaitUntil([&] { return fs::symlink_status(runtime + "/vendrik.sock").type() == fs::file_type::socket; }));
    ASSERT_EQ(StartLater(""), RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(first.Stop());

    app_ = std::make_unique<CVendrikApp>([&] {
      AppEnvironment env = Environment();
      env.answerWithin = 60s;
      env.ownExePath = sameFile ? program : "/bin/sh";
      return env;
    }());
    EXPECT_FALSE(app_->InitInstance({})) << ::testing::PrintToString(prompt_->Texts());
    EXPECT_TRUE(app_->HandedToRunningCopy());
    EXPECT_FALSE(first.Ended());
    Stop();
  }
}

// The operator answers the save question only after more projects came
// (double-clicked meanwhile): one question for them all, and the latest of
// them opens; when the operator keeps the layout, none does.
TEST_F(LaterStartTest, ProjectsHandedOverDuringTheSaveQuestionAreAskedAboutOnce) {
  class PromptThatWaits : public platform::ScriptedPrompt {
   public:
    int Ask(const platform::PromptRequest& request) override {
      if (std::function<void()> act = std::exchange(whileAsked, {})) act();
      return ScriptedPrompt::Ask(request);
    }
    std::function<void()> whileAsked;
  };
  std::vector<std::string> projects;
  for (const char* name : {"p1.mrk", "p2.mrk", "p3.mrk", "p4.mrk", "p5.mrk", "p6.mrk"}) {
    projects.push_back(CopyLayoutFixture(name));
  }
  for (const int answer : {IDNO, IDCANCEL}) {
    SCOPED_TRACE(answer);
    auto prompt = std::make_shared<PromptThatWaits>();
    prompt_ = prompt;
    platform::SetPrompt(prompt_);
    ASSERT_TRUE(Start());
    Layout()->Document()->SetSavedState(1);
    std::vector<std::future<RunningCopy::Claim>> meanwhile;
    prompt->whileAsked = [&] {
      for (std::size_t i = 1; i < projects.size(); ++i) {
        meanwhile.push_back(LaterStart(projects[i]));
        EXPECT_TRUE(PumpQtUntil([&] { return app_->LaterStartsWaiting() == i + 1; }));
      }
      PumpQt();
    };
    prompt->QueueAnswer(answer);
    EXPECT_EQ(StartLater(projects[0]), RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(PumpQtUntil([&] { return app_->PendingShellOpens() == 0 && !prompt->Texts().empty(); }));
    PumpQt();
    EXPECT_EQ(prompt->Texts(), std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(LayoutPath(), answer == IDNO ? projects.back() : std::string());
    for (auto& start : meanwhile) EXPECT_EQ(Result(std::move(start)), RunningCopy::Claim::HandedOver);
    Stop();
  }
}

// A project handed over that cannot be opened is told once: what the reader
// says of a file that is no project, or that the document cannot be opened
// when the file is gone.
TEST_F(LaterStartTest, AProjectThatCannotBeOpenedIsToldOnce) {
  const std::string broken = folder_ + "/broken.mrk";
  std::ofstream(broken, std::ios::binary) << "not a project\r\n";
  ASSERT_TRUE(Start());
  for (const auto& [path, told] : {std::pair<std::string, std::string>{broken, kMrkNotProjectText},
                                   {folder_ + "/gone.mrk", "Failed to open document."}}) {
    SCOPED_TRACE(path);
    prompt_->Clear();
    EXPECT_EQ(StartLater(path), RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(PumpQtUntil([&] { return app_->PendingShellOpens() == 0 && !prompt_->Texts().empty(); }));
    PumpQt();
    EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{told});
    EXPECT_EQ(LayoutPath(), "");
  }
}

// The program is started a second time with a project while this copy's
// window thread is blocked (it handles no events at all, as in a long save
// or a wait for a child program): its own thread answers, the second start
// waits, this copy lives and opens the project once its window thread is
// free again, and the second start ends without a fault.
TEST_F(LaterStartTest, ASecondProgramIsAnsweredWhileTheWindowThreadIsBlocked) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  Layout()->Document()->SetSavedState(1);
  prompt_->QueueAnswer(IDNO);
  Program second({project}, folder_ + "/second");
  ASSERT_GT(second.Pid(), 0);
  ASSERT_TRUE(WaitUntil([&] { return app_->LaterStartsWaiting() == 1; }));  // no event handled meanwhile
  EXPECT_FALSE(second.Ended());
  EXPECT_EQ(LayoutPath(), "");
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == project && second.Ended(); }));
  ASSERT_TRUE(WIFEXITED(second.Status())) << "ended by signal " << WTERMSIG(second.Status());
  EXPECT_EQ(WEXITSTATUS(second.Status()), 0);
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kSaveQuestion});
}

// A second start with a project, then File > Exit here before the project is taken (the exit question answered
// No or Cancel, or none): after Cancel it opens here; else the second start runs in this copy's place with it.
TEST_F(LaterStartTest, AProjectHandedToACopyThatQuitsIsOpenedHereOrByTheStartThatRunsAfterIt) {
  const std::string project = CopyLayoutFixture("part.mrk");
  for (const int answer : {IDNO, IDCANCEL, 0}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(Start());
    prompt_->Clear();
    if (answer != 0) Layout()->Document()->SetSavedState(1);
    for (const int given : {answer, IDNO}) prompt_->QueueAnswer(given);  // the exit's question, the open's
    const std::string home = folder_ + "/second" + std::to_string(answer);
    Program second({project}, home, true);
    ASSERT_TRUE(WaitUntil([&] { return app_->LaterStartsWaiting() == 1; }));  // not taken by the window
    app_->MainFrame()->Action(cmd::ID_APP_EXIT)->trigger();
    if (answer == IDCANCEL) {
      ASSERT_TRUE(PumpQtUntil([&] { return second.Ended(); }));
      EXPECT_EQ(second.Status(), 0);
      EXPECT_EQ(LayoutPath(), project);
    }
    Stop();
    const auto opened = [&] {
      std::ifstream profile(home + "/config/Vendrik.ini");
      return std::string(std::istreambuf_iterator<char>(profile), {}).find(project) != std::string::npos;
    };
    EXPECT_TRUE(answer == IDCANCEL || WaitUntil(opened)) << "the second start runs, with the project";
    EXPECT_EQ(second.Ended(), answer == IDCANCEL);
  }
}

namespace {

class LaterStartLayoutTest : public LayoutWindowTest {};

}  // namespace

// The operator typed a new name on the Name page without pressing Enter
// when a project is handed over: the name is taken, as leaving the field
// takes it, so the save question covers it and the saved layout has it.
TEST_F(LaterStartLayoutTest, ANameTypedWithoutEnterIsTakenBeforeAHandedOverProjectOpens) {
  const std::string part = CopyLayoutFixture("part.mrk");
  const std::string next = CopyLayoutFixture("next.mrk");
  StartWithNewLayout({QString::fromStdString(part)});
  ASSERT_EQ(Doc().GetSavedState(), 0);
  ClickRow(RowOf(Named("Line-2")));
  OpenPage("Name");
  CObjProperitySheet* sheet = Child()->PropertyPane()->View()->GetSheet();
  auto* edit = sheet->currentWidget()->findChild<QLineEdit*>("edit1000");
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "typed-name");
  prompt_->QueueAnswer(IDYES);
  EXPECT_EQ(StartLater(next), RunningCopy::Claim::HandedOver);
  ASSERT_TRUE(PumpQtUntil([&] { return Doc().GetPathName() == next; }));
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kSaveQuestion});
  CObjPtrArray saved;
  ASSERT_NE(ReadMrkFile(part, saved), 0);
  bool named = false;
  for (int i = 0; i < saved.GetSize(); ++i) named = named || saved.GetAt(i)->name == "typed-name";
  EXPECT_TRUE(named);
}

namespace {

class LaterStartMarkingTest : public BoardJobTest {};

}  // namespace

// The operator's path: this process is the running copy, marking on the
// simulated board, which holds back its answer to a move so the job is
// caught half-way. The program is started a second time with a project (a
// double-click on a project file): it hands the project over and waits; the
// job goes on to its normal end, and then the project opens here, after the
// save question for the layout's changes, and the second start ends.
TEST_F(LaterStartMarkingTest, ASecondProgramWithAProjectLeavesTheJobAndTheProjectOpensAfterIt) {
  const std::string project = CopyLayoutFixture("next.mrk");
  CChildFrame* child = StartWithLayout(1);
  ASSERT_NE(child, nullptr);
  CMainFrame* frame = app_->MainFrame();
  CVendrikDoc& doc = *child->Document();
  doc.SetSavedState(1);  // edits not saved
  prompt_->QueueAnswer(IDNO);

  // Replies: HH, PARA, RR, MM, then the stream; the answer to its second
  // move is held back.
  board_.QueueFault({boardsim::FaultKind::Hold, 6});
  const int ends = frame->MarkControl()->EndMarkingCalls();
  frame->UpdateCommandUI();
  QAction* start = frame->Action(cmd::ID_START_MARK);
  ASSERT_TRUE(start->isEnabled());
  start->trigger();
  ASSERT_TRUE(PumpQtUntil([&] { return board_.Moves().size() >= 2; }));
  ASSERT_NE(MarkStatusWord.load() & MSW_MARKING, 0u);
  const std::size_t movesHeld = board_.Moves().size();
  const int repliesHeld = board_.RepliesSent();

  Program second({project}, folder_ + "/second");
  ASSERT_GT(second.Pid(), 0);
  ASSERT_TRUE(PumpQtUntil([&] { return app_->LaterStartsWaiting() == 1 && app_->PendingShellOpens() == 1; }));

  // This copy still marks: the job waits for the board where it was, its
  // layout is the one being marked, and nothing was asked.
  EXPECT_NE(MarkStatusWord.load() & MSW_MARKING, 0u);
  EXPECT_EQ(board_.Moves().size(), movesHeld);
  EXPECT_EQ(board_.RepliesSent(), repliesHeld);
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_TRUE(prompt_->Texts().empty());
  EXPECT_FALSE(second.Ended());

  // The board answers: the job goes on to its normal end.
  ASSERT_TRUE(board_.ReleaseHeld());
  ASSERT_TRUE(UntilJobEnds(ends));
  EXPECT_EQ(BoardCount("ABORT"), 0);
  EXPECT_EQ(BoardCount("END"), 1);
  EXPECT_GT(board_.Moves().size(), movesHeld);
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));

  // Then the project opens in this copy, once the operator was asked.
  ASSERT_TRUE(PumpQtUntil([&] { return doc.GetPathName() == project && second.Ended(); }));
  EXPECT_EQ(second.Status(), 0) << "the second start ends without a fault";
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}
