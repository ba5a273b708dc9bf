/*
 * Checks the object property sheet through the pane fixture: which tabs each object type gets, and
 * in what order, and how the sheet rebuilds or refills its pages when the layout view adds,
 * selects, refreshes or renames objects. Each test drives the view and then calls Pump, so the
 * sheet's queued notices are handled before the test reads the tabs, the current index or a page's
 * controls. Pages are reached by slot or through Open with a tab's text, and line edits by object
 * name, so a renamed tab or control breaks these expectations.
 */
#include <ostream>
#include <QLineEdit>

#include "document/params/CDrawProperity.h"
#include "properties/framework/CPropertyPage.h"
#include "properties/list/CObjectListBox.h"
#include "properties/pages/CUpdateDrawSizePage.h"
#include "properties/pages/CUpdateObjNamePage.h"
#include "properties/sheet/CObjProperitySheet.h"
#include "tests/properties/PaneFixture.h"
#include "values/PropertyMessages.h"
#include "values/ShellValues.h"

namespace {

using TabList = std::vector<std::string>;

// One row of the parameterised suite: an object type and the tab texts expected for it, where type
// 0 stands for the fixture's work area itself.
struct PageSetCase {
  int type;
  TabList tabs;  // of the pages built so far, in the sheet's order
  // Lets gtest name a failing row by its type instead of printing the struct's bytes.
  friend void PrintTo(const PageSetCase& c, std::ostream* os) { *os << "type " << c.type; }
};

class PageSetTest : public PaneTest, public ::testing::WithParamInterface<PageSetCase> {};

TEST_P(PageSetTest, EachTypeShowsItsPagesInOrder) {
  // Type 0 shows the fixture's work area; any other type is first added to the document under a
  // fixed name.
  CObjElement* object = GetParam().type == 0 ? workArea_ : Add(GetParam().type, "object-1");
  view_->AddObject(object, 0);
  // The sheet's tabs are compared only after the pump, once its queued notices have been handled.
  Pump();
  EXPECT_EQ(Tabs(), GetParam().tabs);
}

// Types 12 and 4 expect an empty tab list, so the placeholder page must not remain once such an
// object is shown.
INSTANTIATE_TEST_SUITE_P(
    Types, PageSetTest,
    ::testing::Values(PageSetCase{0, {"Mark parameter", "Work style...", "Rotate setting", "Range"}},
                      PageSetCase{1, {"Name", "Mark properity", "Line"}},
                      PageSetCase{2, {"Name", "Mark properity", "Text", "Font", "Fill object"}},
                      PageSetCase{3, {"Name", "Mark properity", "Rectangle", "Fill object"}},
                      PageSetCase{5, {"Name", "Dot image info"}},
                      PageSetCase{9, {"Name", "Mark properity", "Fill object", "Split image"}},
                      PageSetCase{19, {"Name", "Mark properity", "Barcode", "Font", "Fill object"}},
                      PageSetCase{21, {"Name", "Image"}}, PageSetCase{12, {}}, PageSetCase{4, {}}));

// Before any object is added, the sheet shows only the placeholder tab and CurrentType reports
// kNoType.
TEST_F(PaneTest, SheetStartsWithThePlaceholderPageAndItsCaption) {
  EXPECT_EQ(Tabs(), (TabList{"Default page"}));
  EXPECT_EQ(Sheet().Caption(), "\xE5\xAF\xB9\xE8\xB1\xA1\xE5\xB1\x9E\xE6\x80\xA7");
  EXPECT_EQ(Sheet().CurrentType(), CObjProperitySheet::kNoType);
}

// Tab switches made before the pump are not passed to the object or the page link. Once the parent
// has handled the rebuild, activePage and the name page's link value reflect index 0, and opening
// the second tab then records 1.
TEST_F(PaneTest, ActivationIsReportedOnlyAfterTheParentHandledTheRebuild) {
  CObjElement* line = Add(1, "line-1");
  view_->AddObject(line, 0);
  CPropertyPage* name = Sheet().Page(PageSlot::ObjName);
  EXPECT_EQ(name->Link().GetValue(), 0);
  // Switching away and back before the pump must leave no trace on line->activePage.
  Sheet().setCurrentIndex(1);  // before the rebuilt notice came back
  Sheet().setCurrentIndex(0);
  Pump();
  EXPECT_EQ(line->activePage, 0);
  EXPECT_EQ(name->Link().GetValue(), 1);
  Open("Mark properity");
  EXPECT_EQ(line->activePage, 1);
}

// A different type rebuilds the tab set. The text object, new to the sheet, opens on index 0,
// while the reselected line comes back on index 1, the tab it last showed.
TEST_F(PaneTest, OtherTypeRebuildsAndReopensTheTabLastShownForTheObject) {
  CObjElement* line = Add(1, "line-1");
  CObjElement* text = Add(2, "text-1");
  view_->AddObject(line, 0);
  Pump();
  Open("Mark properity");
  view_->AddObject(text, 0);
  Pump();
  EXPECT_EQ(Tabs(), (TabList{"Name", "Mark properity", "Text", "Font", "Fill object"}));
  EXPECT_EQ(Sheet().currentIndex(), 0);
  view_->SelectListIndex(List().FindObject(line));
  Pump();
  EXPECT_EQ(Tabs(), (TabList{"Name", "Mark properity", "Line"}));
  EXPECT_EQ(Sheet().currentIndex(), 1);
  Open("Name");
  // The name page, shown again, holds the line's own name, so its fields were refilled for the
  // reselected object.
  EXPECT_EQ(Control<QLineEdit>("edit1000")->text(), QString("line-1"));
}

// Objects of the same type reuse the built pages: the Mark properity page object stays initialised
// and in the sheet, and only its link moves to the selected object.
TEST_F(PaneTest, SameTypeRefillsThePagesWithoutRebuildingThem) {
  CObjElement* first = Add(1, "line-1");
  CObjElement* second = Add(1, "line-2");
  view_->AddObject(second, 0);
  Pump();
  Open("Mark properity");  // the tab line-2 was last shown with
  view_->AddObject(first, 0);
  Pump();
  CPropertyPage* marking = Open("Mark properity");
  ASSERT_TRUE(marking->IsInitialised());
  view_->SelectListIndex(List().FindObject(second));
  Pump();
  EXPECT_TRUE(marking->IsInitialised());  // not taken out of the sheet
  EXPECT_EQ(Sheet().ActivePage(), marking);
  EXPECT_EQ(marking->Link().GetObject(), second);
  // A refresh of an object not shown leaves the pages on the one shown.
  view_->RefreshSheet(first, 1);
  Pump();
  EXPECT_EQ(marking->Link().GetObject(), second);
  // The name page is refreshed when it comes to the front again.
  Open("Name");
  EXPECT_EQ(Control<QLineEdit>("edit1000")->text(), QString("line-2"));
}

// The work area fills its Range page from its CDrawProperity and from the global grid spacing. The
// later SetObject call refreshes the page directly, with no pump.
TEST_F(PaneTest, WorkAreaFillsItsPagesAndRefreshesEvenWithSeveralSelected) {
  auto* prop = workArea_->GetObjectAs<CDrawProperity>();
  ASSERT_NE(prop, nullptr);
  prop->SetRangeX(150.12345);
  // The grid is the layout view's dot spacing.
  g_distanceHor = 0.5f;
  g_distanceVer = 0.75f;
  view_->AddObject(workArea_, 0);
  Pump();
  Open("Range");
  auto* page = Sheet().PageAs<CUpdateDrawSizePage>(PageSlot::DrawSize);
  // 150.12345 is kept to three decimals, so the page holds 150.123 and the edit shows the same
  // text.
  EXPECT_DOUBLE_EQ(page->rangeX, 150.123);
  EXPECT_EQ(Control<QLineEdit>("edit1010")->text(), QString("150.123"));
  EXPECT_EQ(Control<QLineEdit>("edit1040")->text(), QString("0.5"));
  EXPECT_EQ(Control<QLineEdit>("edit1016")->text(), QString("0.75"));
  // Values changed after the pages were filled appear only once SetObject is called again; 200 is
  // shown without decimals.
  g_distanceHor = g_distanceVer = 1.0f;
  prop->SetRangeX(200);
  Sheet().SetObject(workArea_, 3, false);
  EXPECT_EQ(Control<QLineEdit>("edit1010")->text(), QString("200"));
  EXPECT_EQ(page->Link().GetObject(), workArea_);
}

// A rename from the layout view reaches the name page at once, with no pump, but only when the
// renamed object is the one shown.
TEST_F(PaneTest, NameFromTheLayoutViewIsShownAtOnceOnItsObjectsPagesOnly) {
  CObjElement* line = Add(1, "line-1");
  view_->AddObject(line, 0);
  Pump();
  view_->SetObjectName(line, "line-7");
  EXPECT_EQ(Control<QLineEdit>("edit1000")->text(), QString("line-7"));
  EXPECT_EQ(Sheet().PageAs<CUpdateObjNamePage>(PageSlot::ObjName)->GetName(), "line-7");
  // The name of an object the pages do not show leaves them as they are.
  view_->SetObjectName(Add(1, "line-2"), "line-2");
  EXPECT_EQ(Control<QLineEdit>("edit1000")->text(), QString("line-7"));
}

}  // namespace
