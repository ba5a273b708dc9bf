// The shape pages: read-outs of known shapes, thresholds, spins and the
// vertex number that names no vertex.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "document/objects/CObjArc.h"
#include "document/objects/CObjImage.h"
#include "document/objects/CObjLine.h"
#include "document/objects/CObjMultiBorder.h"
#include "document/objects/CObjPolyLine.h"
#include "properties/pages/CUpdateObjArcPage.h"
#include "properties/pages/CUpdateObjRectPage.h"
#include "properties/pages/CUpdatePolylinePage.h"
#include "tests/properties/PaneFixture.h"
#include "values/PropertyMessages.h"
#include "widgets/CSpinButton.h"

namespace {

// One row of the rectangle read-out table: the four edges and the expected perimeter and area
// texts. For 10, 30, 20, 5 the sides are 20 and 15, giving 2 × (20 + 15) = 70 and 20 × 15 = 300,
// shown with three decimals.
struct RectReadout {
  double l, r, t, b;
  const char* perimeter;
  const char* area;
};

class RectReadoutTest : public ::testing::TestWithParam<RectReadout> {};

TEST_P(RectReadoutTest, PerimeterAndArea) {
  const RectReadout& c = GetParam();
  EXPECT_EQ(CUpdateObjRectPage::PerimeterText(c.l, c.r, c.t, c.b), c.perimeter);
  EXPECT_EQ(CUpdateObjRectPage::AreaText(c.l, c.r, c.t, c.b), c.area);
}

// The second row swaps each pair of edges and expects the same texts, so the read-outs do not
// depend on which edge is larger. The third checks fractions: 0.25 by 1 gives 2.500 and 0.250.
INSTANTIATE_TEST_SUITE_P(Shapes, RectReadoutTest,
                         ::testing::Values(RectReadout{10, 30, 20, 5, "70.000", "300.000"},
                                           RectReadout{30, 10, 5, 20, "70.000", "300.000"},
                                           RectReadout{0, 0.25, 0, 1, "2.500", "0.250"}));

// One row of the arc table: start and end angles, the two radii, and the expected sweep, arc
// length and sector area.
struct ArcReadout {
  float start, end;
  double a, b;
  double sweep;
  const char* length;
  const char* area;
};

class ArcReadoutTest : public ::testing::TestWithParam<ArcReadout> {};

TEST_P(ArcReadoutTest, SweepLengthAndSectorArea) {
  const ArcReadout& c = GetParam();
  EXPECT_DOUBLE_EQ(CUpdateObjArcPage::Sweep(c.start, c.end), c.sweep);
  EXPECT_EQ(CUpdateObjArcPage::ArcLengthText(c.a, c.b, c.start, c.end), c.length);
  EXPECT_EQ(CUpdateObjArcPage::SectorAreaText(c.a, c.b, c.start, c.end), c.area);
}

// Sweeps run from start to end through zero, so 300 to 60 is 120 degrees, and equal angles count
// as a full 360. In the 10 by 20 row the expected texts agree to about four figures with a quarter
// circle of radius 15, the mean of the two radii.
INSTANTIATE_TEST_SUITE_P(Arcs, ArcReadoutTest,
                         ::testing::Values(ArcReadout{300, 60, 10, 10, 120, "20.9438", "104.7198"},
                                           ArcReadout{0, 360, 10, 10, 360, "62.8315", "314.1593"},
                                           ArcReadout{45, 45, 5, 5, 360, "31.4158", "78.5398"},
                                           ArcReadout{0, 90, 10, 20, 90, "23.5618", "176.7146"}));

class GeometryPagesTest : public PaneTest {
 protected:
  // Adds an element of the given type and attaches the object with its size. It then lists the
  // element in the view without notifying the layout, pumps, and opens the named page. The element
  // is returned so a test can match it against posted changes.
  template <class T>
  CObjElement* Show(int type, T* object, const char* page) {
    CObjElement* e = Add(type, "shape-1");
    e->AttachObject(object, static_cast<int>(sizeof(T)), {});
    view_->AddObject(e, 0);
    Pump();
    Open(page);
    return e;
  }
  // Values of every change the layout view received for one control id, in arrival order; an empty
  // result means nothing was posted for that id.
  std::vector<double> Posted(int id) const {
    std::vector<double> values;
    for (const Received& r : layout_.Changes())
      if (r.id == id) values.push_back(PropToDouble(r.value));
    return values;
  }
  // Clicks one arrow of the named spin button the given number of times and pumps once afterwards,
  // so the posts from all the clicks are delivered together.
  void Spin(const char* spin, bool up, int times = 1) {
    auto* s = Control<CSpinButton>(spin);
    for (int i = 0; i < times; ++i) QTest::mouseClick(up ? s->UpButton() : s->DownButton(), Qt::LeftButton);
    Pump();
  }
};

// The segment from (0,0) to (3,4) shows length 5. A typed 0.0005 is too small to post anything,
// yet the length field still changes; one step up then posts 8 under id 1003.
TEST_F(GeometryPagesTest, LineLengthFollowsTheTypedValueUnderTheThreshold) {
  Show(OBJ_LINE, new CObjLine({0, 0}, {3, 4}), "Line");
  EXPECT_EQ(Control<QLineEdit>("edit1009")->text(), QString("5"));
  TypeAndEnter(Control<QLineEdit>("edit1001"), "0.0005");
  EXPECT_TRUE(Posted(1001).empty());
  EXPECT_NE(Control<QLineEdit>("edit1009")->text(), QString("5"));
  Spin("spin1007", true);
  EXPECT_EQ(Posted(1003), std::vector<double>{8});
}

// Corners that agree to the third decimal show as the sides they agree on,
// and are left where they are.
TEST_F(GeometryPagesTest, RectangleWhoseCornersAgreeShowsTheirSidesAndKeepsThem) {
  // Each corner is within 0.0005 of the rectangle with sides 10, 30, 20 and 5.
  CPointList list;
  for (CDoublePoint p : {CDoublePoint(9.9996, 20.0004), CDoublePoint(30.0001, 20), CDoublePoint(30, 5),
                         CDoublePoint(10.0004, 5.0001)})
    list.Add(p);
  auto* rect = new CObjPolyLine(list, 1, 0);
  Show(OBJ_RECTANGLE, rect, "Rectangle");
  // The corners keep their unrounded values after the page is shown; index 4 repeats the first
  // corner's y, so the path holds a closing point.
  const CPointList& v = rect->GetPathData().points;
  EXPECT_EQ(v[0].x, 9.9996);
  EXPECT_EQ(v[3].x, 10.0004);
  EXPECT_EQ(v[0].y, 20.0004);
  EXPECT_EQ(v[4].y, 20.0004);
  // The side fields show the rounded sides, and the read-outs match the 20 by 15 row of the
  // read-out table.
  for (const auto& [edit, side] : {std::pair{"edit1014", "10"}, {"edit1015", "30"}, {"edit1016", "20"}, {"edit1017", "5"}})
    EXPECT_EQ(Control<QLineEdit>(edit)->text(), QString(side)) << edit;
  EXPECT_EQ(Control<QLabel>("label1056")->text(), QString("70.000"));
  EXPECT_EQ(Control<QLabel>("label1057")->text(), QString("300.000"));
}

// Corners off the axes (a turned rectangle, a shape from a file) are shown
// by their bounds and the shape's own length and area, and never rewritten
// by showing them.
TEST_F(GeometryPagesTest, RectangleOffTheAxesShowsItsBoundsAndOwnMeasuresAndKeepsItsCorners) {
  CPointList list;
  for (CDoublePoint p : {CDoublePoint(10, 20), CDoublePoint(30, 21), CDoublePoint(31, 5), CDoublePoint(9, 5)})
    list.Add(p);
  auto* rect = new CObjPolyLine(list, 1, 0);
  Show(OBJ_RECTANGLE, rect, "Rectangle");
  const CPointList& v = rect->GetPathData().points;
  EXPECT_EQ(v[0].x, 10);
  EXPECT_EQ(v[3].x, 9);
  EXPECT_EQ(v[1].y, 21);
  // The side fields hold the bounds: smallest x 9, largest x 31, top 21, bottom 5.
  EXPECT_EQ(Control<QLineEdit>("edit1014")->text(), QString("9"));
  EXPECT_EQ(Control<QLineEdit>("edit1015")->text(), QString("31"));
  EXPECT_EQ(Control<QLineEdit>("edit1016")->text(), QString("21"));
  EXPECT_EQ(Control<QLineEdit>("edit1017")->text(), QString("5"));
  // These are the quadrilateral's own measures, not those of its 22 by 16 bounds. Its edges are
  // about 20.025, 16.031, 22 and 15.033 long, summing to 73.090, and the shoelace sum of its
  // corners is 651, half of which is 325.500.
  EXPECT_EQ(Control<QLabel>("label1056")->text(), QString("73.090"));
  EXPECT_EQ(Control<QLabel>("label1057")->text(), QString("325.500"));
  // Its sides' edits move it: the read-outs stay its own.
  TypeAndEnter(Control<QLineEdit>("edit1014"), "4");
  // Typing 4 into the left side posts that value once, while the perimeter keeps showing the
  // shape's own length.
  EXPECT_EQ(Posted(1014), std::vector<double>{4});
  EXPECT_EQ(Control<QLabel>("label1056")->text(), QString("73.090"));
}

// Five vertices at (i, 2i), with vertex numbers counted from 1.
TEST_F(GeometryPagesTest, PolylineVertexNumberNamingNoVertexIsPutBack) {
  CPointList list;
  for (int i = 0; i < 5; ++i) list.Add(CDoublePoint(i, i * 2));
  auto* poly = new CObjPolyLine(list, 0, 0);
  Show(OBJ_POLYLINE, poly, "Polyline");
  EXPECT_EQ(Control<QLineEdit>("edit1016")->text(), QString("1"));
  // 9 is past the last vertex, and 0 and -2 are below the first, so each is put back to 1 and none
  // is posted.
  for (const char* number : {"9", "0", "-2"}) {
    TypeAndEnter(Control<QLineEdit>("edit1016"), number);
    EXPECT_EQ(Control<QLineEdit>("edit1016")->text(), QString("1")) << number;
  }
  EXPECT_TRUE(Posted(1016).empty());
  // Seven steps up from 1 post only 2 to 5, since the spin stops at the fifth and last vertex.
  Spin("spin1050", true, 7);
  EXPECT_EQ(Posted(1016), (std::vector<double>{2, 3, 4, 5}));
}

TEST_F(GeometryPagesTest, MultiBorderSpinsKeepTheirMinimums) {
  MultiBorderDialogRecord record;
  record.sides = 4;
  record.radius = 2;
  Show(OBJ_MULTIBORDER, new CObjMultiBorder(record), "Multi-borders object");
  // Three steps down from 4 sides post 3 once, so the count stops at 3; one step down from radius
  // 2 posts 1.
  Spin("spin1121", false, 3);
  EXPECT_EQ(Posted(1018), std::vector<double>{3});
  Spin("spin1120", false);
  EXPECT_EQ(Posted(1017), std::vector<double>{1.0});
  // One step down moves 60 to 45, posted under id 1016.
  Spin("spin1119", false);
  EXPECT_EQ(Posted(1016).back(), 45);  // 60 - 15
}

TEST_F(GeometryPagesTest, ArcAnglesWrapAndRadiiCanBeMadeEqual) {
  ArcDialogRecord record;
  record.xRadius = 10;
  record.yRadius = 4;
  Show(OBJ_ARC, new CObjArc(record), "Arc/circle");
  // The angle wraps rather than going negative, so one step down posts 345.
  Spin("spin1061", false);
  EXPECT_EQ(Posted(1017).back(), 345);
  // The equal-radii button posts 10, the x radius, for id 1019.
  QTest::mouseClick(Control<QPushButton>("button1142"), Qt::LeftButton);
  Pump();
  EXPECT_EQ(Posted(1019), std::vector<double>{10});
  // Twenty steps down end at 1, below which the radius does not go.
  Spin("spin1063", false, 20);
  EXPECT_EQ(Posted(1019).back(), 1.0);
}

// The image page's button posts exactly one WM_UPDATE_OBJIMAGESIZE change for id 1007, carrying no
// value but naming the shown element.
TEST_F(GeometryPagesTest, TranslatePointsIsPostedWithoutAValue) {
  CObjElement* e = Show(OBJ_PICTURE, new CObjImage(), "Image");
  QTest::mouseClick(Control<QPushButton>("button1007"), Qt::LeftButton);
  Pump();
  const auto changes = layout_.Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].msg, WM_UPDATE_OBJIMAGESIZE);
  EXPECT_EQ(changes[0].id, 1007);
  EXPECT_FALSE(HasPropValue(changes[0].value));
  EXPECT_EQ(changes[0].object, e);
}

}  // namespace
