#include "document/objects/RectangleCorners.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/geometry/SharedHelpers.h"

namespace {
// Corners that agree to the third decimal the page shows (rounding may part
// them by one).
constexpr double kSameSide = 0.0015;
// The rotate command's degree (0.0174532 rad) makes a quarter turn short by
// 8.3e-6 rad and three quarters by 2.5e-5, which parts two corners of a side
// by that much of its length.
constexpr double kTurnSlack = 5e-5;

double Distance(const CDoublePoint& a, const CDoublePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

RectangleCorners::RectangleCorners(const CPointList& points) {
  // Judged on the three decimals the page shows, so that the page and the
  // edit it posts always see the same kind of rectangle.
  CDoublePoint c[4];
  for (int i = 0; i < 4; ++i) {
    corner_[i] = c[i] = points[i];
    RoundDouble3(c[i].x);
    RoundDouble3(c[i].y);
  }
  double longest = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) longest = std::max(longest, Distance(c[i], c[j]));
  const double tolerance = kSameSide + kTurnSlack * longest;
  auto same = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
  // As drawn, the edge from vertex 0 to 1 runs along x; a quarter turn makes
  // it run along y.
  const bool firstAlongX = same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x);
  const bool firstAlongY = same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[0].y, c[3].y) && same(c[1].y, c[2].y);
  axisParallel_ = firstAlongX || firstAlongY;
  if (!axisParallel_) return;
  int(&s)[4][2] = sideCorners_;
  auto set = [](int(&pair)[2], int a, int b) {
    pair[0] = a;
    pair[1] = b;
  };
  const auto left = static_cast<int>(RectSide::Left);
  const auto right = static_cast<int>(RectSide::Right);
  const auto top = static_cast<int>(RectSide::Top);
  const auto bottom = static_cast<int>(RectSide::Bottom);
  if (firstAlongX) {
    set(s[left], 0, 3);
    set(s[right], 1, 2);
    set(s[top], 0, 1);
    set(s[bottom], 3, 2);
  } else {
    set(s[left], 0, 1);
    set(s[right], 3, 2);
    set(s[top], 0, 3);
    set(s[bottom], 1, 2);
  }
  // Which of the two is left (top) is where they lie; a side of no width
  // keeps the roles of the corners as drawn.
  auto mean = [&c](const int(&pair)[2], bool x) {
    return x ? (c[pair[0]].x + c[pair[1]].x) / 2 : (c[pair[0]].y + c[pair[1]].y) / 2;
  };
  if (mean(s[right], true) < mean(s[left], true)) std::swap(s[left], s[right]);
  if (mean(s[bottom], false) > mean(s[top], false)) std::swap(s[top], s[bottom]);
}

double RectangleCorners::Side(RectSide side) const {
  const bool x = IsVertical(side);
  if (axisParallel_) {
    const int(&pair)[2] = sideCorners_[static_cast<int>(side)];
    return x ? (corner_[pair[0]].x + corner_[pair[1]].x) / 2 : (corner_[pair[0]].y + corner_[pair[1]].y) / 2;
  }
  double low = x ? corner_[0].x : corner_[0].y;
  double high = low;
  for (const CDoublePoint& p : corner_) {
    low = std::min(low, x ? p.x : p.y);
    high = std::max(high, x ? p.x : p.y);
  }
  return side == RectSide::Left || side == RectSide::Bottom ? low : high;
}

double RectangleCorners::Perimeter() const {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += Distance(corner_[i], corner_[(i + 1) % 4]);
  return sum;
}

double RectangleCorners::Area() const {
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const CDoublePoint& a = corner_[i];
    const CDoublePoint& b = corner_[(i + 1) % 4];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

void RectangleCorners::MoveSide(RectSide side, double value, CPointList& points) const {
  const bool x = IsVertical(side);
  if (axisParallel_) {
    for (int k : sideCorners_[static_cast<int>(side)]) (x ? points[k].x : points[k].y) = value;
    return;
  }
  const double by = value - Side(side);
  for (int i = 0; i < 4; ++i) (x ? points[i].x : points[i].y) += by;
}

void RectangleCorners::Square(CPointList& points) const {
  if (!axisParallel_) return;
  for (RectSide side : {RectSide::Left, RectSide::Right, RectSide::Top, RectSide::Bottom}) {
    const double value = Side(side);
    for (int k : sideCorners_[static_cast<int>(side)]) (IsVertical(side) ? points[k].x : points[k].y) = value;
  }
}
