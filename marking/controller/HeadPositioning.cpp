// Head movements of the marking controller: the move primitives of the job
// flow and the entry points with which the view and the main frame move the
// head outside a job.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/geometry/SharedHelpers.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/CMarkControlWnd.h"
#include "marking/controller/ControllerState.h"
#include "marking/link/ILinkHost.h"
#include "platform/Prompt.h"

namespace {

// Exact coordinate equality; the flag field is not compared.
bool SamePoint(const CDoublePoint& a, const CDoublePoint& b) { return a.x == b.x && a.y == b.y; }

// Steps one straight move of the given steps as a single node; adjust may set
// the node's flags before it goes out. 1 when it went out (or had no steps).
template <class AdjustFn>
int OutputSingleMove(CStepOutput& out, double xSteps, double ySteps, CDrawProperity& record, AdjustFn&& adjust) {
  // With no node made (no steps) nothing goes out and the result stays 1. The carries start at
  // zero and are dropped, so fractions of a step are lost per move.
  StepNode* node = nullptr;
  double carryX = 0, carryY = 0;
  int result = 1;
  if (AddStepNode(node, xSteps, ySteps, carryX, carryY, record.GetStepLengthX(), record.GetStepLengthY(), 0)) {
    adjust(*node);
    // The air flag decides whether OutputNode treats the node as marking.
    result = out.OutputNode(*node, (MarkStatusWord.load() & MSW_AIR_ON) ? 1 : 0, record);
    // Nodes are freed whatever the output result.
    FreeStepNodes(node);
  }
  return result;
}

// A head command outside a job: while it waits for the machine the stop
// keys ask whether to stop; the stop it leaves goes with it.
class HeadCommandWaits {
 public:
  // Marks the head as moving only outside a job.
  explicit HeadCommandWaits(bool outsideJob) : on_(outsideJob) {
    if (on_) MarkStatusWord.fetch_or(MSW_HEAD_MOVING);
  }
  ~HeadCommandWaits() {
    // Clears both stop bits too, so a stop raised during the command does not carry into later
    // work.
    if (on_) MarkStatusWord.fetch_and(~(MSW_HEAD_MOVING | MSW_STOP_REQUEST | MSW_STOP_CONFIRMED));
  }
  HeadCommandWaits(const HeadCommandWaits&) = delete;
  HeadCommandWaits& operator=(const HeadCommandWaits&) = delete;
  // The operator stopped it.
  bool Stopped() const { return on_ && (MarkStatusWord.load() & MSW_STOP_CONFIRMED) != 0; }

 private:
  bool on_;
};

}  // namespace

// The speed table is rebuilt per move: pen-up speed as jump, pen-up speed 2 as fast jump, reset
// speed as mark.
int CMarkControlWnd::MoveStraight(CDoublePoint& from, const CDoublePoint& to, CDrawProperity& record) {
  stepOut_.ComputeSpeedTable(record.GetPenUpSpeed(), record.GetPenUpSpeed2(), record.GetResetSpeed(), record);
  if (SamePoint(from, to)) return 1;
  // Millimetres to steps. Example: 10 mm at step length 5 is 2000 steps.
  const double xSteps = (to.x - from.x) * 1000.0 / record.GetStepLengthX();
  const double ySteps = (to.y - from.y) * 1000.0 / record.GetStepLengthY();
  const int result = OutputSingleMove(stepOut_, xSteps, ySteps, record, [](StepNode&) {});
  // The start point becomes the target even when the move failed; its flag is kept.
  from = CDoublePoint(to.x, to.y, from.flag);
  return result;
}

int CMarkControlWnd::MoveHead(CDoublePoint& from, CDoublePoint& to, CDrawProperity& record) {
  // Port boards step in this thread. The USB board needs a mark-begin and stream-end around the
  // records, sent from a worker.
  if (!IsUsb()) return MoveStraight(from, to, record);
  if (!link_) return 0;
  // Copies for the worker; the caller's start point is updated only after the worker returns.
  CDoublePoint a = from;
  const CDoublePoint b = to;
  const int result = RunInWorker([&]() -> int {
    if (!link_->SendMarkBegin()) return 0;
    // 50 ms between the mark-begin and the first record.
    SleepMs(50);
    const int moved = MoveStraight(a, b, record);
    link_->SendStreamEnd();
    return moved;
  });
  from = a;
  return result;
}

// Brings the rotary drive back to a Z counter of zero (when returnAxis is set) while the ordinary
// axis moves to the target.
int CMarkControlWnd::RotaryReturn(CDoublePoint& from, const CDoublePoint& to, CDrawProperity& record,
                                  int returnAxis) {
  stepOut_.ComputeSpeedTable(record.GetPenUpSpeed(), record.GetPenUpSpeed2(), record.GetPenDownSpeed(), record);
  const double stepX = record.GetStepLengthX();
  const double stepY = record.GetStepLengthY();
  const int rotary = AxisStepCounters[AXIS_Z].load();
  double xSteps = 0, ySteps = 0;
  const bool onX = XReplacesZ() != 0;
  if (onX) {
    ySteps = (to.y - from.y) * 1000.0 / stepY;
    // Example: a Z counter of 1200 with the rotary on X gives xSteps = −1200.
    xSteps = returnAxis ? -static_cast<double>(rotary) : 0.0;
  } else {
    xSteps = (to.x - from.x) * 1000.0 / stepX;
    ySteps = returnAxis ? -static_cast<double>(rotary) : 0.0;
  }
  const int result = OutputSingleMove(stepOut_, xSteps, ySteps, record, [onX](StepNode& node) {
    // The rotary counter runs with the y sign of the ordinary axis.
    if (!onX) node.flags ^= SN_Y_POSITIVE;
    // The rotary flag makes the output route this move to the Z axis.
    node.flags |= ThreeAxisRotate.load() ? SN_ROTARY_3AXIS : SN_ROTARY_2AXIS;
  });
  from = CDoublePoint(to.x, to.y, from.flag);
  return result;
}

// Sends a move straight to the link, so it is meant for the USB board.
int CMarkControlWnd::WayBack(int xSteps, int ySteps, bool nextIsStroke) {
  CDrawProperity* record = Record();
  if (!record) return 0;
  StepNode stroke;
  stroke.flags = SN_TOOL_DOWN;
  StepNode node;
  node.stepsX = std::abs(xSteps);
  node.stepsY = std::abs(ySteps);
  // Signs become direction flags; a negative y sets SN_Y_POSITIVE.
  node.flags = static_cast<std::uint8_t>((xSteps < 0 ? SN_X_NEGATIVE : 0) | (ySteps < 0 ? SN_Y_POSITIVE : 0));
  node.next = nextIsStroke ? &stroke : nullptr;
  return stepOut_.SendMoveNode(node, *record);
}

int CMarkControlWnd::FollowStartPath(CDrawProperity& record) {
  // Start path points 0 then 1; points where the head already stands are skipped.
  for (int i = 0; i < 2; ++i) {
    const CDoublePoint p = record.GetStartPath(i);
    if (SamePoint(p, currentPosition)) continue;
    const CDoublePoint before = currentPosition;
    if (!MoveStraight(currentPosition, p, record)) return 0;
    // With IsStartBackRoad the preview head moves by the same offset as the head.
    if (record.IsStartBackRoad()) {
      previewHead.x += p.x - before.x;
      previewHead.y += p.y - before.y;
    }
  }
  return 1;
}

int CMarkControlWnd::FollowBackPath(CDrawProperity& record) {
  // The reset path is walked in the opposite order, 1 then 0.
  for (int i : {1, 0}) {
    const CDoublePoint p = record.GetResetPath(i);
    if (SamePoint(p, currentPosition)) continue;
    if (!MoveStraight(currentPosition, p, record)) return 0;
  }
  return 1;
}

int CMarkControlWnd::GoCornerInset(CDrawProperity& record) {
  // The target lies 5 mm inside the origin corner. Example: range 300 × 200 with corner 0 gives
  // (−145, 95).
  const double w = record.GetRangeX() / 2;
  const double h = record.GetRangeY() / 2;
  CDoublePoint target;
  switch (stepOut_.GetMachineOptions().originCorner) {
    case 1: target = CDoublePoint(-w + 5, -h + 5, 0); break;
    case 2: target = CDoublePoint(w - 5, h - 5, 0); break;
    case 3: target = CDoublePoint(w - 5, -h + 5, 0); break;
    default: target = CDoublePoint(-w + 5, h - 5, 0); break;
  }
  // A head within 10 mm of the target does not move.
  if (std::hypot(target.x - currentPosition.x, target.y - currentPosition.y) <= 10.0) return 1;
  return MoveStraight(currentPosition, target, record);
}

void CMarkControlWnd::ShowWorkPosition() {
  if (frame_) frame_->ShowCursorPos(workPosition.x, workPosition.y);
}

CDoublePoint CMarkControlWnd::GetHeadPosition(const CDrawProperity& record, int store, int absolute) {
  // The step counters turned into millimetres.
  const double nx = AxisStepCounters[AXIS_X].load() * record.GetStepLengthX() * 0.001;
  const double ny = AxisStepCounters[AXIS_Y].load() * record.GetStepLengthY() * 0.001;
  const double w = record.GetRangeX() / 2;
  const double h = record.GetRangeY() / 2;
  double x = 0, y = 0;
  // Absolute positions are measured from the origin corner. Example: corner 0, range 300 × 200 and
  // nx = 10, ny = 5 give (−140, 95). Relative positions add nx to the work position and subtract
  // ny.
  if (absolute) {
    switch (stepOut_.GetMachineOptions().originCorner) {
      case 0: x = nx - w; y = h - ny; break;
      case 1: x = nx - w; y = -h - ny; break;
      case 2: x = nx + w; y = h - ny; break;
      case 3: x = nx + w; y = -h - ny; break;
      default: break;
    }
  } else {
    x = workPosition.x + nx;
    y = workPosition.y - ny;
  }
  // With store set the position is written to the registry and shown.
  if (store) {
    WriteRegFloat("MarkPositionX", static_cast<float>(x));
    WriteRegFloat("MarkPositionY", static_cast<float>(y));
    if (frame_) frame_->ShowCursorPos(x, y);
  }
  return CDoublePoint(x, y, 0);
}

void CMarkControlWnd::EnsureLinkReady() {
  // Only with a property view and a link that is not ready: the COM request is reset and the link
  // initialised.
  if (!propertyView_ || LinkReady()) return;
  propertyView_->ResetComRequest();
  SleepMs(50);
  const int ready = RunLinkInit();
  if (link_) link_->linkReady = ready;
}

// Setting the current X to the rotary point's X makes the X difference zero. With the rotary on Y,
// the return then moves only the rotary drive.
void CMarkControlWnd::SetContextAndGoStart(IMarkDocument* document, IMarkDisplay* display, IMarkView* view) {
  SetContext(document, display, view);
  CDrawProperity* record = Record();
  if (!record) return;
  rotaryReturnPending_ = 0;
  currentPosition.x = LastRotaryPoint.x;
  RotaryReturn(currentPosition, LastRotaryPoint, *record, 1);
}

void CMarkControlWnd::GoWorkPosition(IMarkDocument* document, IMarkDisplay* display, IMarkView* view, int force) {
  SetContext(document, display, view);
  CDrawProperity* record = Record();
  if (!record) return;
  // Each call toggles the work position state. When it was on and force is not set, the head does
  // not move.
  const int wasOn = atWorkPosition.load();
  atWorkPosition = wasOn ? 0 : 1;
  if (!(wasOn && !force)) {
    const HeadCommandWaits waits(IsUsb() && !IsJobRunning());
    int home;
    if (IsUsb()) {
      if (propertyView_) propertyView_->ResetComRequest();
      SleepMs(50);
      // Air is switched on before the link is initialised.
      if (!LinkReady()) {
        MarkStatusWord.fetch_or(MSW_AIR_ON);
        const int ready = RunLinkInit();
        if (link_) link_->linkReady = ready;
        if (!ready) {
          if (!waits.Stopped()) platform::MessageBox("Point the working position parameter error!");
          return;
        }
      }
      home = RunOriginWorker();
    } else {
      home = PortSeekOrigin();
    }
    // The head stands at the origin corner after a home return.
    if (!home) {
      // No message when the operator stopped the command.
      if (!waits.Stopped()) platform::MessageBox("Back to origin error!");
      atWorkPosition = 0;
    } else if (atWorkPosition.load()) {
      currentPosition = OriginCornerPoint(*record);
      const double w = record->GetRangeX() / 2;
      const double h = record->GetRangeY() / 2;
      // A work position outside the range falls back to 0 on that axis.
      if (workPosition.x < -w || workPosition.x > w) workPosition.x = 0;
      if (workPosition.y < -h || workPosition.y > h) workPosition.y = 0;
      // The stored work position is re-read from the step counters, so it reflects the steps
      // actually made.
      if (MoveHead(currentPosition, workPosition, *record)) workPosition = GetHeadPosition(*record, 1, 1);
      else atWorkPosition = 0;
    } else {
      // Turning off with force leaves head and work position at the origin corner.
      currentPosition = OriginCornerPoint(*record);
      workPosition = currentPosition;
    }
  }
  ShowWorkPosition();
}

int CMarkControlWnd::MoveToPosition(IMarkDocument* document, IMarkDisplay* display, IMarkView* view,
                                    const CDoublePoint& target) {
  SetContext(document, display, view);
  CDrawProperity* record = Record();
  if (!record) return 0;
  // The move starts from the work position, not from the tracked current position.
  currentPosition = workPosition;
  CDoublePoint to = target;
  if (!MoveHead(currentPosition, to, *record)) {
    atWorkPosition = 0;
    return 0;
  }
  // Registry and display keep the counted position, while workPosition is then set to the
  // requested target.
  workPosition = GetHeadPosition(*record, 1, 1);
  WriteRegFloat("MarkPositionX", static_cast<float>(workPosition.x));
  WriteRegFloat("MarkPositionY", static_cast<float>(workPosition.y));
  workPosition = target;
  ShowWorkPosition();
  return 1;
}

void CMarkControlWnd::EditWorkPosition(IMarkDocument* document) {
  document_ = document;
  CDrawProperity* record = Record();
  if (!record || !view_) return;
  double x = workPosition.x, y = workPosition.y;
  if (!view_->EditPointerPosition(x, y)) return;
  const double w = record->GetRangeX() / 2;
  const double h = record->GetRangeY() / 2;
  // Values beyond the range are pulled back to 5 mm inside the edge. Example: half width 150 and x
  // = 200 give 145.
  if (x < -w) x = 5 - w;
  else if (x > w) x = w - 5;
  if (y < -h) y = 5 - h;
  else if (y > h) y = h - 5;
  workPosition = CDoublePoint(x, y, 0);
  WriteRegFloat("MarkPositionX", static_cast<float>(x));
  WriteRegFloat("MarkPositionY", static_cast<float>(y));
  // The head follows the edit only while at the work position.
  if (atWorkPosition.load()) {
    if (MoveHead(currentPosition, workPosition, *record)) workPosition = GetHeadPosition(*record, 1, 1);
    else atWorkPosition = 0;
  }
  ShowWorkPosition();
}

int CMarkControlWnd::MoveBy(IMarkDocument* document, IMarkDisplay* display, IMarkView* view,
                            const CDoublePoint& delta, platform::Event* event) {
  SetContext(document, display, view);
  // Deltas of 0.001 or less on both axes count as no move; the event is still signalled.
  if (std::fabs(delta.x) <= 0.001 && std::fabs(delta.y) <= 0.001) {
    if (event) event->Set();
    return 1;
  }
  CDrawProperity* record = Record();
  int result = 1;
  if (record) {
    // The move is relative: from (0, 0) by the delta.
    CDoublePoint from(0, 0, 0);
    CDoublePoint to(delta.x, delta.y, 0);
    if (!MoveHead(from, to, *record)) {
      atWorkPosition = 0;
      result = 0;
    }
    // The event is signalled after the move, whatever its result.
    if (event) event->Set();
    // All step counters restart from zero after a jog.
    for (auto& counter : AxisStepCounters) counter = 0;
  }
  return result;
}

void CMarkControlWnd::PortBackToOrigin(IMarkDocument* document, IMarkDisplay* display, IMarkView* view) {
  SetContext(document, display, view);
  CDrawProperity* record = Record();
  if (!record) return;
  std::string error;
  int xSteps = 0, ySteps = 0;
  // Reads 5 µs apart. The rotary-carrying axis stays put (the default Stays).
  const int home = stepOut_.SeekOriginOnce(*record, 5.0, error, &xSteps, &ySteps);
  if (home) {
    char text[96];
    // Position from the steps taken. Example: 2000 X steps at step length 5 with half width 150
    // give −140.
    std::snprintf(text, sizeof text, "Position:X=%.3f , Y=%.3f",
                  xSteps * record->GetStepLengthX() * 0.001 - record->GetRangeX() / 2,
                  record->GetRangeY() / 2 - ySteps * record->GetStepLengthY() * 0.001);
    platform::MessageBox(text);
    return;
  }
  if (!error.empty()) platform::MessageBox(error);
  atWorkPosition = 0;
}

int CMarkControlWnd::PortSeekOrigin() {
  CDrawProperity* record = Record();
  if (!record) return 0;
  int result = 0;
  // Jobs seek both axes even where the home command leaves the rotary one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string error;
    result = stepOut_.SeekOriginOnce(*record, 1.0, error, nullptr, nullptr, CStepOutput::NoSeekAxis::Sought);
    if (!result && !error.empty()) platform::MessageBox(error);
  }
  // passCount restarts after each origin seek.
  passCount = 0;
  return result;
}
