/*
 * Turns step nodes into machine motion. On the USB board SendMoveNode splits each node into move
 * records of 16-bit fields and sends them over the link. On port boards StepMoveNode drives step
 * and direction bits through OutputShadow one half-step at a time, with needle, dwell and ramp
 * timing. StepMoveNode reads the half-step periods that ComputeSpeedTable must set first. BeginJob
 * and BeginObject arm the start-mark and per-object delay state that stepping then consumes and
 * clears. Stop requests are polled between steps and during long waits, and StopAnswered decides
 * whether the move ends.
 */
#include "marking/controller/CStepOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "values/ShellValues.h"
#include "document/geometry/SharedHelpers.h"
#include "document/geometry/SharedState.h"
#include "document/params/CDrawProperity.h"
#include "marking/controller/ControllerState.h"
#include "marking/link/CControllerLink.h"
#include "marking/link/CPreciseDelay.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

constexpr std::uint8_t kStroke = SN_TOOL_DOWN;
constexpr std::uint8_t kDot = SN_NEEDLE_DOT;

// Half-step period in ns: o × (e / speed) × 1e6 / m, then clamped. Example: e = 21000, o = 1, m =
// 10053 and speed 100 give 210 × 1e6 / 10053, about 20889 ns. The result is capped at 9e15 before
// the integer cast so a tiny speed cannot overflow it, and floored at kMinPeriodNs.
std::int64_t PeriodFor(double speed, double e, int o, long long m) {
  // A speed that is not a positive number would divide by zero: take the slowest.
  if (!(speed >= 1.0)) speed = 1.0;
  const double ns = o * (e / speed) * 1000000.0 / static_cast<double>(m);
  const auto period = static_cast<std::int64_t>(std::min(ns, 9.0e15));
  return std::max<std::int64_t>(period, CStepOutput::kMinPeriodNs);
}

// Sets one phase of a step on the given axis, with any axis other than X or Y going to Z. It only
// changes OutputShadow; WriteShadow puts it on the port.
void StepAxis(int axis, int direction, int phase) {
  switch (axis) {
    case AXIS_X: SetAxisXDirection(direction, phase); break;
    case AXIS_Y: SetAxisYDirection(direction, phase); break;
    default: SetAxisZDirection(direction, phase); break;
  }
}

// Only the low byte of the shadow reaches the port.
void WriteShadow() { WriteOutPort(static_cast<BYTE>(OutputShadow.load() & 0xFF)); }

// The needle's output bit set to `bit` (OUT_NEEDLE or 0), the other bits kept.
void WriteNeedleBit(int bit) {
  // Compare-and-swap loop: if another writer changes the shadow between the load and the store,
  // the swap retries with the new value. Their step or direction bits are not lost.
  int old = OutputShadow.load();
  while (!OutputShadow.compare_exchange_weak(old, (old & ~OUT_NEEDLE) | bit)) {
  }
  WriteShadow();
}

}  // namespace

// Without a given delay the output makes its own and frees it in the destructor; a given one stays
// the caller's.
CStepOutput::CStepOutput(platform::Clock* clock, CPreciseDelay* delay) : clock_(clock), delay_(delay) {
  if (!delay_) {
    delay_ = new CPreciseDelay(clock_);
    ownsDelay_ = true;
  }
}

CStepOutput::~CStepOutput() {
  if (ownsDelay_) delete delay_;
}

// A set source wins over the shared SoftType; type 1 is the USB board.
int CStepOutput::BoardType() const { return boardType_ ? boardType_() : SoftType.load(); }

// True for a two-axis rotary node not flagged as positioning, or for a three-axis rotary node
// without the two-axis flag. Routing such moves to Z depends on this.
bool CStepOutput::IsRotaryNode(std::uint8_t flags) {
  return ((flags & SN_ROTARY_2AXIS) && !(flags & SN_POSITIONING)) ||
         (!(flags & SN_ROTARY_2AXIS) && (flags & SN_ROTARY_3AXIS));
}

// Called per job: the start-mark delay is owed once more and the dwell history is reset.
void CStepOutput::BeginJob() {
  preMarkPending_ = true;
  objectStartPending_ = false;
  lastNodeStepped_ = false;
  lastJump_ = 0;
}

void CStepOutput::BeginObject(const ObjectDelays& delays) {
  delays_ = delays;
  objectStartPending_ = true;
}

// Zero or negative waits return at once.
void CStepOutput::SleepMs(int ms) {
  if (ms <= 0) return;
  platform::Clock& clock = clock_ ? *clock_ : platform::CurrentClock();
  // The USB job runs in a worker: a real clock lets it sleep instead of spin.
  if (IsUsbBoard() && dynamic_cast<platform::SteadyClock*>(&clock) != nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // Other clocks busy-wait, so a simulated clock sees the whole wait in microseconds.
  clock.BusyWaitMicros(ms * 1000.0);
}

void CStepOutput::WaitPeriod(std::int64_t ns) { delay_->Wait(ns); }

// The flag is cleared before the wait, so the delay is paid at most once per job even if the wait
// is stopped. Values outside 1 to 600000 ms skip the wait and count as done.
bool CStepOutput::OweStartMarkDelay() {
  if (!preMarkPending_) return true;
  preMarkPending_ = false;
  const int ms = StartMarkDelay.load();
  return !(ms >= 1 && ms <= 600000) || WaitOrStop(ms);
}

bool CStepOutput::StopAnswered() {
  if (stopQuestion_) return stopQuestion_();
  // On No both stop bits are cleared, so the next poll does not ask again for the same request.
  if (platform::MessageBox("Are you terminated marking", "Vendrik", MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  MarkStatusWord.fetch_and(~(MSW_STOP_REQUEST | MSW_STOP_CONFIRMED));
  return false;
}

// Example: 2500 ms runs as pieces of 1000, 1000 and 500, with a stop looked for after the first
// two only.
bool CStepOutput::WaitOrStop(int ms) {
  if (IsUsbBoard()) {
    SleepMs(ms);
    return true;
  }
  while (ms > 0) {
    const int piece = std::min(ms, kStopLookMs);
    SleepMs(piece);
    ms -= piece;
    // A stop in the last piece is the caller's to see.
    if (ms <= 0 || !(MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED))) continue;
    // The exact needle bit is remembered and written back on No, rather than recomputed from the
    // port levels.
    const int needle = OutputShadow.load() & OUT_NEEDLE;
    WriteNeedle(false);
    if (StopAnswered()) return false;
    WriteNeedleBit(needle);
  }
  return true;
}

void CStepOutput::WriteNeedle(bool down) {
  // The down level is bit 0x04 of the level byte and the up level bit 0x08; a set bit drives the
  // needle bit high.
  const int levels = PortLevelByte.load();
  const bool high = down ? (levels & 0x04) != 0 : (levels & 0x08) != 0;
  WriteNeedleBit(high ? OUT_NEEDLE : 0);
}

void CStepOutput::NeedleUp() { WriteNeedle(false); }
void CStepOutput::NeedleDown() { WriteNeedle(true); }

void CStepOutput::ComputeSpeedTable(double jumpSpeed, double fastJumpSpeed, double markSpeed, CDrawProperity& record) {
  // Machine type 0 gives k = 1, type 2 gives k = 3, any other type gives k = 2.
  const int type = record.GetMachineType();
  const int k = type == 0 ? 1 : (type == 2 ? 3 : 2);
  const double e = k * 21000.0;
  const double stepX = record.GetStepLengthX();
  const double stepY = record.GetStepLengthY();
  // Truncated to an integer; a step length above the constant gives 0, hence the floor of 1 on m
  // below.
  const long long fy = static_cast<long long>(50265.4816 / stepY);
  const long long fx = static_cast<long long>(50265.4816 / stepX);
  const long long m = std::max<long long>(std::min(fx, fy), 1);
  // Either step length above 7.5 doubles every period.
  const int o = (stepX > 7.5 || stepY > 7.5) ? 2 : 1;
  periods_.jump = PeriodFor(jumpSpeed, e, o, m);
  periods_.mark = PeriodFor(markSpeed, e, o, m);
  periods_.fastJump = PeriodFor(fastJumpSpeed, e, o, m);
  periods_.auxiliary = PeriodFor(record.GetAuxSpeed(), e, o, m);
  // The record itself is changed: an acceleration of 10 or less becomes 10, the minimum the ramp
  // also assumes.
  if (record.GetAcceleration() <= 10) record.SetAcceleration(10);
}

int CStepOutput::OutputNode(const StepNode& node, int airOn, CDrawProperity& record) {
  // The USB path bypasses the object-end wait and the stepped-node flag.
  if (IsUsbBoard()) return SendMoveNode(node, record);
  // A jump (neither dot nor stroke) right after a stepped node first waits the object-end delay,
  // when that is between 1 and 59999 ms.
  if (lastNodeStepped_ && (node.flags & (kDot | kStroke)) == 0) {
    const int objectEnd = record.GetObjectEndDelay();
    if (objectEnd > 0 && objectEnd < 60000 && !WaitOrStop(objectEnd)) return 0;
  }
  const int result = StepMoveNode(node, airOn, record);
  // Set even when the node failed.
  lastNodeStepped_ = true;
  return result;
}

int CStepOutput::SendPiece(int x, int y, std::uint8_t flags) {
  if (!link_) return 0;
  // A record whose first byte is 0x50 would read as the pause record.
  if (x / 256 == 0x50) {
    // Splits the move so the first field's high byte is no longer 0x50. Example: x = 20500 (high
    // byte 0x50) gives ratio 512/20500, l about 512 and m about y × 0.025. The pieces are then
    // about 19988 and 512, whose high bytes are 78 and 2.
    const double ratio = 512.0 / x;
    const int l = static_cast<int>(x * ratio);
    const int m = static_cast<int>(ratio * y);
    // If the first half fails the second is not sent.
    if (!link_->SendMove(static_cast<std::uint16_t>(x - l), static_cast<std::uint16_t>(y - m), flags)) return 0;
    return link_->SendMove(static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(m), flags);
  }
  return link_->SendMove(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), flags);
}

int CStepOutput::SendMoveNode(const StepNode& node, const CDrawProperity& record) {
  const long long x = node.stepsX;
  const long long y = node.stepsY;
  // Long moves go out in pieces: two from 250 mm on (as the board has always
  // had them), and as many as needed so that no piece overflows its 16 bits.
  int pieces = 1;
  // The length in these units is steps × step length × 0.001.
  if (x * record.GetStepLengthX() * 0.001 >= kMaxPieceMm || y * record.GetStepLengthY() * 0.001 >= kMaxPieceMm)
    pieces = 2;
  const long long longest = std::max(x, y);
  // Ceiling division by 65535. Example: 100000 steps need (100000 + 65534) / 65535 = 2 pieces.
  pieces = static_cast<int>(std::max<long long>(pieces, (longest + kMaxPieceSteps - 1) / kMaxPieceSteps));

  // Rotary moves count on the Z counter in place of the axis the rotary drive replaces.
  const bool rotary = RotateMark.load() && IsRotaryNode(node.flags);
  const bool rotaryOnX = rotary && XReplacesZ();
  const bool rotaryOnY = rotary && !XReplacesZ();

  if ((node.flags & (kDot | kStroke)) != 0) OweStartMarkDelay();  // a plain wait on this board

  const bool nextIsStroke = node.next != nullptr && (node.next->flags & kStroke) != 0;
  long long restX = x;
  long long restY = y;
  int result = 1;
  // Each piece takes restX − restX × (k − 1) / k. Example: 7 steps in 2 pieces: k = 2 takes 7 − 3
  // = 4, then k = 1 takes the remaining 3. A failed send ends the loop.
  for (int k = pieces; k >= 1 && result; --k) {
    // The first pieces take the larger share: X - X/2 before X/2.
    const long long px = restX - restX * (k - 1) / k;
    const long long py = restY - restY * (k - 1) / k;
    restX -= px;
    restY -= py;
    std::uint8_t flags = node.flags;
    // Only the last piece carries 0x20 when the next node is a stroke.
    if (k == 1 && nextIsStroke) flags |= 0x20;
    const int dx = static_cast<int>(px);
    const int dy = static_cast<int>(py);
    // Counters move before the send, so a failed send still counts its piece. SN_X_NEGATIVE and
    // SN_Y_POSITIVE both subtract.
    AxisStepCounters[rotaryOnX ? AXIS_Z : AXIS_X].fetch_add((node.flags & SN_X_NEGATIVE) ? -dx : dx);
    AxisStepCounters[rotaryOnY ? AXIS_Z : AXIS_Y].fetch_add((node.flags & SN_Y_POSITIVE) ? -dy : dy);
    result = SendPiece(dx, dy, flags);
  }
  return result;
}

// Bresenham stepping on the longer (major) axis. When x equals y, X is major.
int CStepOutput::StepMoveNode(const StepNode& node, int airOn, const CDrawProperity& record) {
  rampTarget_ = 0;
  rampLength_ = 0;
  const std::uint8_t f = node.flags;
  const int x = node.stepsX;
  const int y = node.stepsY;
  const bool xMajor = x >= y;
  const int major = xMajor ? x : y;
  const int minor = xMajor ? y : x;
  const double distance = major * (xMajor ? record.GetStepLengthX() : record.GetStepLengthY()) * 0.001;
  // Error term of the line. Example: major 4, minor 2 starts at −2 and steps the minor axis on the
  // second and fourth major steps.
  long long err = static_cast<long long>(minor) - major;
  const bool dot = (f & kDot) != 0;
  // A node flagged both dot and stroke is handled as a dot.
  const bool stroke = (f & kStroke) != 0 && !dot;

  const bool rotary = RotateMark.load() && IsRotaryNode(f);
  const int xAxis = rotary && XReplacesZ() ? AXIS_Z : AXIS_X;
  const int yAxis = rotary && !XReplacesZ() ? AXIS_Z : AXIS_Y;
  const int xDir = (f & SN_X_NEGATIVE) ? 1 : 0;
  const int yDir = (f & SN_Y_POSITIVE) ? 1 : 0;

  std::int64_t period;
  bool needleDown = false;
  // Marking node: air on and flags not below kDot. The needle goes down now only for strokes; dots
  // strike after the move.
  if (f >= kDot && airOn) {
    if (!OweStartMarkDelay()) return 0;
    needleDown = stroke;
    WriteNeedle(needleDown);
    int dwell = 0;
    // The dwell before marking shrinks with the length of the jump just made. The first node of an
    // object gets the full pen-down delay. Example: penDown 40 and penChange 20 after a 5000-step
    // jump give (40 + 20) / 2 = 30 ms; jumps under 50 steps give none.
    if (objectStartPending_) {
      dwell = delays_.penDown;
      objectStartPending_ = false;
    } else if (lastJump_ >= 10000) {
      dwell = delays_.penDown;
    } else if (lastJump_ >= 4000) {
      dwell = (delays_.penDown + delays_.penChange) / 2;
    } else if (lastJump_ >= 2000) {
      dwell = delays_.penChange;
    } else if (lastJump_ >= 1000) {
      dwell = delays_.penChange / 2;
    } else if (lastJump_ >= 500) {
      dwell = delays_.penChange / 5;
    } else if (lastJump_ >= 50) {
      dwell = 10;
    }
    lastJump_ = 0;
    if (!WaitOrStop(dwell)) return 0;
    // A long dot move of 2500 steps or more travels at jump speed and counts as a jump for the
    // next dwell.
    if (dot && major >= 2500) {
      period = periods_.jump;
      lastJump_ = major;
    } else {
      period = periods_.mark;
    }
  } else {
    // Jumps lift the needle and record their length for the next node's dwell.
    WriteNeedle(false);
    lastJump_ = major;
    period = periods_.jump;
  }

  // Speed ramp of long jumps.
  bool ramping = false, accelerating = false, cruising = false;
  std::int64_t increment = 0;
  std::int64_t target = period;
  int rampLength = 0;
  int count = 0;
  // Only jumps and dot moves of at least 4.0 length units, off the rotary drive, ramp, and only
  // when fast jumps have a shorter period.
  if ((!(f & kStroke) || dot) && distance >= 4.0 && !rotary && periods_.jump > periods_.fastJump) {
    // Example: distance 25 gives t = 0.5. Jump 20000 and fast 10000 then give target 15000. With
    // acceleration 10 the increment is −500 and rampLength is 10 + 7 = 17.
    const double t = std::min(distance * 0.02, 1.0);
    const int accel = std::max(record.GetAcceleration(), 10);
    target = periods_.jump + static_cast<std::int64_t>((periods_.fastJump - periods_.jump) * t);
    increment = (target - periods_.jump) / accel;
    // Moves shorter than three ramp lengths ramp over a third of their steps.
    rampLength = major < 3 * accel ? major / 3 : accel;
    rampLength += static_cast<int>(rampLength * t * 1.5);
    ramping = accelerating = true;
    rampTarget_ = target;
    rampLength_ = rampLength;
  }

  // With the rotary ramp on the move runs at the period scaled by the ramp
  // factor. When the rotary drive makes the major axis it starts there and
  // winds up to its own period over at most 1000 steps, and winds down the
  // same way before the end.
  bool rotaryRamp = false;
  std::int64_t rotaryBase = 0;
  std::int64_t rotaryStart = 0;
  int rotaryRampSteps = 0;
  if (rotary) {
    if (record.GetAuxSpeedSwitch()) period = periods_.auxiliary;
    if (machine_.rotaryRampOn) {
      // Factors below 1 count as 1, so the start period is never shorter than the base.
      const double factor = machine_.rotaryRampFactor < 1.0 ? 1.0 : machine_.rotaryRampFactor;
      rotaryBase = period;
      rotaryStart = static_cast<std::int64_t>(period * factor);
      period = rotaryStart;
      const bool rotaryIsMajor = (xMajor && xAxis == AXIS_Z) || (!xMajor && yAxis == AXIS_Z);
      rotaryRamp = rotaryIsMajor && rotaryStart > rotaryBase;
      // At most half the move, so wind-up and wind-down cannot overlap.
      rotaryRampSteps = std::min(1000, major / 2);
    }
  }

  const int majorAxis = xMajor ? xAxis : yAxis;
  const int minorAxis = xMajor ? yAxis : xAxis;
  const int majorDir = xMajor ? xDir : yDir;
  const int minorDir = xMajor ? yDir : xDir;
  // Both phases of a step wait one period, so a step takes twice the period. period is captured by
  // reference, so ramp changes apply from the next step on.
  auto oneStep = [&](bool withMajor, bool withMinor) {
    for (int phase = 0; phase < 2; ++phase) {
      if (withMajor) StepAxis(majorAxis, majorDir, phase);
      if (withMinor) StepAxis(minorAxis, minorDir, phase);
      WriteShadow();
      WaitPeriod(period);
    }
  };

  minPeriod_ = period;
  int minorDone = 0;
  for (int i = 0; i < major; ++i) {
    // Any stop, the keys' and "Pause marking"'s too, is asked between two
    // steps: a long move does not run on to its end first.
    if (MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED)) {
      WriteNeedle(false);
      if (StopAnswered()) return 0;
      if (needleDown) WriteNeedle(true);
    }
    bool withMinor = false;
    if (err >= 0) {
      withMinor = minorDone < minor;
      err += minor - major;
    } else {
      err += minor;
    }
    if (withMinor) ++minorDone;
    // The major axis steps every iteration; the minor axis steps only on this iteration's error
    // decision.
    oneStep(true, withMinor);

    const int remaining = major - (i + 1);
    if (ramping) {
      // Acceleration ends at the target or after rampLength steps, whichever comes first.
      if (accelerating) {
        period += increment;
        ++count;
        if (period <= target) {
          period = target;
          accelerating = false;
          cruising = true;
        } else if (count >= rampLength) {
          accelerating = false;
          cruising = true;
        }
      } else if (cruising) {
        // Deceleration starts when the steps left reach the ramp length. It adds back the same
        // increment until the jump period is reached.
        if (remaining <= rampLength) cruising = false;
      } else {
        period -= increment;
        if (period >= periods_.jump) {
          period = periods_.jump;
          ramping = false;
        }
      }
    } else if (rotaryRamp && rotaryRampSteps > 0) {
      const int done = i + 1;
      const int edge = std::min(done, remaining);
      const std::int64_t span = rotaryStart - rotaryBase;
      // Linear in the distance to the nearer end. Example: base 10000, start 20000, 1000 ramp
      // steps and 250 steps from an end give 20000 − 10000 × 250 / 1000 = 17500.
      period = edge >= rotaryRampSteps ? rotaryBase : rotaryStart - span * edge / rotaryRampSteps;
    }
    minPeriod_ = std::min(minPeriod_, period);
  }
  // Minor steps left over after the major loop go out alone.
  while (minorDone < minor) {
    oneStep(false, true);
    ++minorDone;
  }

  // Three-axis rotary nodes with the rotary ramp on wait the settle time after the move.
  if (RotateMark.load() && (f & (SN_ROTARY_2AXIS | SN_ROTARY_3AXIS)) == SN_ROTARY_3AXIS && machine_.rotaryRampOn &&
      !WaitOrStop(machine_.rotarySettleMs))
    return 0;

  if (dot && airOn) {
    if (record.GetNeedleDelayBefore() > 0 && !WaitOrStop(record.GetNeedleDelayBefore())) return 0;
    WriteNeedle(true);
    // 5 ms beyond the dot time. The needle is lifted whether or not a stop ended the strike.
    const bool struck = WaitOrStop(delays_.dotTime + 5);
    WriteNeedle(false);
    if (!struck) return 0;
    if (record.GetNeedleDelayAfter() > 0 && !WaitOrStop(record.GetNeedleDelayAfter())) return 0;
  }

  // A stroke that follows keeps the needle as it is and skips the end delays, so strokes run on
  // without lifting.
  if (node.next != nullptr && (node.next->flags & kStroke) != 0) return 1;
  const bool ended = WaitOrStop(delays_.strokeEnd);
  WriteNeedle(false);
  if (!ended) return 0;
  const int objectEnd = record.GetObjectEndDelay();
  // The same 1 to 59999 ms window as OutputNode.
  if (objectEnd > 0 && objectEnd < 60000 && !WaitOrStop(objectEnd)) return 0;
  return 1;
}

int CStepOutput::SeekOriginOnce(const CDrawProperity& constRecord, double readGapMicros, std::string& error,
                                int* xStepped, int* yStepped, NoSeekAxis noSeekAxis) {
  // Cast away const because ComputeSpeedTable may raise the record's acceleration.
  CDrawProperity& record = const_cast<CDrawProperity&>(constRecord);
  error.clear();
  // Homing runs at the reset speed as its jump period.
  ComputeSpeedTable(record.GetResetSpeed(), record.GetPenUpSpeed2(), record.GetPenDownSpeed(), record);
  const std::int64_t period = periods_.jump;
  WriteNeedle(false);

  int xDir = 1, yDir = 1;
  // Direction per origin corner: corner 0 and unknown values step both axes with direction 1,
  // corner 1 flips Y, corner 2 flips X, corner 3 flips both.
  switch (machine_.originCorner) {
    case 1: xDir = 1; yDir = 0; break;
    case 2: xDir = 0; yDir = 1; break;
    case 3: xDir = 0; yDir = 0; break;
    default: break;
  }
  // Step budget: the range in steps plus 500. Example: range 300 with step length 5 gives 60000 +
  // 500 = 60500.
  long long budgetX = static_cast<long long>(record.GetRangeX() * 1000.0 / record.GetStepLengthX()) + 500;
  long long budgetY = static_cast<long long>(record.GetRangeY() * 1000.0 / record.GetStepLengthY()) + 500;

  // Only two-axis rotary mode with NoSeekOriginXY: the axis carrying the rotary drive is zeroed.
  // In Stays mode it also counts as home and is not stepped.
  const bool noSeek = RotateMark.load() && !ThreeAxisRotate.load() && NoSeekOriginXY.load();
  const bool rotaryOnX = noSeek && XReplacesZ();
  const bool rotaryOnY = noSeek && !XReplacesZ();
  if (rotaryOnX) AxisStepCounters[AXIS_X] = 0;
  if (rotaryOnY) AxisStepCounters[AXIS_Y] = 0;
  const bool skipX = rotaryOnX && noSeekAxis == NoSeekAxis::Stays;
  const bool skipY = rotaryOnY && noSeekAxis == NoSeekAxis::Stays;

  platform::Clock& clock = clock_ ? *clock_ : platform::CurrentClock();
  int steppedX = 0, steppedY = 0;
  const int levels = PortLevelByte.load();
  auto stepOne = [&](int axis, int dir) {
    StepAxis(axis, dir, 0);
    WriteShadow();
    WaitPeriod(period);
    StepAxis(axis, dir, 1);
    WriteShadow();
    WaitPeriod(period);
  };
  for (;;) {
    if ((MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED)) && StopAnswered()) return 0;
    // Three reads ANDed: an input bit counts as set only if all three reads saw it, which filters
    // a short glitch.
    BYTE in = ReadInPort();
    clock.BusyWaitMicros(readGapMicros);
    in &= ReadInPort();
    clock.BusyWaitMicros(readGapMicros);
    in &= ReadInPort();
    LastInputByte = in;
    // X is home when input bit 7 matches level bit 0, and Y when input bit 5 matches level bit 1.
    const bool xHome = skipX || ((in >> 7) & 1) == (levels & 1);
    const bool yHome = skipY || ((in >> 5) & 1) == ((levels >> 1) & 1);
    // Each pass steps each axis not yet home by one step, so both axes travel together. An axis at
    // home has its counter zeroed on every pass.
    if (!xHome) {
      stepOne(AXIS_X, xDir);
      ++steppedX;
      // Running out of budget fills the error and ends the seek with 0.
      if (--budgetX <= 0) {
        error = "Axis(x) back to origin error!!!";
        break;
      }
    } else if (!skipX) {
      AxisStepCounters[AXIS_X] = 0;
    }
    if (!yHome) {
      stepOne(AXIS_Y, yDir);
      ++steppedY;
      if (--budgetY <= 0) {
        error = "Axis(y) back to origin error!!!";
        break;
      }
    } else if (!skipY) {
      AxisStepCounters[AXIS_Y] = 0;
    }
    if (xHome && yHome) break;
  }
  // Steps taken are reported even on failure.
  if (xStepped) *xStepped = steppedX;
  if (yStepped) *yStepped = steppedY;
  return error.empty() ? 1 : 0;
}
