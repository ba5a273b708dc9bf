// The controller's commands end to end: property view, link threads, a real
// pseudo-terminal and the simulated board.
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "SimulatedBoardView.h"
#include "document/geometry/MarkStopWatch.h"
#include "document/geometry/SharedState.h"
#include "marking/link/CComLink.h"
#include "marking/link/CControllerLink.h"
#include "marking/link/LinkMessages.h"
#include "platform/Prompt.h"
#include "properties/link/CProperityView.h"
#include "tests/support/WaitFor.h"
#include "tools/boardsim/BoardSimRunner.h"
#include "tools/boardsim/BoardSimulator.h"

using namespace std::chrono_literals;
using boardsim::FaultKind;

namespace {

// Starts from the shared parameter defaults and sets normalDelay to 30, so every test here sends
// the same record.
ParameterBlockInput DefaultRecord() {
  ParameterBlockInput in = DefaultParameterInput();
  in.normalDelay = 30;
  return in;
}

// Wires one simulated board to the real view and controller: the runner serves the board on a
// pseudo-terminal, the view opens that device path, and three UI-thread windows route view
// messages, controller replies and layout start signals. Tests drive the controller from their own
// thread while the UI thread handles the view's traffic.
class BoardLink {
 public:
  explicit BoardLink(boardsim::Variant variant, bool pace = false) : BoardLink(boardsim::BoardConfig{variant}, pace) {}
  // board and runner are declared first, so the runner exists before Start is called here.
  // MarkStatusWord is a global and is cleared so that a stop bit left by an earlier test cannot
  // leak in. Installing the scripted prompt first means every operator message raised by the link
  // lands in prompt->Texts().
  explicit BoardLink(boardsim::BoardConfig config, bool pace = false) : board(config), runner(board) {
    prompt = std::make_shared<platform::ScriptedPrompt>();
    platform::SetPrompt(prompt);
    MarkStatusWord = 0;
    EXPECT_TRUE(runner.Start({}, pace)) << runner.LastError();
    view = std::make_unique<CProperityView>(SimulatedBoardViewOptions(runner.DevicePath()));
    view->SetSelfTarget(&viewWindow);
    // Each view message is handled by the view first, then passed to the optional test hook, both
    // on the UI thread.
    viewWindow.SetHandler([this](const platform::Message& m) {
      view->HandleMessage(m);
      if (afterViewMessage) afterViewMessage(m);
    });
    controller = std::make_unique<CControllerLink>(view.get(), &controllerWindow);
    // Only WM_COM_REQUEST replies reach the controller; every other message posted to this window
    // is dropped.
    controllerWindow.SetHandler([this](const platform::Message& m) {
      if (m.msg == WM_COM_REQUEST) controller->OnComReply(m);
    });
    // Counts WM_HARD_START posts, which is how the hand-key test sees the layout view being
    // started.
    layoutWindow.SetHandler([this](const platform::Message& m) {
      if (m.msg == WM_HARD_START) ++hardStarts;
    });
    controller->SetWorkerDoneFlag(&workerDone);
    // OnInitialUpdate opens the link and starts the version query. It runs on the UI thread
    // because the view's handlers run there too.
    ui.Invoke([this] { view->OnInitialUpdate(&layoutWindow); });
  }
  // The view is destroyed on the UI thread while that thread still runs. The UI thread is then
  // stopped before the runner, so no handler can touch the board after it goes. A fresh prompt
  // keeps this link's answers and texts out of later tests.
  ~BoardLink() {
    ui.Invoke([this] { view->OnDestroy(); });
    ui.Stop();
    runner.Stop();
    platform::SetPrompt(std::make_shared<platform::ScriptedPrompt>());
  }
  bool WaitVariant() { return WaitForProtocolVariant(*view, ui); }
  std::vector<std::string> Commands() const { return board.Commands(); }
  // Counts exact matches in a snapshot of the board's command log, for example 1 for "HH" after
  // one plain parameter send.
  int Count(const std::string& command) const {
    auto c = board.Commands();
    return static_cast<int>(std::count(c.begin(), c.end(), command));
  }

  boardsim::BoardSimulator board;
  boardsim::BoardSimRunner runner;
  std::shared_ptr<platform::ScriptedPrompt> prompt;
  UiThread ui;
  UiThread::Window viewWindow{ui, nullptr};
  UiThread::Window controllerWindow{ui, nullptr};
  UiThread::Window layoutWindow{ui, nullptr};
  std::unique_ptr<CProperityView> view;
  std::unique_ptr<CControllerLink> controller;
  std::atomic<int> workerDone{0};
  std::atomic<int> hardStarts{0};
  // Empty by default and checked before each call. It runs after the view has handled the message.
  std::function<void(const platform::Message&)> afterViewMessage;  // set on the UI thread
};

// Builds n distinct move records. For example i=0 gives (1, 0x1113, 0x04) and i=1 gives (38,
// 0x1114, 0xC8), so consecutive moves differ in every field and a repeated or missing move shows
// up when the logs are compared.
std::vector<boardsim::MoveRecord> SomeMoves(int n) {
  std::vector<boardsim::MoveRecord> moves;
  for (int i = 0; i < n; ++i)
    moves.push_back({static_cast<std::uint16_t>(i * 37 + 1), static_cast<std::uint16_t>(0x1113 + i),
                     static_cast<std::uint8_t>((i % 2) ? 0xC8 : 0x04)});
  return moves;
}

}  // namespace

TEST(LinkSetUp, VersionQueryChoosesThePlainVariant) {
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  EXPECT_EQ(link.view->GetProtocolVariant(), PROTOCOL_PLAIN);
  EXPECT_EQ(link.view->GetLink()->GetProtocol(), PROTOCOL_PLAIN);
  // The whole log is the version query: a plain board gets nothing after "TT".
  EXPECT_EQ(link.Commands(), (std::vector<std::string>{"TT"})) << "no set-up frame for the plain board";
  EXPECT_TRUE(link.prompt->Texts().empty());
}

TEST(LinkSetUp, FramedBoardGetsTheSetUpFrameForTheFreeModeSwitch) {
  // ControlBit0Switch is a global read when the set-up frame is built, so each pass sets it before
  // the link is made. It is reset to 0 afterwards for later tests.
  for (std::uint8_t freeMode : {0, 1}) {
    ControlBit0Switch = freeMode;
    BoardLink link(boardsim::Variant::Framed);
    ASSERT_TRUE(link.WaitVariant());
    EXPECT_EQ(link.view->GetProtocolVariant(), PROTOCOL_FRAMED);
    // The set-up frame follows the version reply asynchronously through the UI thread, so the log
    // is polled until it holds two commands.
    EXPECT_TRUE(WaitUntil([&] { return link.Commands().size() >= 2; }));
    EXPECT_EQ(link.Commands(), (std::vector<std::string>{"TT", freeMode ? "SETUP:" : "SETUP;"}));
  }
  ControlBit0Switch = 0;
}

TEST(LinkSetUp, ClosingTheFramedLinkTellsTheBoard) {
  auto link = std::make_unique<BoardLink>(boardsim::Variant::Framed);
  ASSERT_TRUE(link->WaitVariant());  // the set-up frame answered too
  auto* board = &link->board;
  // Snapshot of the board's reply count, so the test can require exactly one more reply: the one
  // to "CC".
  const int replies = board->RepliesSent();
  link->ui.Invoke([&] { link->view->OnDestroy(); });
  EXPECT_TRUE(WaitUntil([&] { return board->Commands().back() == "CC"; }));
  EXPECT_TRUE(WaitUntil([&] { return board->RepliesSent() == replies + 1; })) << "the board answers the close";
  link->ui.Idle();
  EXPECT_TRUE(link->prompt->Texts().empty()) << "and its answer needs nothing more";
  // After destruction the view reports no variant (-1).
  EXPECT_EQ(link->view->GetProtocolVariant(), -1);
}

TEST(ControllerLink, ParametersSpeedAndAShortStreamInBothVariants) {
  for (auto variant : {boardsim::Variant::Plain, boardsim::Variant::Framed}) {
    SCOPED_TRACE(variant == boardsim::Variant::Plain ? "plain" : "framed");
    BoardLink link(variant);
    ASSERT_TRUE(link.WaitVariant());
    // Drops the "TT" and set-up records, so the counts below cover only this test's commands.
    link.board.ClearRecords();
    auto& c = *link.controller;

    const auto record = DefaultRecord();
    ASSERT_EQ(c.SendParameters(record), 1);
    EXPECT_EQ(c.linkReady.load(), 1);
    const auto block = BuildParameterBlock(record);
    EXPECT_EQ(link.board.LastParameterBlock(), boardsim::Bytes(block.begin(), block.end()));
    int frequency = 600;
    double duty = 25;
    ASSERT_EQ(c.SendSpeed(frequency, duty), 1);
    // SendSpeed writes the frequency it actually used back through the reference: 600 goes in and
    // 500 comes back.
    EXPECT_EQ(frequency, 500);
    EXPECT_EQ(link.board.LastSpeedBlock(), (boardsim::Bytes{0, 57, 0, 14}));

    // A non-zero step counter shows that a successful home return clears it and marks the worker
    // as done.
    AxisStepCounters[0] = 12;
    ASSERT_EQ(c.BackToOrigin(false), 1);
    EXPECT_EQ(AxisStepCounters[0].load(), 0);
    EXPECT_EQ(link.workerDone.load(), 1);
    ASSERT_EQ(c.SendMarkBegin(), 1);
    const auto moves = SomeMoves(40);
    for (const auto& m : moves) ASSERT_EQ(c.SendMove(m.x, m.y, m.flags), 1);
    ASSERT_EQ(c.SendPause(), 1);
    ASSERT_EQ(c.SendStreamEnd(), 1);
    EXPECT_EQ(link.board.Moves(), moves);
    EXPECT_FALSE(link.board.InStream());
    // The plain variant wraps the stream in "HH" and "WW". The framed variant sends neither but
    // still sends "PAUSE" and "END".
    if (variant == boardsim::Variant::Plain) {
      EXPECT_EQ(link.Count("HH"), 1);
      EXPECT_EQ(link.Count("WW"), 1);
    } else {
      EXPECT_EQ(link.Count("HH"), 0) << "hello and WW are not sent framed";
      EXPECT_EQ(link.Count("WW"), 0);
    }
    EXPECT_EQ(link.Count("PAUSE"), 1);
    EXPECT_EQ(link.Count("END"), 1);
    EXPECT_EQ(link.board.ChecksumErrors(), 0);
    EXPECT_TRUE(link.prompt->Texts().empty());
  }
}

TEST(ControllerLink, FramedStreamResendsAndResynchronisesWithoutDoubleMoves) {
  BoardLink link(boardsim::Variant::Framed);
  ASSERT_TRUE(link.WaitVariant());
  auto& c = *link.controller;
  // Faults are numbered by the board's replies from here on, so numbers 3 and 6 hit specific move
  // records.
  ASSERT_EQ(c.SendMarkBegin(), 1);
  link.board.QueueFault({FaultKind::Corrupt, 3});  // the board ran record 3 but its reply was garbled
  link.board.QueueFault({FaultKind::Resend, 6});   // the board asks for record 5 again
  const auto moves = SomeMoves(10);
  for (const auto& m : moves) ASSERT_EQ(c.SendMove(m.x, m.y, m.flags), 1);
  // Despite the garbled reply and the resend request, the board's move log equals the sent list,
  // with no duplicates and no gaps.
  EXPECT_EQ(link.board.Moves(), moves) << "each move exactly once";
  EXPECT_EQ(link.Count("RESYNC"), 1);
  EXPECT_EQ(link.Count("RESEND"), 1);
  EXPECT_EQ(c.commFailed.load(), 0);
}

TEST(ControllerLink, BoardStopRequestsSetTheStopBitAndCountAsGood) {
  for (auto variant : {boardsim::Variant::Plain, boardsim::Variant::Framed}) {
    BoardLink link(variant);
    ASSERT_TRUE(link.WaitVariant());
    ASSERT_EQ(link.controller->SendMarkBegin(), 1);
    // The board's second reply carries a stop request: the first move leaves MSW_STOP_REQUEST
    // clear and the second sets it. Both still return 1.
    link.board.QueueFault({FaultKind::Stop, 2});
    EXPECT_EQ(link.controller->SendMove(1, 1, 0), 1);
    EXPECT_EQ(MarkStatusWord.load() & MSW_STOP_REQUEST, 0u);
    EXPECT_EQ(link.controller->SendMove(2, 2, 0), 1);
    EXPECT_NE(MarkStatusWord.load() & MSW_STOP_REQUEST, 0u);
    // Clears the global status word so the next variant starts without the stop bit.
    MarkStatusWord = 0;
  }
}

TEST(ControllerLink, PlainTimeOutFailsAtOnceWithoutAQuestion) {
  // A board that waits for the block no longer than for the rest of a command.
  boardsim::BoardConfig config{boardsim::Variant::Plain};
  // Matching blockWaitMs to partialTimeoutMs makes the board give up on the dropped command
  // quickly, which the later wait depends on.
  config.blockWaitMs = config.partialTimeoutMs;
  BoardLink link(config);
  ASSERT_TRUE(link.WaitVariant());
  link.controller->SetTimeoutScale(0.05);  // 3000 ms -> 150 ms
  // The first reply is dropped, so the parameter send times out. In the plain variant this gives 0
  // at once, with no retry and no question.
  link.board.QueueFault({FaultKind::Drop, 1});
  EXPECT_EQ(link.controller->SendParameters(DefaultRecord()), 0);
  EXPECT_EQ(link.controller->linkReady.load(), 0);
  // "HH" is logged by the board thread, so the count is awaited before it is checked for exactly
  // one.
  ASSERT_TRUE(WaitUntil([&] { return link.Count("HH") == 1; }));
  EXPECT_EQ(link.Count("HH"), 1) << "one try only";
  EXPECT_TRUE(link.prompt->Texts().empty());
  // The board is fine again once it gave up waiting for the block, 250 ms of
  // its own clock after the "HH" it has read: more than that must pass before
  // the next bytes (a longer pause only makes it surer).
  std::this_thread::sleep_for(300ms);
  link.controller->SetTimeoutScale(1);
  // With the normal timeout restored and the board recovered, the same send succeeds.
  EXPECT_EQ(link.controller->SendParameters(DefaultRecord()), 1);
}

TEST(ControllerLink, FiveResendsAskTheOperator) {
  // Each answer gets a fresh link. The single queued answer is the reply to the one question the
  // test expects.
  for (int answer : {IDYES, IDNO}) {
    BoardLink link(boardsim::Variant::Framed);
    ASSERT_TRUE(link.WaitVariant());
    // Lets the UI thread empty its queue, including the set-up frame, so that the five queued
    // faults hit the parameter command's replies.
    link.ui.Idle(50ms);
    for (int i = 1; i <= 5; ++i) link.board.QueueFault({FaultKind::Resend, i});
    link.prompt->QueueAnswer(answer);
    const int result = link.controller->SendParameters(DefaultRecord());
    ASSERT_EQ(link.prompt->Requests().size(), 1u);
    // The expected text is compared exactly as the prompt shows it.
    EXPECT_EQ(link.prompt->Requests()[0].text, "Data comunicate error,are you want retry?");
    EXPECT_EQ(link.prompt->Requests()[0].type, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
      EXPECT_EQ(result, 1);
      // After Yes the link has asked five resends and the parameters went out once. After No it
      // reports failure and gives the link up.
      EXPECT_EQ(link.Count("RESEND"), 5);
      EXPECT_EQ(link.Count("PARA"), 1);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(link.controller->commFailed.load(), 1);
      EXPECT_EQ(link.controller->linkGivenUp.load(), 1);
    }
  }
}

TEST(ControllerLink, OriginWithoutReplyNamesTheAxis) {
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  link.controller->SetTimeoutScale(0.002);  // 120 s -> 240 ms
  // The origin reply is dropped, so the home return fails, names an axis in the message, leaves
  // AxisStepCounters[1] at 7 and still marks the worker as done.
  link.board.QueueFault({FaultKind::Drop, 1});
  AxisStepCounters[1] = 7;
  EXPECT_EQ(link.controller->BackToOrigin(false), 0);
  EXPECT_EQ(link.prompt->Texts(), (std::vector<std::string>{"X back origin error!"}));
  EXPECT_EQ(AxisStepCounters[1].load(), 7);
  EXPECT_EQ(link.workerDone.load(), 1);

  // A board that reports Y away from home: status bits 2-3 against the mask.
  link.controller->SetTimeoutScale(1);
  // The polarity mask and the board's origin status are both injected, so the check of the status
  // against the mask can be driven from the test. Status 0x04 against mask 0x01 counts as success
  // and is stored in originStatus.
  link.controller->SetPolarityMaskSource([] { return 0x01; });
  link.board.SetOriginStatus(0x04);
  EXPECT_EQ(link.controller->BackToOrigin(false), 1);
  EXPECT_EQ(link.controller->originStatus.load(), 0x04);
  // A garbled reply: status 0x04 ^ 0x5A = 0x5E, against mask 1 only Y is off.
  link.board.QueueFault({FaultKind::Corrupt, 1});
  // Clears earlier texts so only the garbled reply's message is compared.
  link.prompt->Clear();
  EXPECT_EQ(link.controller->BackToOrigin(false), 0);
  EXPECT_EQ(link.prompt->Texts(), (std::vector<std::string>{"Y back origin error!"}));
}

TEST(ControllerLink, LinkNotOpenRefusesParameters) {
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  // The link is closed on the UI thread, where the view owns it. Every command after this meets a
  // closed port.
  link.ui.Invoke([&] { link.view->GetLink()->Close(); });
  EXPECT_EQ(link.controller->SendParameters(DefaultRecord()), 0);
  EXPECT_EQ(link.prompt->Texts(), (std::vector<std::string>{"USB com-line not insert ok or power is off!"}));
  EXPECT_EQ(link.workerDone.load(), 1);
  int f = 100;
  double d = 50;
  EXPECT_EQ(link.controller->SendSpeed(f, d), 0);
  // With board type 0 the speed command and the stream end succeed even on the closed link. The
  // parameter send above failed on that same link.
  link.controller->SetBoardTypeSource([] { return 0; });
  EXPECT_EQ(link.controller->SendSpeed(f, d), 1) << "port boards need no speed command";
  EXPECT_EQ(link.controller->SendStreamEnd(), 1);
}

// The abort goes out before the command after it, also one prepared before the UI thread handed the abort over.
TEST(ControllerLink, AbortLeavesTheStreamAndTheBoardAnswersAfterwards) {
  for (auto variant : {boardsim::Variant::Plain, boardsim::Variant::Framed}) {
    BoardLink link(variant);
    ASSERT_TRUE(link.WaitVariant());
    ASSERT_EQ(link.controller->SendMarkBegin(), 1);
    ASSERT_EQ(link.controller->SendMove(3, 4, 0), 1);
    std::atomic<bool> release{false};
    // A window whose handler blocks the UI thread until release is set. Posting to it makes the
    // abort wait in the queue behind it.
    UiThread::Window busy{link.ui, [&](const platform::Message&) { WaitUntil([&] { return release.load(); }); }};
    busy.Post({});
    link.controller->SendAbort();
    // Starts the next command on another thread while the abort is still queued. The wait below
    // proves its request was prepared first, and the board must still see the abort before it.
    std::thread next([&] { EXPECT_EQ(link.controller->BackToOrigin(false), 1); });
    EXPECT_TRUE(WaitUntil([&] { return link.view->GetComRequest()->GetType() == COM_ORIGIN; }));
    release = true;
    next.join();
    // Exactly one "ABORT" went out and the board left streaming mode.
    EXPECT_EQ(link.Count("ABORT"), 1);
    EXPECT_FALSE(link.board.InStream());
  }
}

TEST(ControllerLink, ALateReplyDoesNotUpsetTheCommandsAfterIt) {
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  link.controller->SetTimeoutScale(0.05);  // 150 ms
  // The board holds its first reply, so SendMarkBegin times out with 0 at the reduced timeout.
  link.board.QueueFault({FaultKind::Hold, 1});
  EXPECT_EQ(link.controller->SendMarkBegin(), 0);
  // The late "MM" arrives now, for a command nobody waits on any more.
  ASSERT_TRUE(link.board.ReleaseHeld());
  // Waits until the late reply has reached the shared request, then lets the UI thread finish
  // handling it before new commands start.
  ASSERT_TRUE(WaitUntil([&] { return link.view->GetComRequest()->GetReplyLength() > 0; }));
  link.ui.Idle();
  link.controller->SetTimeoutScale(1);
  // Each later command gets its own reply, not the stale "MM".
  EXPECT_EQ(link.controller->SendMarkBegin(), 1);
  EXPECT_EQ(link.controller->SendMove(1, 2, 3), 1);
  EXPECT_EQ(link.controller->SendStreamEnd(), 1);
}

TEST(ControllerLink, HandKeyFromTheBoardStartsTheLayoutView) {
  std::atomic<std::uint32_t> ticks{0};  // the link's milliseconds, stepped here
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  // The link reads milliseconds from this counter instead of a clock, so the test decides when a
  // hand-key report is accepted.
  link.view->GetLink()->SetTickSource([&ticks] { return ticks.load(); });
  ticks = CComLink::kHandKeyGapMs;  // reports in the link's first second are not taken
  link.board.SendHandKey();
  // The report must reach the layout window as exactly one WM_HARD_START. The link can still run
  // commands afterwards.
  EXPECT_TRUE(WaitUntil([&] { return link.hardStarts != 0; }));
  EXPECT_EQ(link.hardStarts.load(), 1);
  EXPECT_EQ(link.controller->SendMarkBegin(), 1);
}

TEST(ControllerLink, ASetUpFrameReplacedWhileTheUiThreadIsBusyIsNeverSent) {
  BoardLink link(boardsim::Variant::Framed);
  std::atomic<bool> stalled{false}, release{false};
  // The hook is installed on the UI thread because it is called there. On the first version reply
  // it blocks that thread until release, holding the set-up frame in the queue.
  link.ui.Invoke([&] {
    link.afterViewMessage = [&](const platform::Message& m) {
      if (m.msg != WM_COM_VERSION_REPLY || stalled) return;
      stalled = true;  // the set-up frame waits in the queue behind this handler
      while (!release) std::this_thread::sleep_for(1ms);
    };
  });
  ASSERT_TRUE(WaitUntil([&] { return stalled.load(); }));
  // The board holds back its next reply and lets the one after it fall: a
  // reply to the set-up frame must not pass for the parameters'.
  link.board.QueueFault({FaultKind::Delay, 1, 150});
  link.board.QueueFault({FaultKind::Drop, 2});

  // -1 marks that the worker has not finished yet.
  std::atomic<int> result{-1};
  // Sends the parameters directly through SendCommand on a worker thread while the UI thread is
  // stalled, so they replace the set-up frame in the shared request.
  std::thread worker([&] {
    const auto block = BuildParameterBlock(DefaultRecord());
    result = link.controller->SendCommand(COM_PARAMETERS, block.data(), kParameterBlockSize,
                                          CommandTimeoutMs(COM_PARAMETERS));
  });
  // Releases the UI thread only after the request shows the parameters' type, i.e. after the
  // set-up frame was replaced.
  EXPECT_TRUE(WaitUntil([&] { return link.view->GetComRequest()->GetType() == COM_PARAMETERS; }));
  release = true;
  worker.join();
  EXPECT_EQ(result.load(), 1) << "the parameters' own reply, held back";
  // The board saw only the version query and the parameters.
  EXPECT_EQ(link.Commands(), (std::vector<std::string>{"TT", "PARA"})) << "the replaced set-up frame never went out";
}

// A stop requested on another thread while a move waits for the board wakes
// the wait at once, on the process clock: the stop question decides. Yes ends
// the move unanswered; No waits on and takes the answer that came meanwhile.
TEST(ControllerLink, StopRequestWakesTheWaitingMoveAndTheQuestionDecides) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop);
    BoardLink link(boardsim::Variant::Plain);
    ASSERT_TRUE(link.WaitVariant());
    ASSERT_EQ(link.controller->SendMarkBegin(), 1);
    // The move's reply is held, so without a stop SendMove would wait out its full timeout.
    link.board.QueueFault({FaultKind::Hold, 1});
    CComRequest* request = link.view->GetComRequest();
    int asked = 0;
    // The stop question is answered by the test. For No it first releases the held reply, waits
    // until the request records success, and clears both stop bits so the wait does not stop
    // again.
    link.controller->SetStopQuestion([&] {
      ++asked;
      if (stop) return true;
      link.board.ReleaseHeld();
      EXPECT_TRUE(WaitUntil([request] { return request->IsSuccessSet(); }));
      MarkStatusWord.fetch_and(~(MSW_STOP_REQUEST | MSW_STOP_CONFIRMED));
      return false;
    });
    // Requests the stop only after the board has logged the move, so the stop arrives while
    // SendMove is waiting.
    std::thread stopKey([&] {
      WaitUntil([&] { return !link.board.Moves().empty(); });
      RequestMarkStop();
    });
    const int moved = link.controller->SendMove(1, 2, 3);  // ten minutes without the stop
    stopKey.join();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(moved, stop ? 0 : 1);
    // stoppedInWait counts the wait that ended by the stop: 1 after Yes, 0 after No.
    EXPECT_EQ(link.controller->stoppedInWait.load(), stop ? 1 : 0);
    EXPECT_TRUE(link.prompt->Texts().empty());
    MarkStatusWord = 0;
  }
}

// The board's side of the line closes while a command waits: each try fails
// at once, and the operator is asked; after No nothing more is tried on the
// lost port, and a home return that cannot be made blames no axis.
TEST(ControllerLink, LostPortFailsEveryTryAtOnceAndNoGivesItUp) {
  BoardLink link(boardsim::Variant::Plain);
  ASSERT_TRUE(link.WaitVariant());
  // With the first reply held and the runner stopped once "MM" is logged, the board's side closes
  // while SendMarkBegin waits.
  link.board.QueueFault({FaultKind::Hold, 1});
  // The single queued No answers the retry question, after which the link is given up.
  link.prompt->QueueAnswer(IDNO);
  std::thread unplug([&] {
    WaitUntil([&] { return link.Count("MM") == 1; });
    link.runner.Stop();
  });
  EXPECT_EQ(link.controller->SendMarkBegin(), 0);
  unplug.join();
  EXPECT_EQ(link.prompt->Texts(), std::vector<std::string>{"Data comunicate error,are you want retry?"});
  EXPECT_FALSE(link.view->IsLinkOpen());
  // The link marks the port as Lost and reports it as not open.
  EXPECT_EQ(link.view->GetLink()->State(), CComLink::PortState::Lost);
  EXPECT_EQ(link.controller->linkGivenUp.load(), 1);
  // The home return on the given-up link fails without another prompt: the text list still holds
  // only the retry question.
  EXPECT_EQ(link.controller->BackToOrigin(false), 0);
  EXPECT_EQ(link.prompt->Texts().size(), 1u);
  EXPECT_EQ(link.workerDone.load(), 1);
}
