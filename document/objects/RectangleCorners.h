#pragma once
// The sides of a rectangle object (a closed polyline of four corners and a
// closing vertex) read by where its corners lie, not by their numbers: a
// turn by 90 degrees or a mirror renumbers the corners, so vertex 0 is no
// longer the left-top one. A rectangle whose sides do not lie along the axes
// (turned by another angle, or a four-cornered shape from a file) has the
// bounds of its corners as its sides, and moving one of them moves the shape
// whole: nothing here ever turns it into another shape.
#include "document/geometry/CPointList.h"

enum class RectSide { Left, Right, Top, Bottom };

class RectangleCorners {
 public:
  // The first four points are the corners; needs at least four.
  explicit RectangleCorners(const CPointList& points);

  // The sides lie along the axes, on the three decimals the page shows and
  // within a tolerance that a turn by 90 degrees through the command's
  // rounded angle keeps to.
  bool IsAxisParallel() const { return axisParallel_; }
  // Along the axes: the mean of the side's two corners; otherwise the bound.
  double Side(RectSide side) const;
  // Of the shape itself, whatever way it is turned.
  double Perimeter() const;
  double Area() const;

  // Puts the side at the value: along the axes its two corners move,
  // otherwise the four corners move together. Vertices 0..3 of points.
  void MoveSide(RectSide side, double value, CPointList& points) const;
  // Along the axes: each corner onto the means of its two sides. Otherwise
  // nothing. Vertices 0..3 of points.
  void Square(CPointList& points) const;

 private:
  static bool IsVertical(RectSide side) { return side == RectSide::Left || side == RectSide::Right; }

  CDoublePoint corner_[4];
  bool axisParallel_ = false;
  // The two corner numbers on each side, by RectSide.
  int sideCorners_[4][2] = {};
};
