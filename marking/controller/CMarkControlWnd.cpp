/*
 * Reads the controller's settings from the registry on construction and writes five of them back
 * on destruction. SetContext points the controller at a document, display and view, and EnsureLink
 * builds the board link from the view's property host, keeping it while a job runs. StartMarking
 * prepares the progress bars and preview, then runs the job on the calling thread (port boards) or
 * on jobThread_ (USB board). EndMarking joins that thread, returns the head to the work position
 * or home, and clears the marking and stop bits of MarkStatusWord. RunInWorker runs short link
 * tasks on a thread while PumpOnce keeps the UI handling the link's replies.
 */
#include "marking/controller/CMarkControlWnd.h"

#include <chrono>
#include <thread>

#include "values/ShellValues.h"
#include "document/geometry/SharedHelpers.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/ControllerMessages.h"
#include "marking/controller/ControllerState.h"
#include "marking/link/LinkMessages.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

int ReadDwordOr(const char* name, int fallback) {
  // value starts at fallback, so it is still fallback if ReadRegDword does not write it.
  int value = fallback;
  ReadRegDword(name, value);
  return value;
}

// The delay's calibration comes from the registry; a missing or implausible
// value is measured again and stored.
void SetDelayFromStoredCpuSpeed(CPreciseDelay& delay) {
  int ticks = ReadDwordOr("CpuSpeed10", 0);
  // Only 1 to 999999 is accepted. A stored 0 or 1000000 is recalibrated, and the new count is
  // written under CpuSpeed10 for the next start.
  if (ticks <= 0 || ticks > 999999) {
    ticks = delay.Calibrate();
    WriteRegDword("CpuSpeed10", ticks);
  }
  delay.SetTicksPer10us(ticks);
}

}  // namespace

CMarkControlWnd::CMarkControlWnd(platform::Clock* clock)
    : clock_(clock), delay_(clock), stepOut_(clock, &delay_) {
  // The step output calls this to ask about a stop while a port board steps, homes or waits.
  stepOut_.SetStopQuestion([this] { return StopQuestionOnPort(); });
  successCount = ReadDwordOr("SuccessedNum", 0);
  float x = 0, y = 0;
  ReadRegFloat("MarkPositionX", x);
  ReadRegFloat("MarkPositionY", y);
  // The stored position has no z, so z is always 0.
  workPosition = CDoublePoint(x, y, 0);
  checkMarked = ReadDwordOr("CheckMarkVin", 0);
  dbOption = ReadDwordOr("DataBaseOpDir", 1);
  showPreview = ReadDwordOr("OpenViewMark", 0);
  nearestOrder = ReadDwordOr("OptimizeSpeed", 0);
  StartMarkDelay = ReadDwordOr("StartMarkDelay", 0);
  SetDelayFromStoredCpuSpeed(delay_);
}

CMarkControlWnd::~CMarkControlWnd() {
  // The job thread is joined first, so the counts written below are final.
  WaitForJob();
  WriteRegDword("OpenViewMark", showPreview);
  WriteRegDword("DataBaseOpDir", dbOption);
  WriteRegDword("CheckMarkVin", checkMarked);
  WriteRegDword("SuccessedNum", successCount);
  WriteRegDword("OptimizeSpeed", nearestOrder);
  ClearJobList();
}

bool CMarkControlWnd::Create(platform::MessageTarget* parentFrame, int id) {
  if (parentFrame == nullptr) return false;
  parent_ = parentFrame;
  id_ = id;
  created_ = true;
  return true;
}

void CMarkControlWnd::SetSelfTarget(platform::MessageTarget* self) {
  self_ = self;
  // The existing link posts to the old target. Dropping it makes the next EnsureLink build one for
  // the new target.
  link_.reset();
}

void CMarkControlWnd::SetLinkTimeoutScale(double scale) {
  linkTimeoutScale_ = scale;
  if (link_) link_->SetTimeoutScale(scale);
}

bool CMarkControlWnd::IsUsb() const { return stepOut_.IsUsbBoard(); }

// With no property host there is no link, and stepOut_ is told so. Otherwise an existing link is
// kept, or a new one is wired up before stepOut_ receives it.
void CMarkControlWnd::EnsureLink() {
  if (!propertyView_) {
    link_.reset();
    stepOut_.SetLink(nullptr);
    return;
  }
  if (link_) return;
  link_ = std::make_unique<CControllerLink>(propertyView_, self_);
  link_->SetBoardTypeSource([this] { return stepOut_.BoardType(); });
  link_->SetPolarityMaskSource([] { return PortLevelByte.load(); });
  // RunInWorker and the USB job thread hold this flag at 0 while their worker runs and set it to 1
  // after.
  link_->SetWorkerDoneFlag(&workerDone_);
  link_->SetTimeoutScale(linkTimeoutScale_);
  link_->SetClock(clock_);
  link_->SetStopQuestion([this] { return StopQuestionInWait(); });
  link_->SetWayBack([this](int x, int y, bool nextIsStroke) { return WayBack(x, y, nextIsStroke); });
  stepOut_.SetLink(link_.get());
}

bool CMarkControlWnd::HandleMessage(const platform::Message& message) {
  if (message.msg != WM_COM_REQUEST) return false;
  // The reply is claimed even when there is no link, so the host stops routing it.
  if (link_) link_->OnComReply(message);
  return true;
}

void CMarkControlWnd::SetContext(IMarkDocument* document, IMarkDisplay* display, IMarkView* view) {
  document_ = document;
  display_ = display;
  view_ = view;
  ILinkHost* host = view ? view->GetPropertyView() : nullptr;
  // A running job keeps the link it started with.
  if (host != propertyView_ && !IsJobRunning()) {
    propertyView_ = host;
    link_.reset();
  }
  EnsureLink();
  stepOut_.SetMachineOptions(CurrentMachineOptions());
}

CDrawProperity* CMarkControlWnd::Record() const {
  CObjElement* e = Element(0);
  return e ? e->GetObjectAs<CDrawProperity>() : nullptr;
}

CObjElement* CMarkControlWnd::Element(int index) const {
  // Returns null when there is no document or the index is outside 0..count-1.
  return document_ && index >= 0 && index < document_->GetElementCount() ? document_->GetElement(index) : nullptr;
}

int CMarkControlWnd::ElementCount() const { return document_ ? document_->GetElementCount() : 0; }

void CMarkControlWnd::Post(platform::MessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (target) target->PostMessage(msg, wParam, lParam);
}

void CMarkControlWnd::PostToFrame(UINT msg, WPARAM wParam, LPARAM lParam) {
  // With no frame set, reports go to the parent given to Create.
  Post(frame_ ? frame_->GetFrameTarget() : parent_, msg, wParam, lParam);
}

void CMarkControlWnd::PostToView(UINT msg, WPARAM wParam, LPARAM lParam) {
  Post(view_ ? view_->GetViewTarget() : nullptr, msg, wParam, lParam);
}

int CMarkControlWnd::AskYesNo(const std::string& text) {
  // Returns 1 only for Yes; any other answer gives 0.
  return platform::MessageBox(text, "Vendrik", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMarkControlWnd::PumpOnce() {
  if (pump_) {
    pump_();
    return;
  }
  platform::PumpEvents();
  // The short sleep keeps RunInWorker's wait loop from spinning at full speed.
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CMarkControlWnd::SleepMs(int ms) { stepOut_.SleepMs(ms); }

std::int64_t CMarkControlWnd::NowMs() {
  platform::Clock& clock = clock_ ? *clock_ : platform::CurrentClock();
  return clock.NowMicros() / 1000;
}

int CMarkControlWnd::RunInWorker(std::function<int()> work) {
  workerDone_ = 0;
  std::atomic<int> result{0};
  std::atomic<bool> finished{false};
  // The lambda refers to locals of this call, so join must come before they go out of scope.
  std::thread worker([&] {
    result = work();
    finished = true;
  });
  // The UI keeps handling messages (the link's replies among them).
  while (!finished.load()) PumpOnce();
  worker.join();
  workerDone_ = 1;
  return result.load();
}

int CMarkControlWnd::RunOriginWorker() {
  if (!link_) return 0;
  // A board that stopped answering is waited for as long as a return may take.
  if (frame_) frame_->ShowNotice("Waiting for the head to return home: Esc or Space stops the wait");
  // The notice is cleared whatever BackToOrigin returns.
  const int home = RunInWorker([this] { return link_->BackToOrigin(false); });
  if (frame_) frame_->ShowNotice("");
  return home;
}

int CMarkControlWnd::RunLinkInit() {
  CDrawProperity* record = Record();
  if (!record || !link_) return 0;
  // Both steps run on the worker. The result is the one SendParameters returns.
  const int ok = RunInWorker([this, record] {
    ReadRotaryOptions(*record);
    return SendParameters(*record);
  });
  return ok;
}

void CMarkControlWnd::ShowProgress(std::unique_ptr<IProgressBar>& bar, int pos) {
  if (bar) bar->SetPos(pos);
}

void CMarkControlWnd::StartMarking(IMarkDocument* document, IMarkDisplay* display, IMarkView* view) {
  WaitForJob();
  SetContext(document, display, view);
  // The calibration and start delay are read again for each job, so a changed stored value takes
  // effect.
  SetDelayFromStoredCpuSpeed(delay_);
  StartMarkDelay = ReadDwordOr("StartMarkDelay", StartMarkDelay.load());

  overallBar_.reset();
  objectBar_.reset();
  if (frame_) {
    overallBar_ = frame_->CreatePaneControl(ID_PANE_PROGRESS_TOTAL, IDC_PROGRESS_TOTAL);
    objectBar_ = frame_->CreatePaneControl(ID_PANE_PROGRESS_LOCAL, IDC_PROGRESS_LOCAL);
  }
  // The job needs both bars. Without them it does not start, and MSW_MARKING is cleared.
  if (!overallBar_ || !objectBar_) {
    overallBar_.reset();
    objectBar_.reset();
    MarkStatusWord.fetch_and(~MSW_MARKING);
    return;
  }
  for (auto* bar : {overallBar_.get(), objectBar_.get()}) {
    bar->SetRange(0, 100);
    bar->SetStep(1);
    bar->SetPos(0);
  }

  // Stop bits left over from an earlier job are cleared before this one runs.
  MarkStatusWord.fetch_and(~(MSW_STOP_REQUEST | MSW_STOP_CONFIRMED));
  displayShown_ = 0;
  previewDC_ = nullptr;
  if (showPreview && display_) {
    displayShown_ = 1;
    display_->ShowSyncDisplay(true);
    display_->GetClientSize(displayWidth_, displayHeight_);
    previewDC_ = display_->GetPreviewDC();
    if (previewDC_) previewDC_->SelectPen(platform::DcPen{platform::PS_SOLID, 1, 0x0064FF00});
  }

  // The job counts as running from here on both paths, so SetContext keeps its link.
  OnJobEvent(JobEvent::Started);
  if (IsUsb()) {
    workerDone_ = 0;
    // StartMarking returns at once. EndMarking or the destructor joins the thread through
    // WaitForJob.
    jobThread_ = std::thread([this] {
      RunMarking();
      workerDone_ = 1;
    });
    return;
  }
  // On port boards the whole job runs before StartMarking returns.
  RunMarking();
}

void CMarkControlWnd::WaitForJob() {
  if (jobThread_.joinable()) jobThread_.join();
}

void CMarkControlWnd::EndMarking(WPARAM wParam, LPARAM) {
  ++endCalls_;
  const int result = static_cast<int>(wParam);
  // The worker is joined before the bars and preview are dropped, so it no longer uses them.
  WaitForJob();
  OnJobEvent(JobEvent::Reported);
  overallBar_.reset();
  objectBar_.reset();
  previewDC_ = nullptr;

  CDrawProperity* record = Record();
  if (record) {
    if (result == 1 && document_) document_->SaveIfNamed();
    const int limit = record->GetRepeatLimit();
    // A limit of 0 means no limit. With limit 3, a passCount of 2 may return to the work position,
    // but a passCount of 3 goes home.
    const bool mayReturn = limit == 0 || passCount < limit;
    if (result == 1 && IsWorkPositionMode() && mayReturn) {
      if (stepOut_.GetMachineOptions().startAtHandle)
        currentPosition = GetHeadPosition(*record, 0, atWorkPosition.load());
      MoveHead(currentPosition, workPosition, *record);
    } else {
      // atWorkPosition is cleared, and its old value goes to the view's refresh.
      const int wasAtWork = atWorkPosition.exchange(0);
      if (!IsUsb()) {
        PortSeekOrigin();
      } else if (link_ && !link_->linkGivenUp.load()) {
        RunOriginWorker();
      }
      if (result != 1 && view_) view_->RefreshPointed(wasAtWork);
    }
  }
  ApplyCtrlPortBit0();
  // A stop answered during the return home has done its work.
  MarkStatusWord.fetch_and(~(MSW_MARKING | MSW_STOP_REQUEST | MSW_STOP_CONFIRMED));
  OnJobEvent(JobEvent::Ended);
}
