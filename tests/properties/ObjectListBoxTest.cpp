/*
 * Exercises CObjectListBox inside a plain host widget, with a queue target as its parent so that
 * every message the list sends can be drained and counted. The tests cover the name order with the
 * type 0 record pinned first, and selection calls that must not report to the parent. They also
 * cover renames, default names, what a click or a key reports, and the context menu's greying
 * rules.
 */
#include <ostream>
#include <QTest>

#include "document/objects/CObjElement.h"
#include "properties/list/CObjectListBox.h"
#include "tests/properties/PaneFixture.h"
#include "values/PropertyMessages.h"

namespace {

class ObjectListBoxTest : public ::testing::Test {
 protected:
  // The list is created inside host with parent as its message target. zero is made type 0 so it
  // plays the parameter record that every test puts first.
  void SetUp() override {
    list.Create(&host, &parent);
    host.resize(300, 300);
    list.resize(300, 300);
    host.show();
    zero.type = 0;
  }
  // Each element lives in owned for the whole test, and a raw pointer is returned for adding to
  // the list.
  CObjElement* Make(const std::string& name, int type = 1) {
    owned.push_back(std::make_unique<CObjElement>());
    owned.back()->name = name;
    owned.back()->type = type;
    return owned.back().get();
  }
  // Names in row order, read back through the objects the list itself returns.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetObjectAt(i)->name);
    return names;
  }
  // Clicks the centre of a row in the viewport with the given modifiers, then pumps so the list's
  // report reaches parent.
  void Click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, list.visualItemRect(list.item(row)).center());
    Pump();
  }

  QWidget host;
  platform::QueueMessageTarget parent;
  CObjectListBox list;
  CObjElement zero;
  std::vector<std::unique_ptr<CObjElement>> owned;
};

// Names compare character by character, so line-10 sorts before line-2, and the record's empty
// name stays on row 0. Adding with a last argument of 0 selects the new row, here row 2; with 1
// the selection moves to row 0.
TEST_F(ObjectListBoxTest, ItemsStayInNameOrderWithTheWorkAreaFirst) {
  list.AddObject(&zero, 0, 0);
  list.AddObject(Make("line-2"), 1, 0);
  list.AddObject(Make("Arc-1"), 1, 0);
  const int at = list.AddObject(Make("line-10"), 1, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Arc-1", "line-10", "line-2"}));
  EXPECT_EQ(at, 2);
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{2}));
  list.AddObject(Make("box"), 1, 1);
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0}));
  EXPECT_EQ(list.item(0)->sizeHint().height(), CObjectListBox::kItemHeight);
}

// Ignoring case, arc-1 sorts before DXF file-1, and Object[Barcode] would come after arc-1. Yet
// the type 0 record stays first both when the list is filled from an array and when it is added
// last, one at a time in reverse.
TEST_F(ObjectListBoxTest, TheParameterRecordKeepsTheFirstItemWhateverTheNames) {
  zero.name = "Object[Barcode]";
  const std::vector<std::string> expected{"Object[Barcode]", "arc-1", "DXF file-1", "line-1"};
  // Filled from the layout, and added one by one with the record coming last.
  std::vector<CObjElement*> all{&zero, Make("line-1"), Make("DXF file-1"), Make("arc-1")};
  list.FillFromArray(all);
  EXPECT_EQ(Names(), expected);
  list.ResetContent();
  // Counts i down from size - 1 to 0 without the unsigned index wrapping below zero.
  for (std::size_t i = all.size(); i-- > 0;) list.AddObject(all[i], 0, 0);
  EXPECT_EQ(Names(), expected);
  // "Show no object" selects the record.
  EXPECT_EQ(list.SelectOnly(0), &zero);
}

TEST_F(ObjectListBoxTest, SelectionCallsKeepExactlyTheirItemsSelected) {
  std::vector<CObjElement*> all{&zero, Make("a"), Make("b"), Make("c")};
  EXPECT_EQ(list.FillFromArray(all), 4);
  list.SetSelection({1, 3});
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{1, 3}));
  // Duplicates collapse and index 9, past the last row, is dropped; the caret lands on row 3 here,
  // not on 1, the last index given.
  list.SetSelection({3, 1, 2, 9, 1});  // a run given out of order, one index past the end
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.currentRow(), 3);
  list.SetSelection({1, 3});
  EXPECT_EQ(list.GetSingleSelection(), nullptr);
  // An empty set falls back to the record's row 0.
  list.SetSelection({});
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0}));
  EXPECT_EQ(list.SelectOnly(2), all[2]);
  EXPECT_EQ(list.GetSingleSelection(), all[2]);
  // Removing an element with a second argument of 1 leaves 3 rows and moves the selection to the
  // record.
  list.RemoveObject(all[3], 1);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0}));
  list.ResetContent();
  EXPECT_EQ(list.GetObjectAt(0), nullptr);
  EXPECT_TRUE(parent.Drain().empty());  // none of this is the user's selection
}

// A rename rewrites the entry where it stands and changes no selection: the
// list shows the layout view's selection, which a rename leaves as it is.
TEST_F(ObjectListBoxTest, ARefreshedEntryKeepsTheSelectedRowsAndTheCaret) {
  std::vector<CObjElement*> all{&zero, Make("a"), Make("b"), Make("c")};
  list.FillFromArray(all);
  struct Case {
    std::vector<int> selected;
    int renamed;
  };
  // Each case pairs a selection with a renamed row: inside the selection, outside it, in the
  // middle of a run, and with only the record selected.
  for (const Case& c : {Case{{1, 3}, 3}, Case{{2}, 1}, Case{{1, 2, 3}, 2}, Case{{0}, 3}}) {
    list.SetSelection(c.selected);
    const int caret = list.currentRow();
    all[static_cast<std::size_t>(c.renamed)]->name += "x";
    list.RefreshObject(all[static_cast<std::size_t>(c.renamed)]);
    // Appending x keeps each name between its neighbours, so the renamed row keeps its index for
    // these checks.
    EXPECT_EQ(list.item(c.renamed)->text().toStdString(), all[static_cast<std::size_t>(c.renamed)]->name);
    EXPECT_EQ(list.GetSelectedIndexes(), c.selected) << c.renamed;
    EXPECT_EQ(list.currentRow(), caret) << c.renamed;
  }
  EXPECT_TRUE(parent.Drain().empty());  // none of this is the user's selection
}

TEST_F(ObjectListBoxTest, DefaultNamesFollowTheListAndItsRenames) {
  list.AddObject(&zero, 0, 0);
  std::string name;
  // Type 1 names take the form line-N; with only the record listed, N is 1.
  list.MakeDefaultName(1, name);
  EXPECT_EQ(name, "line-1");
  CObjElement* twelve = Make("line-12");
  list.AddObject(twelve, 0, 0);
  // With line-12 listed the next name is line-2; after the rename to gear and a refresh, it is
  // line-1 again.
  list.MakeDefaultName(1, name);
  EXPECT_EQ(name, "line-2");
  twelve->name = "gear";
  list.RefreshObject(twelve);
  list.MakeDefaultName(1, name);
  EXPECT_EQ(name, "line-1");
  // Type 0 gets the record's name; type 12 leaves the string as it was.
  list.MakeDefaultName(0, name);
  EXPECT_EQ(name, "Object[Barcode]");
  name = "kept";
  list.MakeDefaultName(12, name);
  EXPECT_EQ(name, "kept");
  // Deleting a selection takes its entries out together, in whatever order
  // the layout holds them; an element the list does not show changes nothing.
  CObjElement* one = Make("line-1");
  CObjElement* three = Make("line-3");
  for (CObjElement* e : {one, Make("arc-1"), Make("line-2"), three}) list.AddObject(e, 0, 0);
  // line-9 was never added and changes nothing. line-3 and line-1 go out together although given
  // out of row order, leaving gear sorted between arc-1 and line-2.
  list.RemoveObjects({three, Make("line-9"), one});
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "arc-1", "gear", "line-2"}));
  // With line-1 gone again the next default is line-1, even though line-2 remains.
  list.MakeDefaultName(1, name);
  EXPECT_EQ(name, "line-1");
}

// Clicking a different row posts one WM_LIST_SELCHANGE whose record names the clicked element with
// id -1. A second click on the same row posts nothing, while Up moves to row 1 and reports that
// row.
TEST_F(ObjectListBoxTest, ClickingAnotherObjectReportsItOnceAndTheSameObjectNothing) {
  std::vector<CObjElement*> all{&zero, Make("a"), Make("b")};
  list.FillFromArray(all);
  list.SelectOnly(1);
  Click(2);
  std::vector<platform::Message> sent = parent.Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, WM_LIST_SELCHANGE);
  ASSERT_TRUE(PropChangeOf(sent[0]));
  EXPECT_EQ(PropChangeOf(sent[0])->object, all[2]);
  EXPECT_EQ(PropChangeOf(sent[0])->id, -1);
  Click(2);
  EXPECT_TRUE(parent.Drain().empty());
  QTest::keyClick(&list, Qt::Key_Up);
  Pump();
  sent = parent.Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PropChangeOf(sent[0])->object, all[1]);
}

// Ctrl takes the last selected entry out, or a click lands below the entries:
// nothing is selected, which the list reports as the parameter record's entry
// ("no object") and not as the entry just taken out.
TEST_F(ObjectListBoxTest, NoEntryLeftSelectedIsReportedAsNoObject) {
  std::vector<CObjElement*> all{&zero, Make("a"), Make("b")};
  list.FillFromArray(all);
  // Both ways of emptying the selection start from the same state, with one entry selected.
  for (bool belowTheEntries : {false, true}) {
    list.SelectOnly(2);
    if (belowTheEntries) {
      QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                        list.visualItemRect(list.item(2)).center() + QPoint(0, 4 * CObjectListBox::kItemHeight));
      Pump();
    } else {
      Click(2, Qt::ControlModifier);
    }
    ASSERT_EQ(list.GetSelCount(), 0) << belowTheEntries;
    std::vector<platform::Message> sent = parent.Drain();
    ASSERT_EQ(sent.size(), 1u) << belowTheEntries;
    EXPECT_EQ(sent[0].msg, WM_LIST_SELCHANGE);
    ASSERT_TRUE(PropChangeOf(sent[0]));
    // The report names the record, not the row that was just deselected.
    EXPECT_EQ(PropChangeOf(sent[0])->object, &zero);
  }
}

// Inputs for ContextMenuState (selected count, caret row, item count) with the expected show and
// greying flags.
struct MenuCase {
  int selected, caret, items;
  bool show, markOrderGrey, combineGrey, deleteGrey;
  friend void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.selected << " selected, caret " << c.caret << ", " << c.items << " items";
  }
};

class ListMenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ListMenuTest, GreysWhatDoesNotApply) {
  const MenuCase& c = GetParam();
  const auto state = CObjectListBox::ContextMenuState(c.selected, c.caret, c.items);
  EXPECT_EQ(state.show, c.show);
  if (!c.show) return;
  EXPECT_EQ(state.markOrderGrey, c.markOrderGrey);
  EXPECT_EQ(state.combineGrey, c.combineGrey);
  EXPECT_EQ(state.deleteGrey, c.deleteGrey);
}

// One selection greys mark order and combine, while three selections enable combine. A caret on
// row 0, or no selection, greys delete. With two items or fewer the menu is not shown, so its
// flags go unchecked.
INSTANTIATE_TEST_SUITE_P(States, ListMenuTest,
                         ::testing::Values(MenuCase{1, 2, 5, true, true, true, false},
                                           MenuCase{3, 2, 5, true, true, false, false},
                                           MenuCase{1, 0, 3, true, false, false, true},
                                           MenuCase{0, 0, 5, true, false, false, true},
                                           MenuCase{1, 0, 2, false, false, false, false},
                                           MenuCase{0, -1, 1, false, false, false, false}));

TEST_F(ObjectListBoxTest, MenuCommandsGoToTheParentWithoutParameters) {
  // Each command posts its message to parent in call order, with wParam and lParam both zero.
  list.OnMenuCommand(CObjectListBox::kCmdDelete);
  list.OnMenuCommand(CObjectListBox::kCmdCombine);
  list.OnMenuCommand(CObjectListBox::kCmdMarkOrder);
  std::vector<UINT> messages;
  for (const auto& m : parent.Drain()) {
    messages.push_back(m.msg);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
  }
  EXPECT_EQ(messages, (std::vector<UINT>{WM_LIST_DELETE, WM_LIST_COMBINE, WM_LIST_MARKORDER}));
}

}  // namespace
