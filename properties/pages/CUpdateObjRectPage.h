#pragma once
// The four sides of a rectangle with its perimeter and area. The sides are
// read by where the corners lie (RectangleCorners); a rectangle off the axes
// shows the bounds of its corners and its own perimeter and area.
#include <string>

#include "properties/framework/CPropertyPage.h"

class QLabel;

class CUpdateObjRectPage : public CPropertyPage {
 public:
  static constexpr int kDialogId = 162;
  static constexpr int kPageCode = 3;
  static constexpr int kLeft = 1014;
  static constexpr int kRight = 1015;
  static constexpr int kTop = 1016;
  static constexpr int kBottom = 1017;
  static constexpr int kLeftSpin = 1052;  // 1053..1055 for the others
  static constexpr int kPerimeter = 1056;
  static constexpr int kArea = 1057;

  CUpdateObjRectPage();
  // Shows the sides (along the axes each the mean of the two corners that
  // should agree, rounded to three decimals) and the read-outs; the
  // rectangle is left as it is.
  void LoadFromObject(CObjElement& element) override;
  // "%.3f" read-outs.
  static std::string PerimeterText(double left, double right, double top, double bottom);
  static std::string AreaText(double left, double right, double top, double bottom);

  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  std::string perimeter;
  std::string area;

 private:
  double& ValueOfId(int id);
  void RefreshReadouts();
  void OnEditKey(int id);
  void OnSpin(int id, int delta);
  bool axisParallel_ = true;
  double shapePerimeter_ = 0;
  double shapeArea_ = 0;
  QLabel* perimeterLabel_ = nullptr;
  QLabel* areaLabel_ = nullptr;
};
