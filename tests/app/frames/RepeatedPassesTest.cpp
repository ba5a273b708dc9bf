// Jobs held in their waits on the simulated board, as the operator sets them
// up and runs them: "Continue times:" and "Continue interval:" on the
// parameter record's "Work style..." page, "Start mark(S)" from the Mark menu,
// the red countdown in the layout view during the wait between passes, and
// "Pause marking" from the tool bar in that wait, which asks whether to stop;
// the stop keys pressed while a job waits out its start delay, wherever the
// focus was left; jobs whose board is unplugged (and a new one plugged in),
// falls silent or is only slow while they wait for it; and the stop keys in
// the wait of "Machine origin".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/CommandIds.h"
#include "app/core/MachineSetFile.h"
#include "app/core/StatusTexts.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CDisMarkFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/views/CProperityPane.h"
#include "app/views/CVendrikView.h"
#include "app/views/model/CVendrikViewModel.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/CMarkControlWnd.h"
#include "marking/controller/ControllerMessages.h"
#include "marking/link/CComLink.h"
#include "marking/link/CComRequest.h"
#include "marking/link/WireProtocol.h"
#include "marking/widgets/CColorProgressCtrl.h"
#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/FileDialog.h"
#include "platform/Prompt.h"
#include "platform_qt/QtPumpHook.h"
#include "properties/link/CProperityView.h"
#include "properties/sheet/CObjProperitySheet.h"
#include "tests/app/frames/BoardJobFixture.h"
#include "tests/app/frames/LayoutWindowFixture.h"
#include "tests/support/WaitFor.h"
#include "tools/boardsim/BoardSimRunner.h"
#include "tools/boardsim/BoardSimulator.h"
#include "values/ShellValues.h"

namespace {

// The process clock here: real time, except that a wait of a second or more
// (busy; for an event: at most, the board's being longer) holds until the test lets it
// go, and then counts as waited at once. No test sleeps through the seconds.
class HeldClock : public platform::Clock {
 public:
  std::int64_t QueryCounter() override { return real_.QueryCounter() + offsetTicks_.load(); }
  std::int64_t CounterFrequency() override { return real_.CounterFrequency(); }
  void BusyWaitMicros(double micros) override {
    if (!(micros >= 1e6)) {
      real_.BusyWaitMicros(micros);
      return;
    }
    {
      std::unique_lock lock(mutex_);
      ++held_;
      ++waiting_;
      changed_.wait(lock, [this] { return released_ > 0 || open_; });
      if (released_ > 0) --released_;
      --waiting_;
    }
    offsetTicks_ += static_cast<std::int64_t>(micros / 1e6 * static_cast<double>(real_.CounterFrequency()));
  }
  void SleepMicros(double micros) override { real_.SleepMicros(micros); }
  // The link's waits for the board: each one's time-out as it began, and how
  // often the waits have looked at the time.
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMicros,
                 const std::function<bool()>& done) override {
    const bool countdown = deadlineMicros - NowMicros() <= 1000000;
    {
      std::lock_guard held(mutex_);
      timeOuts_.push_back(deadlineMicros - NowMicros());
    }
    while (!done()) {
      if (countdown ? LetGo(deadlineMicros) : NowMicros() >= deadlineMicros) return false;
      ++looks_;
      cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
  }
  std::vector<std::int64_t> TimeOuts() const {
    std::lock_guard lock(mutex_);
    return timeOuts_;
  }
  int Looks() const { return looks_.load(); }
  // The time moves on at once.
  void Jump(double seconds) {
    offsetTicks_ += static_cast<std::int64_t>(seconds * static_cast<double>(real_.CounterFrequency()));
  }
  // Held waits so far, and whether one holds now.
  int Held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }
  bool Holding() const {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }
  void LetOneGo() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }
  // A held wait for an event is let go (once open, at once) and its time passes.
  bool LetGo(std::int64_t deadlineMicros) {
    std::lock_guard lock(mutex_);
    if (released_ == 0 && !open_) return false;
    released_ -= released_ > 0 ? 1 : 0;
    offsetTicks_ += std::max<std::int64_t>(deadlineMicros - NowMicros(), 0) * (real_.CounterFrequency() / 1000000);
    return true;
  }
  // From now on nothing is held.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  platform::SteadyClock real_;
  std::atomic<std::int64_t> offsetTicks_{0};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  int waiting_ = 0;
  int released_ = 0;
  bool open_ = false;
  std::vector<std::int64_t> timeOuts_;
  std::atomic<int> looks_{0};
};

std::string SecondsLeft(int n) { return "\xE5\x89\xA9 " + std::to_string(n) + " \xE7\xA7\x92"; }

// A stop ("Pause marking", a key, Key_Eject: the board unplugged), the answer to what it asks, what follows.
struct StopAnswer {
  const char* name;
  int answer;
  QString finished;  // the status bar's count at the end
  int markBegins;    // pass blocks the board was given
  Qt::Key key = Qt::Key_unknown;
  const char* asked = "Are you terminated marking-6";
};

void PrintTo(const StopAnswer& a, std::ostream* os) { *os << a.name; }

// The program on the simulated board with the held clock.
class HeldJobTest : public BoardJobTest {
 protected:
  void SetUp() override {
    BoardJobTest::SetUp();
    platform::SetClock(clock_);
  }
  void TearDown() override {
    clock_->Open();
    BoardJobTest::TearDown();
    platform::SetClock(std::make_shared<platform::SteadyClock>());
  }

  // A new layout with a line, the link to the board up, and the parameter
  // record set to three passes six seconds apart on its "Work style..." page.
  void SetUpThreePasses() {
    StartWithNewLayout();
    CProperityView* link = Child()->PropertyPane()->View();
    ASSERT_TRUE(PumpQtUntil([link] { return link->GetProtocolVariant() >= 0; }));
    DrawTwoPoint(cmd::ID_ADD_LINE, Px(-10, 0), Px(10, 0));
    ASSERT_EQ(Count(), 2);
    ClickRow(RowOf(Doc().Objects().GetAt(0)));
    OpenPage("Work style...");
    TypeIntoPage("edit1014", "3");
    TypeIntoPage("edit1015", "6");
    const CDrawProperity* record = Doc().Objects().GetAt(0)->GetObjectAs<CDrawProperity>();
    ASSERT_EQ(record->GetContinuousCount(), 3);
    ASSERT_EQ(record->GetRestTime(), 6);
    ASSERT_EQ(record->GetResetAfterN(), 1);
    // The marking window shows while the job runs.
    Command(cmd::ID_OPEN_MARK_WINDOW);
  }
  // "Start mark(S)" from the Mark menu.
  void StartFromTheMarkMenu() {
    CMainFrame* frame = app_->MainFrame();
    frame->UpdateCommandUI();  // as opening the menu does
    QMenu* mark = nullptr;
    for (QAction* entry : frame->menuBar()->actions())
      if (entry->text() == "Mark(&M)") mark = entry->menu();
    ASSERT_NE(mark, nullptr);
    QAction* start = frame->Action(cmd::ID_START_MARK);
    ASSERT_TRUE(mark->actions().contains(start));
    ASSERT_TRUE(start->isEnabled());
    start->trigger();
  }
  // Until the view counts n seconds left (painting meanwhile would meet the job at work).
  bool UntilSecondsLeft(int n) {
    return PumpQtUntil([this, n] { return Model().m_bCountdown.load() && Model().CountdownText() == SecondsLeft(n); });
  }
  // What a paint of the layout view writes now, through the recording context.
  std::vector<std::string> DrawnTexts() {
    platform::RecordingDeviceContext dc;
    Model().OnDraw(dc, View()->GetScrollPosition(), View()->ClientWidth(), View()->ClientHeight());
    std::vector<std::string> texts;
    for (const platform::DcOp& op : dc.Ops())
      if (op.kind == platform::DcOp::TextOut && op.color == RGB(255, 0, 0)) texts.push_back(op.text);
    return texts;
  }
  // The view as painted, around its centre where the countdown stands.
  QImage Centre() {
    const QImage shot = View()->viewport()->grab().toImage();
    return shot.copy(shot.width() / 2 - 150, shot.height() / 2 - 60, 300, 120);
  }
  static int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    return n;
  }
  // Where the job stands, for a failure's message.
  std::string JobState() const {
    std::string state = "status word " + std::to_string(MarkStatusWord.load()) + ", held seconds " +
                        std::to_string(clock_->Held()) + ", board saw:";
    for (const std::string& c : board_.Commands()) state += " " + c;
    state += ", asked:";
    for (const std::string& t : prompt_->Texts()) state += " \"" + t + "\"";
    return state;
  }

  std::shared_ptr<HeldClock> clock_ = std::make_shared<HeldClock>();
};

class RepeatedPassesTest : public HeldJobTest, public ::testing::WithParamInterface<StopAnswer> {};

}  // namespace

TEST_P(RepeatedPassesTest, StopInTheWaitBetweenPassesAsksAtOnceAndTheAnswerDecides) {
  SetUpThreePasses();
  const int redBefore = RedPixels(Centre());
  prompt_->QueueAnswer(GetParam().answer);
  StartFromTheMarkMenu();

  // After the first pass the head went home and the view counts six seconds down.
  ASSERT_TRUE(UntilSecondsLeft(6)) << JobState();
  CDisMarkFrame* display = Child()->DisplayFrame();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->isVisible());
  EXPECT_EQ(DrawnTexts(), std::vector<std::string>{SecondsLeft(6)});
  QImage shown = Centre();
  EXPECT_GT(RedPixels(shown), redBefore + 20) << "the seconds are painted in red";

  if (GetParam().key == Qt::Key_unknown) Command(cmd::ID_PAUSE_MARK);
  else if (GetParam().key == Qt::Key_Eject) Unplug();
  else if (GetParam().key == Qt::Key_Exit) Command(cmd::ID_APP_EXIT);
  else if (GetParam().key == Qt::Key_Close) Command(cmd::ID_FILE_CLOSE);
  else QTest::keyClick(app_->MainFrame()->windowHandle(), GetParam().key);
  // Asked in the first second; a job that goes on rests on, a second at a time.
  ASSERT_TRUE(PumpQtUntil([this] { return !prompt_->Texts().empty(); })) << JobState();
  for (int left = 5; left >= 1 && GetParam().markBegins > 1; --left) {
    SCOPED_TRACE(left);
    clock_->LetOneGo();
    ASSERT_TRUE(UntilSecondsLeft(left)) << JobState();
    EXPECT_EQ(DrawnTexts(), std::vector<std::string>{SecondsLeft(left)});
    const QImage next = Centre();
    EXPECT_NE(next, shown) << "each second is painted anew";
    shown = next;
  }
  clock_->Open();  // the last second, and the later waits of a job that goes on

  CMainFrame* frame = app_->MainFrame();
  ASSERT_TRUE(PumpQtUntil([this, frame] {
    Model().m_bMemValid = false;  // the layout is drawn anew all the while the job marks on
    View()->viewport()->repaint();
    return frame->MarkControl()->EndMarkingCalls() >= 1 && (MarkStatusWord.load() & MSW_MARKING) == 0;
  })) << "the job never ended";
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{GetParam().asked});
  EXPECT_EQ(BoardCount("PAUSE"), GetParam().key == Qt::Key_Eject ? 0 : 1);
  EXPECT_EQ(BoardCount("MM"), GetParam().markBegins);
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), GetParam().finished);
  EXPECT_EQ(MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED), 0u);

  PumpQtUntil([&] { return !display->isVisible(); });
  EXPECT_FALSE(display->isVisible()) << "the marking window hides at the end";
  EXPECT_TRUE(DrawnTexts().empty());
  PumpQtUntil([&] { return RedPixels(Centre()) <= redBefore; });
  EXPECT_LE(RedPixels(Centre()), redBefore) << "the countdown is gone from the view";
  frame->UpdateCommandUI();
  EXPECT_TRUE(Action(cmd::ID_START_MARK)->isEnabled());
  EXPECT_FALSE(Action(cmd::ID_START_MARK)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Answers, RepeatedPassesTest,
                         ::testing::Values(StopAnswer{"YesEndsTheJob", IDYES, QString::fromUtf8("1/3次"), 1},
                                           StopAnswer{"EscapeYes", IDYES, QString::fromUtf8("1/3次"), 1, Qt::Key_Escape},
                                           StopAnswer{"SpaceNo", IDNO, QString::fromUtf8("3/3次"), 3, Qt::Key_Space},
                                           StopAnswer{"UnpluggedNo", IDNO, QString::fromUtf8("1/3次"), 1, Qt::Key_Eject,
                                                      "Data comunicate error,are you want retry?"},
                                           StopAnswer{"NoCarriesOn", IDNO, QString::fromUtf8("3/3次"), 3},
                                           StopAnswer{"ExitYes", IDYES, QString::fromUtf8("1/3次"), 1, Qt::Key_Exit},
                                           StopAnswer{"CloseNo", IDNO, QString::fromUtf8("3/3次"), 3, Qt::Key_Close}),
                         [](const ::testing::TestParamInfo<StopAnswer>& info) { return std::string(info.param.name); });

namespace {

// How the page with the focused field was replaced, and the key pressed.
enum class PageGoneBy { RecentOpen, Undo };

struct StopKey {
  const char* name;
  Qt::Key key;
  PageGoneBy gone;
};

void PrintTo(const StopKey& k, std::ostream* os) { *os << k.name; }

class StopKeyTest : public HeldJobTest, public ::testing::WithParamInterface<StopKey> {
 protected:
  void SetUp() override {
    HeldJobTest::SetUp();
    platform::SetFileDialog(files_);
    // Two seconds between the start and the first mark: the job waits there.
    settings_->WriteDword(platform::kRegistryKey, "StartMarkDelay", 2000);
  }
  void TearDown() override {
    HeldJobTest::TearDown();
    platform::SetFileDialog(nullptr);
  }
  void SaveAs(const std::string& path) {
    files_->QueuePath(path);
    Command(cmd::ID_FILE_SAVE_AS);
    ASSERT_EQ(Doc().GetPathName(), path);
  }

  std::shared_ptr<platform::ScriptedFileDialog> files_ = std::make_shared<platform::ScriptedFileDialog>();
};

}  // namespace

// layout1.mrk open, "line-1" clicked in the object list and then its "Object
// name:" field; layout2.mrk opened from the recent files, which replaces the
// page that had the focus: the focus is back in the layout. Or Undo from the
// tool bar replaces the page, and the focus is nowhere. Either way a stop key
// pressed while the job waits (sent where the window system sends it: to the
// focus widget, or to the window when none has it) asks whether to stop, and
// the pass is not counted.
TEST_P(StopKeyTest, StopsAJobAfterTheFocusedNameFieldWasReplaced) {
  StartWithNewLayout();
  CProperityView* link = Child()->PropertyPane()->View();
  ASSERT_TRUE(PumpQtUntil([link] { return link->GetProtocolVariant() >= 0; }));
  const std::string layout1 = folder_ + "/layout1.mrk";
  const std::string layout2 = folder_ + "/layout2.mrk";
  // The arc is marked first: the job notices the stop inside it.
  DrawThree();
  SaveAs(layout1);
  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-10, -25), Px(10, -25));
  SaveAs(layout2);
  files_->QueuePath(layout1);
  Command(cmd::ID_FILE_OPEN);
  ASSERT_EQ(Doc().GetPathName(), layout1);
  const bool byUndo = GetParam().gone == PageGoneBy::Undo;
  if (byUndo) DrawTwoPoint(cmd::ID_ADD_LINE, Px(-10, -25), Px(10, -25));

  ClickRow(RowOf(Named("line-1")));
  OpenPage("Name");
  QWidget* page = Child()->PropertyPane()->View()->GetSheet()->currentWidget();
  auto* field = page != nullptr ? page->findChild<QLineEdit*>("edit1000") : nullptr;
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), field);
  if (byUndo) {
    Command(cmd::ID_EDIT_UNDO);
    ASSERT_EQ(Named("line-2"), nullptr);
  } else {
    ASSERT_EQ(app_->RecentFiles().Entries(), (std::vector<std::string>{layout1, layout2}));
    Command(cmd::ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(Doc().GetPathName(), layout2);
    EXPECT_EQ(QApplication::focusWidget(), View()) << "after an open the keys go to the layout";
  }

  prompt_->QueueAnswer(IDYES);
  StartFromTheMarkMenu();
  ASSERT_TRUE(PumpQtUntil([this] { return clock_->Holding(); })) << JobState();
  ASSERT_NE(MarkStatusWord.load() & MSW_MARKING, 0u);
  QTest::keyClick(app_->MainFrame()->windowHandle(), GetParam().key);
  EXPECT_NE(MarkStatusWord.load() & MSW_STOP_REQUEST, 0u) << "the key reached the stop handling";
  clock_->Open();
  CMainFrame* frame = app_->MainFrame();
  ASSERT_TRUE(PumpQtUntil([frame] {
    return frame->MarkControl()->EndMarkingCalls() >= 1 && (MarkStatusWord.load() & MSW_MARKING) == 0;
  })) << "the job never ended";
  EXPECT_EQ(prompt_->Texts(), std::vector<std::string>{"Are you terminated marking"}) << JobState();
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("0/1次"));
}

INSTANTIATE_TEST_SUITE_P(Keys, StopKeyTest,
                         ::testing::Values(StopKey{"EscapeAfterRecentOpen", Qt::Key_Escape, PageGoneBy::RecentOpen},
                                           StopKey{"SpaceAfterRecentOpen", Qt::Key_Space, PageGoneBy::RecentOpen},
                                           StopKey{"EnterAfterRecentOpen", Qt::Key_Return, PageGoneBy::RecentOpen},
                                           StopKey{"EscapeAfterUndo", Qt::Key_Escape, PageGoneBy::Undo}),
                         [](const ::testing::TestParamInfo<StopKey>& info) { return std::string(info.param.name); });

namespace {

// A prompt that can act while a question is open (as the operator might take
// a while to answer), then answers from its script.
class ActingPrompt : public platform::ScriptedPrompt {
 public:
  int Ask(const platform::PromptRequest& request) override {
    std::function<void()> act;
    {
      std::lock_guard lock(mutex_);
      act = std::move(whileOpen_);
      whileOpen_ = nullptr;
    }
    if (act) act();
    return ScriptedPrompt::Ask(request);
  }
  // Runs on the asking thread while the next question is open.
  void WhileNextQuestionIsOpen(std::function<void()> act) {
    std::lock_guard lock(mutex_);
    whileOpen_ = std::move(act);
  }

 private:
  std::mutex mutex_;
  std::function<void()> whileOpen_;
};

constexpr const char* kRetryQuestion = "Data comunicate error,are you want retry?";
constexpr const char* kStopQuestion = "Are you terminated marking";
constexpr const char* kHomeNotice = "Waiting for the head to return home: Esc or Space stops the wait";

// A job of one line on the simulated board. Its replies are numbered as the
// board gives them: 1 "HH", 2 "PARA", 3 "RR", 4 "MM", 5 the jump to the line,
// 6 the line itself. A framed board is not sent "HH": its "RR" is the second.
constexpr int kOriginReply = 3;
constexpr int kFramedOriginReply = 2;
constexpr int kLineReply = 6;

class LostBoardTest : public HeldJobTest {
 protected:
  void SetUp() override {
    HeldJobTest::SetUp();
    prompt_ = acting_;
    platform::SetPrompt(acting_);
    clock_->Open();  // nothing of these jobs is held but what the board holds
  }
  // A new layout with a line, the link up (a framed board set up too, so the
  // replies of the job are counted from its first).
  void SetUpOneLine() {
    StartWithNewLayout();
    CProperityView* link = Child()->PropertyPane()->View();
    ASSERT_TRUE(PumpQtUntil([link] { return link->GetProtocolVariant() >= 0; }));
    ASSERT_TRUE(PumpQtUntil(
        [this, link] { return link->GetProtocolVariant() == PROTOCOL_PLAIN || BoardCount("SETUP;") == 1; }));
    DrawTwoPoint(cmd::ID_ADD_LINE, Px(-10, 0), Px(10, 0));
    ASSERT_EQ(Count(), 2);
  }
  // Until the board has the command whose reply it holds: the origin, or a
  // move ("MM" follows the origin).
  bool UntilBoardHolds(int reply, int originReply = kOriginReply) {
    const std::size_t moves = static_cast<std::size_t>(std::max(reply - originReply - 1, 0));
    return PumpQtUntil(
        [this, moves] { return moves > 0 ? board_.Moves().size() >= moves : BoardCount("RR") >= 1; });
  }
  bool UntilJobEnds() {
    CMainFrame* frame = app_->MainFrame();
    return PumpQtUntil([frame] {
      return frame->MarkControl()->EndMarkingCalls() >= 1 && (MarkStatusWord.load() & MSW_MARKING) == 0;
    });
  }
  // Waits for the board with this time-out begun since the from-th wait.
  int WaitsWithTimeOut(double seconds, std::size_t from = 0) const {
    const auto timeOuts = clock_->TimeOuts();
    int seen = 0;
    for (std::size_t i = from; i < timeOuts.size(); ++i)
      seen += timeOuts[i] > (seconds - 1) * 1e6 && timeOuts[i] <= seconds * 1e6 ? 1 : 0;
    return seen;
  }
  bool UntilWaitWithTimeOut(double seconds, int n = 1, std::size_t from = 0) {
    return PumpQtUntil([this, seconds, n, from] { return WaitsWithTimeOut(seconds, from) >= n; });
  }
  // Runs `act` on the user-interface thread as soon as `ready()` holds, also
  // inside a wait that handles the events itself (the return home at a job's end).
  void WhenReady(std::function<bool()> ready, std::function<void()> act) {
    auto* timer = new QTimer(app_->MainFrame());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), act = std::move(act)] {
      if (!ready()) return;
      timer->stop();
      act();
    });
    timer->start(1);
  }
  int ProgressBarsShown() const {
    CMainFrame* frame = app_->MainFrame();
    int n = 0;
    for (int pane : {ID_PANE_PROGRESS_TOTAL, ID_PANE_PROGRESS_LOCAL})
      n += static_cast<int>(frame->Pane(pane)->findChildren<CColorProgressCtrl*>().size());
    return n;
  }
  // What every job's end leaves: the bars gone, Start free again, no stop pending.
  void ExpectEndedAsAnyJob() {
    EXPECT_EQ(ProgressBarsShown(), 0);
    app_->MainFrame()->UpdateCommandUI();
    EXPECT_TRUE(Action(cmd::ID_START_MARK)->isEnabled());
    EXPECT_FALSE(Action(cmd::ID_START_MARK)->isChecked());
    EXPECT_EQ(MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED), 0u);
  }
  std::vector<std::string> TextsAsked() const { return acting_->Texts(); }
  // The board is plugged in again while the n-th question is open.
  void PlugInWhileAsked(int n) {
    std::function<void()> act = [this] { EXPECT_TRUE(PlugIn()) << runner_.LastError(); };
    for (int i = 1; i < n; ++i) act = [this, act] { acting_->WhileNextQuestionIsOpen(act); };
    acting_->WhileNextQuestionIsOpen(act);
  }

  std::shared_ptr<ActingPrompt> acting_ = std::make_shared<ActingPrompt>();
};

// Where the board's side of the line is closed, and the operator's answers to
// the retry question.
struct HangUpCase {
  const char* name;
  int heldReply;
  std::vector<int> answers;
};

void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

class HangUpTest : public LostBoardTest, public ::testing::WithParamInterface<HangUpCase> {};

}  // namespace

// The board is unplugged while the job waits for it: its side of the line is
// closed. The waiting command fails at once, its five tries with it, and the
// operator is asked whether to retry (Yes tries five times more, and asks
// again); No ends the job as any job ends, with nothing counted or recorded
// and no home return on a line that is gone.
TEST_P(HangUpTest, UnpluggedBoardIsToldAtOnceAndNoEndsTheJob) {
  const HangUpCase& c = GetParam();
  SetUpOneLine();
  CMainFrame* frame = app_->MainFrame();
  const int marked = frame->MarkControl()->successCount.load();
  board_.QueueFault({boardsim::FaultKind::Hold, c.heldReply});
  for (int answer : c.answers) acting_->QueueAnswer(answer);
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(c.heldReply)) << JobState();
  ASSERT_TRUE(TextsAsked().empty());

  Unplug();
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_EQ(TextsAsked(), std::vector<std::string>(c.answers.size(), kRetryQuestion))
      << "asked, and nothing else said (no origin error either)";
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("0/1次"));
  EXPECT_EQ(frame->MarkControl()->successCount.load(), marked);
  ExpectEndedAsAnyJob();
  // Given up in that job only: plugged in again, "Machine origin" sets it up and sends it home, unasked.
  ASSERT_TRUE(PlugIn()) << runner_.LastError();
  Action(cmd::ID_MACHINE_ORIGIN)->trigger();
  EXPECT_EQ(TextsAsked().size(), c.answers.size()) << JobState();
}

INSTANTIATE_TEST_SUITE_P(
    Where, HangUpTest,
    ::testing::Values(HangUpCase{"WhileTheLineIsMarked", kLineReply, {IDNO}},
                      HangUpCase{"WhileTheHeadGoesHome", kOriginReply, {IDNO}},
                      HangUpCase{"RetriedOnceThenGivenUp", kLineReply, {IDYES, IDNO}}),
    [](const ::testing::TestParamInfo<HangUpCase>& info) { return std::string(info.param.name); });

namespace {

// A board unplugged while the job waits for it, plugged in again while the
// operator is asked whether to retry.
struct PlugInCase {
  const char* name;
  boardsim::Variant variant;
  int heldAfterOrigin;                 // the reply held, counted from the origin's: 0 the origin, 3 the line
  int pluggedInAt;                     // the question during which it comes back
  std::vector<std::string> firstSent;  // what the board is sent first once back
};

void PrintTo(const PlugInCase& c, std::ostream* os) { *os << c.name; }

class PlugInTest : public LostBoardTest, public ::testing::WithParamInterface<PlugInCase> {};
// The board plugged in again answers its first command at once (none), late (hold), not at all (drop) or garbled.
using FirstAnswer = std::optional<boardsim::FaultKind>;
class FirstAnswerTest : public LostBoardTest, public ::testing::WithParamInterface<FirstAnswer> {};

// The pen-up move from home that sums the moves (flags 0x08: x back, 0x10: y
// back); 0x20 when the move after it draws.
boardsim::MoveRecord WayBack(const std::vector<boardsim::MoveRecord>& moves, bool nextDraws) {
  long x = 0, y = 0;
  for (const auto& m : moves) {
    x += (m.flags & 0x08) ? -m.x : m.x;
    y += (m.flags & 0x10) ? -m.y : m.y;
  }
  return {static_cast<std::uint16_t>(std::labs(x)), static_cast<std::uint16_t>(std::labs(y)),
          static_cast<std::uint8_t>((x < 0 ? 0x08 : 0) | (y < 0 ? 0x10 : 0) | (nextDraws ? 0x20 : 0))};
}

}  // namespace

// The board plugged in again knows nothing of the job. Yes opens its device
// again, asks the board its variant (and sets a framed board up), sets it up
// as at the job's start, and sends the command that failed again, since
// nothing says the board did it. A move lost in the middle of the stream goes
// once the head is home, the stream begun again and the head back where that
// move starts: the part is marked whole, and nothing twice. The job then ends
// as any job ends. A Yes given before the board is back asks again.
TEST_P(PlugInTest, YesAfterTheBoardIsPluggedInAgainGoesOnWithTheJob) {
  const PlugInCase& c = GetParam();
  board_.SetVariant(c.variant);
  SetUpOneLine();
  CMainFrame* frame = app_->MainFrame();
  const int marked = frame->MarkControl()->successCount.load();
  const int origin = c.variant == boardsim::Variant::Framed ? kFramedOriginReply : kOriginReply;
  board_.QueueFault({boardsim::FaultKind::Hold, origin + c.heldAfterOrigin});
  for (int i = 0; i < c.pluggedInAt; ++i) acting_->QueueAnswer(IDYES);
  PlugInWhileAsked(c.pluggedInAt);
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(origin + c.heldAfterOrigin, origin)) << JobState();
  const std::size_t before = board_.Commands().size();
  const auto lost = board_.Moves();  // the last one unanswered

  Unplug();
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_EQ(TextsAsked(), std::vector<std::string>(static_cast<std::size_t>(c.pluggedInAt), kRetryQuestion));
  auto sent = board_.Commands();
  sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
  sent.resize(std::min(sent.size(), c.firstSent.size()));
  EXPECT_EQ(sent, c.firstSent) << JobState();
  EXPECT_EQ(BoardCount("RR"), 3) << "the lost one or the way back's, and the return home";
  const auto moves = board_.Moves();
  if (!lost.empty()) {
    ASSERT_GE(moves.size(), lost.size() + 2);
    const std::vector<boardsim::MoveRecord> done(lost.begin(), lost.end() - 1);
    EXPECT_EQ(moves[lost.size()], WayBack(done, (lost.back().flags & 0x80) != 0));
    EXPECT_EQ(moves[lost.size() + 1], lost.back()) << "the lost move again";
  }
  EXPECT_EQ(frame->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));
  EXPECT_EQ(frame->MarkControl()->successCount.load(), marked + 1);
  ExpectEndedAsAnyJob();
}

INSTANTIATE_TEST_SUITE_P(
    Board, PlugInTest,
    ::testing::Values(
        PlugInCase{"PlainWhileTheHeadGoesHome", boardsim::Variant::Plain, 0, 1, {"TT", "HH", "PARA", "RR", "MM"}},
        PlugInCase{"FramedWhileTheHeadGoesHome", boardsim::Variant::Framed, 0, 1, {"TT", "SETUP;", "PARA", "RR", "MM"}},
        PlugInCase{"PlainWhileTheLineIsMarked", boardsim::Variant::Plain, 3, 1, {"TT", "HH", "PARA", "RR", "MM"}},
        PlugInCase{"PlainYesBeforeItIsBack", boardsim::Variant::Plain, 3, 2, {"TT", "HH", "PARA", "RR", "MM"}},
        PlugInCase{"FramedWhileTheLineIsMarked", boardsim::Variant::Framed, 3, 1, {"TT", "SETUP;", "PARA", "RR", "MM"}},
        PlugInCase{"FramedYesBeforeItIsBack", boardsim::Variant::Framed, 3, 2, {"TT", "SETUP;", "PARA", "RR", "MM"}},
        PlugInCase{"PlainAfterTheLine", boardsim::Variant::Plain, 4, 1, {"TT", "HH", "PARA", "RR", "MM"}}),
    [](const ::testing::TestParamInfo<PlugInCase>& info) { return std::string(info.param.name); });

// The board is unplugged and plugged in again between jobs: the next job
// opens its device again, and marks. A failed first answer fails that job only, which says
// why, sends nothing more and lets the device go: the next finds and sets it up again.
TEST_P(FirstAnswerTest, JobStartedAfterTheBoardIsPluggedInAgainMarks) {
  SetUpOneLine();
  CComLink* link = Child()->PropertyPane()->View()->GetLink();
  Unplug();
  ASSERT_TRUE(PumpQtUntil([link] { return link->State() == CComLink::PortState::Lost; }));
  ASSERT_TRUE(PlugIn()) << runner_.LastError();
  std::size_t before = board_.Commands().size();
  const auto fault = GetParam();
  std::vector<std::string> told;
  if (fault) {
    told.push_back(*fault == boardsim::FaultKind::Corrupt ? "Get usb version error-2"
                                                          : "No answer from the board to the TT command!");
    board_.QueueFault({*fault, 1});
    StartFromTheMarkMenu();
    // Late: past the wait for its answers.
    if (*fault != boardsim::FaultKind::Corrupt && PumpQtUntil([this] { return BoardCount("TT") == 2; })) clock_->Jump(7);
    ASSERT_TRUE(UntilJobEnds()) << JobState();
    EXPECT_EQ(board_.Commands().size(), ++before) << "only the query: " << JobState();
    board_.ReleaseHeld();
  }

  StartFromTheMarkMenu();
  ASSERT_TRUE(BoardJobTest::UntilJobEnds(fault ? 1 : 0)) << JobState();
  EXPECT_EQ(TextsAsked(), told);
  ASSERT_GT(board_.Commands().size(), before);
  EXPECT_EQ(board_.Commands()[before], "TT") << "asked its variant first";
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));
  ExpectEndedAsAnyJob();
}

INSTANTIATE_TEST_SUITE_P(Board, FirstAnswerTest,
                         ::testing::Values(std::nullopt, boardsim::FaultKind::Hold, boardsim::FaultKind::Drop,
                                           boardsim::FaultKind::Corrupt),
                         [](const auto& info) { return std::string(info.param ? FaultName(*info.param) : "none"); });

// A rotary job's head cannot be taken back where the lost move starts (the
// rotary axis has no home): Yes sets the board plugged in again up, and the
// job ends, telling the operator that the part is to be started again. The
// head goes home on the board set up.
TEST_F(LostBoardTest, RotaryJobLostInTheStreamSaysThePartIsToBeStartedAgain) {
  SetUpOneLine();
  ClickRow(RowOf(Doc().Objects().GetAt(0)));
  OpenPage("Rotate setting");
  QCheckBox* rotate = nullptr;
  for (QCheckBox* box : Child()->PropertyPane()->View()->GetSheet()->currentWidget()->findChildren<QCheckBox*>())
    if (box->text() == "Rotate mark") rotate = box;
  ASSERT_NE(rotate, nullptr);
  QTest::mouseClick(rotate, Qt::LeftButton, Qt::NoModifier, QPoint(5, rotate->height() / 2));
  Settle();
  ASSERT_TRUE(rotate->isChecked());
  ASSERT_TRUE(Doc().Objects().GetAt(0)->GetObjectAs<CDrawProperity>()->IsRotateMark());
  board_.QueueFault({boardsim::FaultKind::Hold, kLineReply});
  acting_->QueueAnswer(IDYES);
  PlugInWhileAsked(1);
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(kLineReply)) << JobState();
  const std::size_t before = board_.Commands().size();

  Unplug();
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_EQ(TextsAsked(), (std::vector<std::string>{
                              kRetryQuestion,
                              "The board was plugged in again and the head's place is not known: start the part again!"}));
  auto sent = board_.Commands();
  sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
  EXPECT_EQ(sent, (std::vector<std::string>{"TT", "HH", "PARA", "RR"})) << "set up, and home at the end";
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("0/1次"));
  ExpectEndedAsAnyJob();
}

// The board stops answering while the head marks the line. Escape asks
// whether to stop at once, not when the ten minutes of the wait are over;
// Yes ends the job: the board is told to pause, and aborted when it does not
// answer that either. The return home then waits for the silent board, and
// Space asks there too.
TEST_F(LostBoardTest, SilentBoardAsksAtTheStopKeyAndYesEndsTheJob) {
  SetUpOneLine();
  board_.QueueFault({boardsim::FaultKind::Hold, kLineReply});
  acting_->QueueAnswer(IDYES);
  acting_->QueueAnswer(IDYES);
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(kLineReply)) << JobState();
  board_.SetSilent(true);
  const std::size_t before = board_.Commands().size();
  const std::size_t waitsBefore = clock_->TimeOuts().size();

  QTest::keyClick(app_->MainFrame()->windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(PumpQtUntil([this] { return !TextsAsked().empty(); })) << JobState();
  EXPECT_EQ(TextsAsked(), std::vector<std::string>{kStopQuestion});
  // The pause goes unanswered for its three seconds.
  ASSERT_TRUE(UntilWaitWithTimeOut(3, 1, waitsBefore)) << JobState();
  ASSERT_TRUE(PumpQtUntil([this] { return BoardCount("PAUSE") == 1; })) << JobState();
  // Home: the two minutes of the return are waited for, until the stop key,
  // and the status bar says so.
  QString notice;
  WhenReady([this, waitsBefore] { return WaitsWithTimeOut(120, waitsBefore) >= 1 && BoardCount("RR") == 2; },
            [this, &notice] {
              notice = app_->MainFrame()->NoticeText();
              QTest::keyClick(app_->MainFrame()->windowHandle(), Qt::Key_Space);
            });
  clock_->Jump(3);
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_EQ(notice, kHomeNotice);
  EXPECT_TRUE(app_->MainFrame()->NoticeText().isEmpty());

  EXPECT_EQ(TextsAsked(), (std::vector<std::string>{kStopQuestion, kStopQuestion})) << "no origin error";
  // The silent board is aborted: its stream is not ended, which would wait
  // ten minutes more.
  EXPECT_EQ(WaitsWithTimeOut(600), 2) << "the jump's and the line's only";
  auto commands = board_.Commands();
  commands.erase(commands.begin(), commands.begin() + static_cast<long>(before));
  EXPECT_EQ(commands, (std::vector<std::string>{"PAUSE", "ABORT", "RR"})) << JobState();
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("0/1次"));
  ExpectEndedAsAnyJob();
}

// The board falls silent while the head marks the line, and nobody presses
// a key: the ten minutes of the move run out, the job says which command had
// no answer, aborts the board's stream instead of waiting ten minutes more
// for its end, and the return home waits its two minutes, the status bar
// saying so, before the origin error.
TEST_F(LostBoardTest, SilentBoardUntilTheTimeOutSaysWhyTheJobEnded) {
  SetUpOneLine();
  board_.QueueFault({boardsim::FaultKind::Hold, kLineReply});
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(kLineReply)) << JobState();
  board_.SetSilent(true);
  ASSERT_TRUE(UntilWaitWithTimeOut(600, 2)) << "the jump's and the line's" << JobState();
  const std::size_t waitsBefore = clock_->TimeOuts().size();
  QString notice;
  WhenReady([this, waitsBefore] { return WaitsWithTimeOut(120, waitsBefore) >= 1 && BoardCount("RR") == 2; },
            [this, &notice] {
              notice = app_->MainFrame()->NoticeText();
              clock_->Jump(121);
            });
  clock_->Jump(601);
  ASSERT_TRUE(UntilJobEnds()) << JobState();

  EXPECT_EQ(TextsAsked(),
            (std::vector<std::string>{"No answer from the board to the move command!", "X back origin error!"}));
  EXPECT_EQ(notice, kHomeNotice);
  EXPECT_TRUE(app_->MainFrame()->NoticeText().isEmpty());
  EXPECT_EQ(WaitsWithTimeOut(600), 2) << "no stream end waited for";
  EXPECT_EQ(BoardCount("END"), 0);
  EXPECT_EQ(BoardCount("ABORT"), 1);
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("0/1次"));
  ExpectEndedAsAnyJob();
}

namespace {

// What the board sends while the stop key's question is open, and what the
// operator answers.
struct MeanwhileCase {
  const char* name;
  boardsim::FaultKind reply;  // Hold: its good answer; HeldStop: the machine's stop
  std::vector<int> answers;
  std::vector<std::string> asked;
  int pauses;          // pause records the board was sent
  std::size_t moves;   // moves it was sent
};

void PrintTo(const MeanwhileCase& c, std::ostream* os) { *os << c.name; }

class MeanwhileTest : public LostBoardTest, public ::testing::WithParamInterface<MeanwhileCase> {};

}  // namespace

// The board is slow to finish the line: the stop key asks, and while the
// question is open the board answers. No takes that answer, and the job goes
// on as if nothing had been asked; but a stop the machine reported with it
// stands, and is asked in turn.
TEST_P(MeanwhileTest, NoToTheStopKeyKeepsWhatTheBoardSentMeanwhile) {
  const MeanwhileCase& c = GetParam();
  SetUpOneLine();
  CComRequest* request = Child()->PropertyPane()->View()->GetComRequest();
  board_.QueueFault({c.reply, kLineReply});
  for (int answer : c.answers) acting_->QueueAnswer(answer);
  std::atomic<bool> answered{false};
  acting_->WhileNextQuestionIsOpen([&] {
    board_.ReleaseHeld();
    answered = WaitUntil([request] { return request->IsSuccessSet(); });
  });
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(kLineReply)) << JobState();

  QTest::keyClick(app_->MainFrame()->windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_TRUE(answered.load()) << "the board answered while the question was open";
  EXPECT_EQ(TextsAsked(), c.asked);
  EXPECT_EQ(board_.Moves().size(), c.moves) << "with the corner move after the line, when the job went on";
  EXPECT_EQ(BoardCount("PAUSE"), c.pauses);
  EXPECT_EQ(BoardCount("END"), 1);
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));
  ExpectEndedAsAnyJob();
}

INSTANTIATE_TEST_SUITE_P(
    Board, MeanwhileTest,
    ::testing::Values(MeanwhileCase{"ItsAnswer", boardsim::FaultKind::Hold, {IDNO}, {kStopQuestion}, 0, 3},
                      MeanwhileCase{"TheMachinesStop",
                                    boardsim::FaultKind::HeldStop,
                                    {IDNO, IDYES},
                                    {kStopQuestion, "Are you terminated marking-6"},
                                    1,
                                    2}),
    [](const ::testing::TestParamInfo<MeanwhileCase>& info) { return std::string(info.param.name); });

namespace {

// A stop key in the wait for the parameters that "Machine origin" sends a
// board not yet set up, and the operator's answer.
struct OriginWaitCase {
  const char* name;
  Qt::Key key;
  int answer;
  int homeReturns;  // "RR" sent
};

void PrintTo(const OriginWaitCase& c, std::ostream* os) { *os << c.name; }

class OriginWaitTest : public LostBoardTest, public ::testing::WithParamInterface<OriginWaitCase> {};

}  // namespace

// "Machine origin" on a board not set up sends the parameters first and
// waits for them. The stop keys ask there as in every wait for the board:
// Yes ends the command without an error and the head stays; No waits on, and
// the answer that came meanwhile lets the head go home.
TEST_P(OriginWaitTest, StopKeyInTheParameterWaitOfMachineOriginAsks) {
  const OriginWaitCase& c = GetParam();
  SetUpOneLine();
  ASSERT_EQ(BoardCount("PARA"), 0);
  CComRequest* request = Child()->PropertyPane()->View()->GetComRequest();
  board_.QueueFault({boardsim::FaultKind::Hold, 2});  // "PARA"
  acting_->QueueAnswer(c.answer);
  acting_->WhileNextQuestionIsOpen([&] {
    if (c.answer == IDNO) {
      board_.ReleaseHeld();
      WaitUntil([request] { return request->IsSuccessSet(); });
    }
  });
  WhenReady([this] { return BoardCount("PARA") == 1; },
            [this, &c] { QTest::keyClick(app_->MainFrame()->windowHandle(), c.key); });
  QAction* origin = Action(cmd::ID_MACHINE_ORIGIN);
  ASSERT_TRUE(app_->MainFrame()->ToolBar(ID_MAIN_TOOLBAR)->actions().contains(origin));
  origin->trigger();

  EXPECT_EQ(TextsAsked(), std::vector<std::string>{kStopQuestion}) << JobState();
  EXPECT_EQ(BoardCount("RR"), c.homeReturns) << JobState();
  EXPECT_EQ(MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED | MSW_HEAD_MOVING), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, OriginWaitTest,
                         ::testing::Values(OriginWaitCase{"EscapeYesStops", Qt::Key_Escape, IDYES, 0},
                                           OriginWaitCase{"SpaceNoWaitsOn", Qt::Key_Space, IDNO, 1}),
                         [](const ::testing::TestParamInfo<OriginWaitCase>& info) {
                           return std::string(info.param.name);
                         });

// A board that is only slow keeps the ten minutes a move may take: held for
// nearly all of them, its late answer finishes the job, and nobody was asked.
TEST_F(LostBoardTest, SlowBoardKeepsTheTimeOfAMove) {
  SetUpOneLine();
  board_.QueueFault({boardsim::FaultKind::Hold, kLineReply});
  StartFromTheMarkMenu();
  ASSERT_TRUE(UntilBoardHolds(kLineReply)) << JobState();
  ASSERT_TRUE(UntilWaitWithTimeOut(600, 2)) << "the jump's and the line's" << JobState();
  const int looks = clock_->Looks();
  clock_->Jump(599.5);
  ASSERT_TRUE(PumpQtUntil([&] { return clock_->Looks() > looks + 2; })) << "the wait saw the time move on";
  EXPECT_NE(MarkStatusWord.load() & MSW_MARKING, 0u);

  ASSERT_TRUE(board_.ReleaseHeld());
  ASSERT_TRUE(UntilJobEnds()) << JobState();
  EXPECT_TRUE(TextsAsked().empty());
  EXPECT_EQ(app_->MainFrame()->PaneText(ID_PANE_MARK_COUNT), QString::fromUtf8("1/1次"));
  ExpectEndedAsAnyJob();
}
