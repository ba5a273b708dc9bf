/*
 * Holds small helpers shared by the marking code. They snap points to a grid, round floats through
 * their printed text and carry the sub-step rest between step quantizations. They also turn Enter,
 * Esc and Space into a stop request, keep numbers and text-encoded floats under the program's
 * settings key, and drive raw port I/O. The control port is written from an atomic shadow, so the
 * port and the shadow agree. SetAxis only changes OutputShadow and the axis step counters; the
 * port gets the byte through a separate WriteOutPort call.
 */
#include "document/geometry/SharedHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "document/geometry/MarkStopWatch.h"
#include "document/geometry/SharedState.h"
#include "platform/NumberText.h"
#include "platform/PortIo.h"
#include "platform/SettingsStore.h"

namespace {

// A value goes to an odd multiple of half a step, the middle of the cell it lies in. With s = 1:
// 1.2 gives d = 2, an even count, so d becomes 3 and the result is 1.5; 1.7 gives d = 3 and stays
// at 1.5; -0.3 gives -0.5. A non-positive or non-finite step, or a non-finite value, is returned
// unchanged.
double SnapCoordinate(double v, double s) {
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(v)) return v;
  double d = std::trunc(2 * v / s);  // whole half steps
  if (!std::isfinite(d)) return v;   // a step too fine for the value: no grid to snap to
  double e = s * d / 2 - v;
  double f = 0;
  // A nudge of d toward v is undone when it lands on an even count.
  if (std::fabs(e) >= s / 2) {  // only through rounding
    f = e > 0 ? -1 : 1;
    d += f;
  }
  if (std::fmod(d, 2) == 0) {
    if (f != 0)
      d -= f;
    else if (e > 0)
      d -= 1;
    else
      d += 1;
  }
  return s * d / 2;
}

// NaN gives 0, and values beyond the int range saturate at its ends.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Settings floats are stored as fixed 64-byte blocks of text.
constexpr std::size_t kFloatValueSize = 64;

}  // namespace

void SnapPointToGrid(CDoublePoint& point, double xStep, double yStep) {
  point.x = SnapCoordinate(point.x, xStep);
  point.y = SnapCoordinate(point.y, yStep);
}

void FormatFloat1(float value, std::string& out) { out = platform::FormatC("%.1f", static_cast<double>(value)); }

// The value is rounded by printing it with "%.1f" and reading it back. For example, 2.26f prints
// as "2.3" and becomes the float nearest 2.3.
void RoundFloat1(float& value) {
  value = static_cast<float>(platform::ParseDoubleC(platform::FormatC("%.1f", static_cast<double>(value))));
}

void RoundFloat3(float& value) {
  value = static_cast<float>(platform::ParseDoubleC(platform::FormatC("%.3f", static_cast<double>(value))));
}

void RoundDouble3(double& value) { value = platform::ParseDoubleC(platform::FormatC("%.3f", value)); }

int QuantizeSteps(double distance, double& carry, double stepLength) {
  if (!std::isfinite(distance)) return 0;
  if (!(stepLength > 0) || !std::isfinite(stepLength) || !std::isfinite(carry)) {
    // No usable step length: nothing to carry, just the nearest whole step.
    return ClampToInt(std::round(distance));
  }
  // Distance is in steps and carry is in length units. With a step length of 0.5 and distance 2.3
  // twice: first 2 steps with a carry of 0.15, then a total of 2.6 gives 3 steps with a carry of
  // -0.2. The rounding error therefore never builds up.
  double total = distance + carry / stepLength;
  double steps = std::round(total);  // halves away from zero
  carry = (total - steps) * stepLength;
  return ClampToInt(steps);
}

int FilterStopKey(UINT message, WPARAM key) {
  // The key is taken only while marking or while the head moves, and only on key-down of Enter
  // (13), Esc (27) or Space (32). A return of 1 means the key was used for a stop.
  if (!(MarkStatusWord.load() & (MSW_MARKING | MSW_HEAD_MOVING))) return 0;
  if (message != WM_KEYDOWN) return 0;
  if (key != 13 && key != 27 && key != 32) return 0;
  RequestMarkStop();
  return 1;
}

int ReadRegDword(DWORD& value, const std::string& name) {
  return platform::Settings().ReadDword(platform::kRegistryKey, name, value) ? 1 : 0;
}

int WriteRegDword(DWORD value, const std::string& name) {
  return platform::Settings().WriteDword(platform::kRegistryKey, name, value) ? 1 : 0;
}

int ReadRegFloat(float& value, const std::string& name) {
  std::vector<BYTE> bytes;
  if (!platform::Settings().ReadBinary(platform::kRegistryKey, name, bytes)) return 0;
  // Longer values are refused, and the zeroed buffer has one byte more than the largest value, so
  // the text always ends in a nul. On a parse failure the value is left as it was.
  if (bytes.size() > kFloatValueSize) return 0;
  char text[kFloatValueSize + 1] = {};
  if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
  bool ok = false;
  double parsed = platform::ParseDoubleC(text, &ok);
  if (!ok) return 0;
  value = static_cast<float>(parsed);
  return 1;
}

int WriteRegFloat(float value, const std::string& name) {
  std::string text = platform::FormatC("%f", static_cast<double>(value));
  std::vector<BYTE> bytes(kFloatValueSize, 0);
  // At most 63 characters are copied, which keeps at least one nul in the 64 bytes written.
  std::memcpy(bytes.data(), text.data(), std::min(text.size(), kFloatValueSize - 1));
  return platform::Settings().WriteBinary(platform::kRegistryKey, name, bytes) ? 1 : 0;
}

int ReadRegDword(const std::string& name, int& value) {
  DWORD v = 0;
  if (!ReadRegDword(v, name)) return 0;
  value = static_cast<int>(v);
  return 1;
}

int WriteRegDword(const std::string& name, int value) { return WriteRegDword(static_cast<DWORD>(value), name); }
int ReadRegFloat(const std::string& name, float& value) { return ReadRegFloat(value, name); }
int WriteRegFloat(const std::string& name, float value) { return WriteRegFloat(value, name); }

void WriteOutPort(BYTE value) { SetPortVal(OutPortAddress.load(), value, 1); }

void WriteCtrlPort(BYTE value) { SetPortVal(CtrlPortAddress.load(), value, 1); }

void ClearCtrlPortBit0() {
  // fetch_and returns the old shadow; masking it again gives the new byte, which is written to the
  // port.
  int v = ControlShadow.fetch_and(~0x01) & ~0x01;
  WriteCtrlPort(static_cast<BYTE>(v & 0xFF));
}

void ApplyCtrlPortBit0() {
  int v = ControlBit0Switch.load() != 0 ? (ControlShadow.fetch_or(0x01) | 0x01) : (ControlShadow.fetch_and(~0x01) & ~0x01);
  WriteCtrlPort(static_cast<BYTE>(v & 0xFF));
}

BYTE ReadInPort() {
  DWORD value = 0;
  GetPortVal(InPortAddress.load(), &value, 1);
  return static_cast<BYTE>(value & 0xFF);
}

namespace {

void SetAxis(int dirBit, int pulseBit, int axis, int direction, int pulse) {
  // MSW_INVERT_DIR flips the direction line. Any nonzero pulse takes the active level bit of
  // PulseLevels, and zero takes the rest level bit.
  bool dirOn = (direction != 0) != ((MarkStatusWord.load() & MSW_INVERT_DIR) != 0);
  int levels = PulseLevels.load();
  bool pulseOn = pulse != 0 ? (levels & PULSE_LEVEL_ACTIVE) != 0 : (levels & PULSE_LEVEL_REST) != 0;
  int bits = (dirOn ? dirBit : 0) | (pulseOn ? pulseBit : 0);
  int old = OutputShadow.load();
  // The loop replaces only this axis's two bits, keeping bits that other threads changed
  // meanwhile.
  while (!OutputShadow.compare_exchange_weak(old, (old & ~(dirBit | pulseBit)) | bits)) {
  }
  // Only a pulse of exactly 1 counts a step: up for direction 0, down for any other.
  if (pulse == 1) AxisStepCounters[axis].fetch_add(direction == 0 ? 1 : -1);
}

}  // namespace

void SetAxisXDirection(int direction, int pulse) { SetAxis(OUT_X_DIR, OUT_X_PULSE, AXIS_X, direction, pulse); }
void SetAxisYDirection(int direction, int pulse) { SetAxis(OUT_Y_DIR, OUT_Y_PULSE, AXIS_Y, direction, pulse); }
void SetAxisZDirection(int direction, int pulse) { SetAxis(OUT_Z_DIR, OUT_Z_PULSE, AXIS_Z, direction, pulse); }
