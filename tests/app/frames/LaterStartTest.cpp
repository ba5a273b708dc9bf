// A later start of the program while a copy runs: the copy that runs is
// asked, never ended while it answers. It comes to the front and opens the
// later start's project the way a project from the shell opens, with the
// save question for a changed layout, but only once it is free: not in the
// middle of a job, a dialog or a wait of the window thread. Only a copy that
// does not answer is ended.
//
// The later starts here are a start's first step on a thread of its own
// while this thread answers as the program's window thread does, and, for
// the operator's own path, the program itself started as a second process
// while this one marks on the simulated board.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/core/CommandIds.h"
#include "app/core/StatusTexts.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/single/RunningCopy.h"
#include "app/views/CVendrikView.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "marking/controller/CMarkControlWnd.h"
#include "platform/Clock.h"
#include "platform/InstallDir.h"
#include "platform_qt/QtPumpHook.h"
#include "tests/app/frames/BoardJobFixture.h"
#include "tests/app/frames/FramesFixture.h"
#include "tests/support/WaitFor.h"
#include "tools/boardsim/BoardSimulator.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kSaveQuestion[] = "Mark data is repared !,Save data?";

// A later start's first step, on a thread of its own, in the runtime folder
// the started program uses.
class LaterStart {
 public:
  explicit LaterStart(std::string project, std::chrono::milliseconds answerWithin = 60s) {
    thread_ = std::thread([this, project, answerWithin] {
      QEventLoop loop;  // the thread's event dispatcher, as the program's start has one
      RunningCopyOptions options;
      options.folder = platform::DefaultRuntimeFolder();
      options.answerWithin = answerWithin;
      options.ownPid = 7001;
      options.ownExePath = "/opt/vendrik/bin/vendrik";
      RunningCopy copy(options);
      claim_ = static_cast<int>(copy.ClaimFor(StartRequest{project}));
    });
  }
  ~LaterStart() { Join(); }
  bool Done() const { return claim_.load() >= 0; }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  RunningCopy::Claim Result() const { return static_cast<RunningCopy::Claim>(claim_.load()); }

 private:
  std::thread thread_;
  std::atomic<int> claim_{-1};
};

class LaterStartTest : public FramesTest {
 protected:
  // A later start with the project while this thread handles events.
  RunningCopy::Claim StartLater(const std::string& project) {
    LaterStart later(project);
    EXPECT_TRUE(PumpQtUntil([&] { return later.Done(); }));
    later.Join();
    return later.Result();
  }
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

// A dialog is open: the project waits until it is closed.
TEST_F(LaterStartTest, AProjectHandedOverWhileADialogIsOpenWaitsForItToClose) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  bool pendingInDialog = false;
  bool dialogDone = false;
  QTimer::singleShot(0, [&] {
    QDialog dialog(app_->MainFrame());
    LaterStart later(project);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
      if (!later.Done() || app_->PendingShellOpens() != 1) return;
      pendingInDialog = LayoutPath().empty();
      dialog.reject();
    });
    poll.start(1);
    dialog.exec();
    later.Join();
    dialogDone = true;
  });
  ASSERT_TRUE(PumpQtUntil([&] { return dialogDone; }));
  EXPECT_TRUE(pendingInDialog);
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == project; }));
}

// The window thread waits for the head (a busy wait that handles events): the
// request is answered in the wait, the project opens after it.
TEST_F(LaterStartTest, AProjectHandedOverDuringAWaitOfTheWindowThreadOpensAfterIt) {
  const std::string project = CopyLayoutFixture("part.mrk");
  ASSERT_TRUE(Start());
  platform_qt::InstallQtPumpHook();
  {
    LaterStart later(project);
    ASSERT_TRUE(WaitUntil([&] {
      platform::PumpEvents();
      return later.Done() && app_->PendingShellOpens() == 1;
    }));
    EXPECT_EQ(later.Result(), RunningCopy::Claim::HandedOver);
  }
  EXPECT_EQ(LayoutPath(), "");
  platform::SetPumpHook(nullptr);
  ASSERT_TRUE(PumpQtUntil([&] { return LayoutPath() == project; }));
}

// The start that finds a copy answering ends at once: no window, no port,
// nothing registered; a project named relative to its folder reaches the
// copy as a full path.
TEST_F(LaterStartTest, AStartWhoseProjectARunningCopyTookEndsWithoutAWindow) {
  std::vector<std::string> taken;
  std::atomic<bool> claimed{false}, stop{false};
  std::thread first([&] {
    QEventLoop loop;
    RunningCopyOptions options;
    options.folder = platform::DefaultRuntimeFolder();
    options.ownPid = 4001;
    RunningCopy copy(options);
    copy.SetRequestHandler([&](const StartRequest& r) { taken.push_back(r.path); });
    copy.ClaimFor({});
    claimed = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (stop) loop.quit();
    });
    poll.start(2);
    loop.exec();
  });
  ASSERT_TRUE(WaitUntil([&] { return claimed.load(); }));
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(folder_));
  const bool started = Start({"part.mrk"});
  QDir::setCurrent(before);
  stop = true;
  first.join();
  EXPECT_FALSE(started);
  EXPECT_TRUE(app_->HandedToRunningCopy());
  EXPECT_EQ(app_->MainFrame(), nullptr);
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_TRUE(prompt_->Texts().empty());
  EXPECT_EQ(taken, std::vector<std::string>{(fs::canonical(folder_) / "part.mrk").string()});
}

// The copy that runs is hung. It is ended, and the start
// runs in its place.
TEST_F(LaterStartTest, AHungCopyIsEndedAndTheStartRunsInItsPlace) {
  RunningCopyOptions options;
  options.folder = platform::DefaultRuntimeFolder();
  options.ownPid = 4242;
  auto hung = std::make_unique<RunningCopy>(options);  // on this thread: it cannot answer
  ASSERT_EQ(hung->ClaimFor({}), RunningCopy::Claim::First);
  processes_->processes = {{4242, "/opt/vendrik/bin/vendrik"}};
  processes_->onTerminate = [&](int) { hung.reset(); };
  app_ = std::make_unique<CVendrikApp>([this] {
    AppEnvironment env = Environment();
    env.answerWithin = 50ms;
    return env;
  }());
  ASSERT_TRUE(app_->InitInstance({}));
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.front(), "end 4242");
  EXPECT_NE(app_->MainFrame(), nullptr);
  // And it answers the next start itself.
  EXPECT_EQ(StartLater(""), RunningCopy::Claim::HandedOver);
}

// A copy that does not answer and is not this program under the id of its
// lock is not ended; the start tells so and ends.
TEST_F(LaterStartTest, ACopyThatCannotBeEndedStopsTheStartWithANotice) {
  RunningCopyOptions options;
  options.folder = platform::DefaultRuntimeFolder();
  options.ownPid = 4242;
  RunningCopy hung(options);
  ASSERT_EQ(hung.ClaimFor({}), RunningCopy::Claim::First);
  processes_->processes = {{4242, "/usr/bin/something-else"}};
  app_ = std::make_unique<CVendrikApp>([this] {
    AppEnvironment env = Environment();
    env.answerWithin = 20ms;
    return env;
  }());
  EXPECT_FALSE(app_->InitInstance({}));
  EXPECT_FALSE(app_->HandedToRunningCopy());
  EXPECT_EQ(app_->MainFrame(), nullptr);
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{"Vendrik is running already but does not answer."});
  EXPECT_TRUE(log_.empty());
}

namespace {

// The program as the operator starts it: build/app/vendrik, on the offscreen
// platform, in this test's runtime folder, with settings and data folders of
// its own and no board of its own.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& home) {
  const std::string program = std::string(VENDRIK_BINARY_DIR) + "/app/vendrik";
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VENDRIK_CONFIG_DIR=", 0) == 0 || entry.rfind("VENDRIK_DATA_DIR=", 0) == 0 ||
        entry.rfind("VENDRIK_SERIAL_DEVICE=", 0) == 0) {
      continue;
    }
    env.push_back(entry);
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

class LaterStartMarkingTest : public BoardJobTest {
 protected:
  void TearDown() override {
    if (second_ > 0 && ::waitpid(second_, nullptr, WNOHANG) == 0) {
      ::kill(second_, SIGKILL);
      ::waitpid(second_, nullptr, 0);
    }
    BoardJobTest::TearDown();
  }

  pid_t second_ = 0;
};

}  // namespace

// The operator's path: this process is the running copy, marking on the
// simulated board, which holds back its answer to a move so the job is
// caught half-way. The program is started a second time with a project (a
// double-click on a project file): it hands the project over and ends; the
// job goes on to its normal end, and then the project opens here, after the
// save question for the layout's changes.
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

  second_ = StartProgram({project}, folder_ + "/second");
  ASSERT_GT(second_, 0);
  int status = -1;
  ASSERT_TRUE(PumpQtUntil([&] { return ::waitpid(second_, &status, WNOHANG) == second_; }));
  second_ = 0;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start ends without a fault";

  // This copy still marks: the job waits for the board where it was, its
  // layout is the one being marked, and nothing was asked.
  EXPECT_NE(MarkStatusWord.load() & MSW_MARKING, 0u);
  EXPECT_EQ(board_.Moves().size(), movesHeld);
  EXPECT_EQ(board_.RepliesSent(), repliesHeld);
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_TRUE(prompt_->Texts().empty());
  EXPECT_EQ(app_->PendingShellOpens(), 1u);

  // The board answers: the job goes on to its normal end.
  ASSERT_TRUE(board_.ReleaseHeld());
  ASSERT_TRUE(UntilJobEnds(ends));
  EXPECT_EQ(BoardCount("ABORT"), 0);
  EXPECT_EQ(BoardCount("END"), 1);
  EXPECT_GT(board_.Moves().size(), movesHeld);
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));

  // Then the project opens in this copy, once the operator was asked.
  ASSERT_TRUE(PumpQtUntil([&] { return doc.GetPathName() == project; }));
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
}
