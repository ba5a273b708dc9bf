/*
 * Builds a graduated ruler as text strokes: straight when the radius ur is 2 or less, otherwise
 * bent along an arc of that radius about the text position. CreatePoints clears the path and
 * derives the arc angle and unit length from each other. Ticks then lists every tick's position,
 * length, label flag and value, and Graduate turns each into a two-point stroke plus a label.
 * Labels are laid out by temporary CObjText copies that share one stroke-font cache, and
 * everything then goes through PlaceStrokes and RecalcPath like other text. The ruler values in r_
 * are written and read under keys 89 to 98 and 152 to 160; other keys fall to CObjText.
 */
#include "text/objects/CObjTextRuler.h"

#include <algorithm>
#include <cmath>

#include "document/mrk/MrkKeys.h"
#include "document/mrk/MrkLineWriter.h"
#include "document/objects/CObjArc.h"
#include "document/objects/HandleResize.h"
#include "document/path/PathListHelpers.h"
#include "platform/NumberText.h"
#include "text/fonts/shx/ShxFontCache.h"
#include "text/layout/TextFinishing.h"
#include "values/ShellValues.h"

namespace {

// A quarter turn and a full turn in radians: the first turns arc labels, the second wraps the edge
// arc's start angle.
constexpr double kHalfPi = 1.5707963;
constexpr double kFullTurnRad = 6.2831852;

// Rounds by printing in the C locale and parsing back, so the value equals its printed form; e.g.
// Round4 of 5.72957795 gives 5.7296.
double Round4(double v) { return platform::ParseDoubleC(platform::FormatC("%.4f", v)); }
double Round2(double v) { return platform::ParseDoubleC(platform::FormatC("%.2f", v)); }

CDoublePoint Along(const CDoublePoint& c, double radius, double degrees) {
  const double a = degrees * DEG_TO_RAD;
  return CDoublePoint(c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0);
}

}  // namespace

CObjTextRuler::CObjTextRuler() { SetDefaults(); }

CObjTextRuler::CObjTextRuler(const CDoublePoint& point) : CObjText(point) { SetDefaults(); }

// Ruler labels start at height 2.5 with aspect 0.85 and corner code 8, which AddLabel also forces
// on every label.
void CObjTextRuler::SetDefaults() {
  Settings().aspectRatio = 0.85;
  Settings().charHeight = 2.5f;
  Settings().fixedCorner = 8;
}

void CObjTextRuler::CopyFrom(const CObjTextRuler& other) {
  CObjText::CopyFrom(other);
  r_ = other.r_;
  marks_ = other.marks_;
}

// Only arc rulers (radius above 2) keep an angle per unit: the unit length over the radius, in
// degrees; lineW 1 on radius 10 is 0.1 rad, stored as 5.7296.
void CObjTextRuler::UpdateArcAngle() {
  if (r_.ur > 2) r_.arcW = static_cast<float>(Round4(r_.lineW / r_.ur * RAD_TO_DEG));
}

// Modes 3 and 4 drop the sign; zero gives 0 to 3 decimals and any other value 4, so zero 1 prints
// -2.5 as 2.5 in mode 3.
std::string CObjTextRuler::LabelText(double v) const {
  if (r_.textMode == 3 || r_.textMode == 4) v = std::fabs(v);
  switch (r_.zero) {
    case 0: return platform::FormatC("%.0f", v);
    case 1: return platform::FormatC("%.1f", v);
    case 2: return platform::FormatC("%.2f", v);
    case 3: return platform::FormatC("%.3f", v);
    default: return platform::FormatC("%.4f", v);
  }
}

// The label copies the ruler's text settings but is unrotated and unmirrored, so the ruler's
// rotation is applied once to all strokes later. Its layout problems join the ruler's report. On
// an arc it is turned about its point by the tick angle less a quarter turn, so it follows the
// radius.
void CObjTextRuler::AddLabel(CPointList& work, const CDoublePoint& at, double value, double angleRad, bool onArc,
                             ShxFontCache& fonts) {
  CObjText label;
  label.CopyFrom(*this);
  label.ShareStrokeFonts(&fonts);
  TextSettings& s = label.Settings();
  s.rotation = 0;
  s.flags = static_cast<std::uint8_t>(s.flags & ~(TEXT_MIRROR_X | TEXT_MIRROR_Y));
  s.fixedCorner = 8;
  s.position = at;
  label.SetText(LabelText(value), at, true);
  MergeLayoutReport(label.GetLayoutReport());
  CPointList& points = label.GetPathData().points;
  if (onArc) RotatePointsRad(points, at, angleRad - kHalfPi);
  work.Append(points);
}

// One tick per unit from 0 to units inclusive, plus a half-unit middle tick when bigUnits is odd.
// Big ticks are full height and labelled from textMode 1; middles are mf percent, labelled in
// modes 2 and 4; the rest are sf percent. Values rise by uv from sv; reverse p counts up for p big
// steps, then down for p, so bigUnits 10, uv 1, reverse 2 label big ticks 0, 10, 20, 10, 0.
std::vector<CObjTextRuler::Tick> CObjTextRuler::Ticks() const {
  std::vector<Tick> ticks;
  const int units = std::clamp(r_.units, 0, kRulerMaxUnits);
  // Fewer than one unit per big tick would divide by zero: every tick is big then.
  const int big = std::max(1, r_.bigUnits);
  const int period = r_.reverse;
  const double span = static_cast<double>(period) * big * r_.uv;
  const double middleLength = r_.mf * r_.rHeight * 0.01;
  const bool middleLabels = r_.textMode == 2 || r_.textMode == 4;
  bool down = false;  // counting down in this period
  for (int i = 0; i <= units; ++i) {
    const int r = i % big;
    const int k = i / big;
    double v = i * static_cast<double>(r_.uv);
    // Makes v relative to the start of the current period.
    if (period > 0) v -= static_cast<double>(period) * (k / period) * big * r_.uv;
    if (r == 0) {
      if (period > 0) {
        if (k % period != 0 && down) v = span - v;
        // At each period boundary after the first, an upward period ends at span and the direction
        // flips.
        if (k % period == 0 && k > 0) {
          if (!down) v += span;
          down = !down;
        }
      }
      ticks.push_back({static_cast<double>(i), r_.rHeight, r_.textMode >= 1, v + r_.sv});
    } else if (std::fabs(r - big / 2.0) > 0.001) {
      ticks.push_back({static_cast<double>(i), r_.sf * r_.rHeight * 0.01, false, 0});
    } else {
      if (period > 0 && k % period != 0 && down) v = span - v;
      ticks.push_back({static_cast<double>(i), middleLength, middleLabels, v + r_.sv});
    }
    // An odd number of units per big tick has its middle between two units.
    if (big % 2 == 1 && r < big / 2.0 && r + 1 > big / 2.0) {
      // With bigUnits 5 this runs at r = 2, so the middle sits halfway between units 2 and 3.
      double h = (i + 0.5) * r_.uv;
      if (period > 0) {
        h -= static_cast<double>(period) * (k / period) * big * r_.uv;
        if (k % period != 0 && down) h = span - h;
      }
      ticks.push_back({i + 0.5, middleLength, middleLabels, h + r_.sv});
    }
  }
  return ticks;
}

// dir 0 puts ticks and labels toward growing y or radius, any other value the other way; labels
// sit half a character height plus textDis beyond the full tick height.
void CObjTextRuler::Graduate(CPointList& work, bool onArc, ShxFontCache& fonts) {
  const double s = r_.dir == 0 ? 1.0 : -1.0;
  const CDoublePoint origin = Settings().position;
  const double labelGap = Settings().charHeight * 0.5 + r_.textDis + r_.rHeight;
  for (const Tick& t : Ticks()) {
    CDoublePoint base;
    CDoublePoint end;
    CDoublePoint label;
    double angle = 0;
    if (onArc) {
      // Positions run clockwise from sAngle: position p lies at 360 - p*arcW + sAngle degrees.
      const double a = 360 - t.position * r_.arcW + r_.sAngle;
      angle = a * DEG_TO_RAD;
      base = Along(origin, r_.ur, a);
      end = Along(origin, r_.ur + s * t.length, a);
      label = Along(origin, r_.ur + s * labelGap, a);
    } else {
      const double x = origin.x + t.position * r_.lineW;
      base = CDoublePoint(x, origin.y, 0);
      end = CDoublePoint(x, origin.y + s * t.length, 0);
      label = CDoublePoint(x, origin.y + s * labelGap, 0);
    }
    // Each tick is a stroke of its own.
    base.flag = PT_TEXT_MARK;
    end.flag = PT_JOINED | PT_TEXT_MARK;
    work.Add(base);
    work.Add(end);
    if (t.labelled) AddLabel(work, label, t.value, angle, onArc, fonts);
  }
}

// Rebuilds every stroke from r_ and writes derived values back into r_: lineW or arcW, and sAngle
// for arc modes 1 to 4.
void CObjTextRuler::CreatePoints(const CDoublePoint& anchor, bool align) {
  Changed();
  CPathData& path = GetPathData();
  path.points.RemoveAll();
  path.second.RemoveAll();
  path.RemoveAllGroups();
  ClearLayoutReport();
  // The labels read each font file once, not once each.
  ShxFontCache fonts(InstallFolder);
  CPointList work;
  const CDoublePoint origin = Settings().position;
  const int units = std::clamp(r_.units, 0, kRulerMaxUnits);
  if (r_.ur > 2) {
    // A set arc angle wins, and the unit length becomes its arc length: radius 10 and 9 degrees
    // give 1.5708. Otherwise the angle comes from lineW.
    if (r_.arcW > 0.001f) {
      r_.lineW = static_cast<float>(Round4(r_.ur * r_.arcW * DEG_TO_RAD));
    } else {
      r_.arcW = static_cast<float>(Round4(r_.lineW / r_.ur * RAD_TO_DEG));
    }
    // Modes 1 to 4 centre the scale on 90, 270, 0 or 180 degrees: 10 units of 9 degrees in mode 1
    // give sAngle 135, so ticks run from 135 down to 45. Other modes keep the stored start.
    const double half = units * r_.arcW * 0.5;
    switch (r_.arcMode) {
      case 1: r_.sAngle = static_cast<float>(half + 90); break;
      case 2: r_.sAngle = static_cast<float>(half + 270); break;
      case 3: r_.sAngle = static_cast<float>(half); break;
      case 4: r_.sAngle = static_cast<float>(half + 180); break;
      default: break;
    }
    Graduate(work, true, fonts);
    if (r_.edge) {
      // The edge runs from the last tick's angle, wrapped into one turn, over the whole span to
      // the first tick.
      double last = (360 - units * static_cast<double>(r_.arcW) + r_.sAngle) * DEG_TO_RAD;
      last = std::fmod(last, kFullTurnRad);
      if (last < 0) last += kFullTurnRad;
      ArcRulerRecord arc;
      arc.centre = origin;
      arc.radius = r_.ur;
      arc.startAngle = last * RAD_TO_DEG;
      arc.endAngle = arc.startAngle + units * static_cast<double>(r_.arcW);
      const CObjArc edge(arc);
      work.Append(edge.GetPathData().points);
    }
  } else {
    Graduate(work, false, fonts);
    if (r_.edge) {
      CDoublePoint from(origin.x + units * static_cast<double>(r_.lineW), origin.y, PT_TEXT_MARK);
      CDoublePoint to(origin.x, origin.y, PT_JOINED | PT_TEXT_MARK);
      work.Add(from);
      work.Add(to);
    }
    // Only the straight ruler takes the text rotation here; an arc ruler is aimed by sAngle.
    if (Settings().rotation != 0) RotateTextPoints(work, anchor, Settings().rotation);
  }
  PlaceStrokes(work, anchor, align);
  RecalcPath();
}

// Turns the laid-out strokes instead of rebuilding and takes the first point as the new position.
// The angle is rounded to two decimals and added to the stored rotation, which is kept strictly
// within ±360, with near-zero snapped to 0.
void CObjTextRuler::Rotate(double radians, const CDoublePoint& centre) {
  Changed();
  const double degrees = Round2(radians * RAD_TO_DEG);
  CPointList& points = GetPathData().points;
  RotateTextPoints(points, centre, degrees);
  if (points.GetSize() > 0) {
    Settings().position.x = points[0].x;
    Settings().position.y = points[0].y;
  }
  RecalcPath();
  double rotation = Settings().rotation + degrees;
  while (rotation >= 360) rotation -= 360;
  while (rotation <= -360) rotation += 360;
  if (std::fabs(rotation) < 0.001) rotation = 0;
  Settings().rotation = static_cast<float>(rotation);
}

// The plan is taken from the rectangles as passed, before the base resize. A scaling resize
// stretches unit length by the x factor and tick height by the y factor.
void CObjTextRuler::ResizeToRect(CDoubleRect& oldRect, CDoubleRect& newRect, int handle) {
  const HandleResizePlan plan = PlanHandleResize(oldRect, newRect, handle);
  CObjText::ResizeToRect(oldRect, newRect, handle);
  if (plan.scale && std::isfinite(plan.sx) && std::isfinite(plan.sy)) {
    r_.lineW = static_cast<float>(r_.lineW * plan.sx);
    r_.rHeight = static_cast<float>(r_.rHeight * plan.sy);
  }
}

void CObjTextRuler::Write(MrkLineWriter& out) const {
  out.WriteClassBegin("CObjTextRuler");
  WriteCommonKeys(out);
  out.WriteInt("152;First", r_.first);
  out.WriteInt("153;Units", r_.units);
  out.WriteInt("154;BigUnits", r_.bigUnits);
  out.WriteInt("155;Zero", r_.zero);
  out.WriteInt("156;Reverse", r_.reverse);
  out.WriteInt("157;Textmode", r_.textMode);
  out.WriteInt("158;ArcMode", r_.arcMode);
  out.WriteInt("159;Edge", r_.edge);
  out.WriteInt("160;dir", r_.dir);
  out.WriteDouble("89;LineW", r_.lineW, 3);
  out.WriteDouble("90;RHeight", r_.rHeight, 3);
  out.WriteDouble("91;SF", r_.sf, 3);
  out.WriteDouble("92;MF", r_.mf, 3);
  out.WriteDouble("93;SV", r_.sv, 3);
  out.WriteDouble("94;UV", r_.uv, 3);
  out.WriteDouble("95;UR", r_.ur, 3);
  out.WriteDouble("96;ArcW", r_.arcW, 3);
  out.WriteDouble("97;TextDis", r_.textDis, 3);
  out.WriteDouble("98;Sangle", r_.sAngle, 3);
  out.WriteClassEnd();
}

// Float keys ignore non-finite values and keep the old one; 87 and 88 set the anchor from the
// double value.
void CObjTextRuler::SetProperty(int key, const MrkValue& v) {
  const bool f = std::isfinite(v.f);
  switch (key) {
    case 152: r_.first = v.i; break;
    case 153: r_.units = v.i; break;
    case 154: r_.bigUnits = v.i; break;
    case 155: r_.zero = v.i; break;
    case 156: r_.reverse = v.i; break;
    case 157: r_.textMode = v.i; break;
    case 158: r_.arcMode = v.i; break;
    case 159: r_.edge = v.i; break;
    case 160: r_.dir = v.i; break;
    case 87: if (std::isfinite(v.d)) Settings().anchor.x = v.d; break;
    case 88: if (std::isfinite(v.d)) Settings().anchor.y = v.d; break;
    case 89: if (f) r_.lineW = v.f; break;
    case 90: if (f) r_.rHeight = v.f; break;
    case 91: if (f) r_.sf = v.f; break;
    case 92: if (f) r_.mf = v.f; break;
    case 93: if (f) r_.sv = v.f; break;
    case 94: if (f) r_.uv = v.f; break;
    case 95: if (f) r_.ur = v.f; break;
    case 96: if (f) r_.arcW = v.f; break;
    case 97: if (f) r_.textDis = v.f; break;
    case 98: if (f) r_.sAngle = v.f; break;
    default: CObjText::SetProperty(key, v); break;
  }
}
