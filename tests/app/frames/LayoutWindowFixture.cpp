/*
 * Drives a layout window through its real widgets for tests: it starts the app with a new layout,
 * sends mouse and key events to the layout view's viewport, and runs commands through visible
 * toolbar buttons or their actions. It also picks context menu entries, edits property pages and
 * answers modal dialogs. Nearly every step ends with Settle, which pumps the event loop a fixed
 * number of rounds so posted follow-up work has run before the test checks anything. Menus and
 * dialogs run their own loops, so a zero-delay timer is scheduled before they open and the choice
 * is made from inside that loop. The accessors reach the view, model, document and object list
 * through the active child frame, so they need one to exist.
 */
#include "tests/app/frames/LayoutWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/core/CommandIds.h"
#include "app/frames/CChildFrame.h"
#include "app/frames/CMainFrame.h"
#include "app/views/CProperityPane.h"
#include "app/views/CVendrikView.h"
#include "app/views/model/ViewSettingsFiles.h"
#include "document/doc/CVendrikDoc.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "properties/link/CProperityView.h"
#include "properties/list/CObjectListBox.h"
#include "properties/sheet/CObjProperitySheet.h"

void LayoutWindowTest::Settle() {
  // Each hop of a posted message (page, sheet, pane, layout view) is one
  // round: enough rounds for every chain the window has.
  for (int round = 0; round < 8; ++round) PumpQt();
}

void LayoutWindowTest::TearDown() {
  // Nothing of a test's job outlives it.
  MarkStatusWord = 0;
  FramesTest::TearDown();
}

void ScriptedFilesLayoutTest::SetUp() {
  LayoutWindowTest::SetUp();
  platform::SetFileDialog(files_);
}

void ScriptedFilesLayoutTest::TearDown() {
  LayoutWindowTest::TearDown();
  // Cleared only after the base teardown, so no later test inherits this test's scripted file
  // answers.
  platform::SetFileDialog(nullptr);
}

// File New runs only when no arguments are given, so View and the other accessors find an active
// child frame. Focus goes to the view so that Key reaches it.
void LayoutWindowTest::StartWithNewLayout(const QStringList& arguments) {
  ASSERT_TRUE(Start(arguments));
  CMainFrame* frame = app_->MainFrame();
  QApplication::setActiveWindow(frame);
  if (arguments.isEmpty()) Command(cmd::ID_FILE_NEW);
  View()->setFocus();
  Settle();
}

CChildFrame* LayoutWindowTest::Child() const { return app_->MainFrame()->ActiveChildFrame(); }

CVendrikView* LayoutWindowTest::View() const { return Child()->LayoutView(); }

CVendrikViewModel& LayoutWindowTest::Model() const { return View()->Model(); }

CVendrikDoc& LayoutWindowTest::Doc() const { return *Child()->Document(); }

CObjectListBox* LayoutWindowTest::List() const { return Child()->PropertyPane()->View()->GetObjectList(); }

int LayoutWindowTest::Count() const { return Doc().Objects().GetSize(); }

// Converts millimetres through the model's current mapping, so compute points after the layout
// exists, not before.
QPoint LayoutWindowTest::Px(double x, double y) const {
  const platform::DcPoint p = Model().MmToPixel(x, y);
  return {p.x, p.y};
}

namespace {

// Sent synchronously with the current keyboard modifiers attached, so a Ctrl pressed through Qt
// Test shows up in the event and the view has handled it before this returns.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons,
                    QApplication::keyboardModifiers());
  QApplication::sendEvent(target, &event);
}

}  // namespace

void LayoutWindowTest::Press(QPoint at, Qt::MouseButton button) {
  SendMouse(View()->viewport(), QEvent::MouseButtonPress, at, button, button);
  if (button == Qt::RightButton) {
    // The press asks for the context menu; none is wanted here.
    Settle();
  }
}

void LayoutWindowTest::Release(QPoint at, Qt::MouseButton button) {
  // Buttons is NoButton because nothing is held once the release is done.
  SendMouse(View()->viewport(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void LayoutWindowTest::MoveTo(QPoint at, bool leftDown) {
  // With leftDown set the move reports the left button as held, which the view reads as a drag.
  SendMouse(View()->viewport(), QEvent::MouseMove, at, Qt::NoButton, leftDown ? Qt::LeftButton : Qt::NoButton);
}

void LayoutWindowTest::Click(QPoint at) {
  MoveTo(at);
  Press(at);
  Release(at);
  Settle();
}

// Press, move and release go out back to back with no settling between them, and only the end of
// the drag settles.
void LayoutWindowTest::Drag(QPoint from, QPoint to) {
  MoveTo(from);
  Press(from);
  MoveTo(to, true);
  Release(to);
  Settle();
}

void LayoutWindowTest::CtrlClick(QPoint at) {
  // Ctrl goes down on the view first, so SendMouse picks up ControlModifier for each event of the
  // click.
  QTest::keyPress(View(), Qt::Key_Control, Qt::ControlModifier);
  Click(at);
  QTest::keyRelease(View(), Qt::Key_Control);
}

void LayoutWindowTest::RightClick(QPoint at) {
  MoveTo(at);
  Press(at, Qt::RightButton);
  Release(at, Qt::RightButton);
  Settle();
}

void LayoutWindowTest::Key(int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(View(), static_cast<Qt::Key>(key), modifiers);
  // Qt Test lets go of Ctrl and Shift with the key still counted as held; the
  // window system would report them up, and the next mouse event says so.
  if (modifiers & Qt::ControlModifier) QTest::keyRelease(View(), Qt::Key_Control);
  if (modifiers & Qt::ShiftModifier) QTest::keyRelease(View(), Qt::Key_Shift);
  Settle();
}

QAction* LayoutWindowTest::Action(int id) const { return app_->MainFrame()->Action(id); }

void LayoutWindowTest::Command(int id) {
  CMainFrame* frame = app_->MainFrame();
  Settle();
  frame->UpdateCommandUI();  // as opening the menu does
  QAction* action = frame->Action(id);
  ASSERT_NE(action, nullptr) << id;
  ASSERT_TRUE(action->isEnabled()) << id;
  // A visible toolbar button is clicked the way a user would click it. Only when no visible
  // toolbar shows the action is it triggered directly.
  for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
    if (auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action)); button != nullptr && bar->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      Settle();
      return;
    }
  }
  action->trigger();
  Settle();
}

// Each point is a full click with no settle between the points, which suits a tool that takes two
// clicks.
void LayoutWindowTest::DrawTwoPoint(int toolId, QPoint a, QPoint b) {
  Command(toolId);
  MoveTo(a);
  Press(a);
  Release(a);
  MoveTo(b);
  Press(b);
  Release(b);
  Settle();
}

// The shapes lie in separate x ranges (arc -20 to -15, line -5 to 5, rectangle 10 to 20 mm), so
// each one can be clicked on its own.
void LayoutWindowTest::DrawThree() {
  DrawTwoPoint(cmd::ID_ADD_ARC, Px(-20, 10), Px(-15, 14));
  DrawTwoPoint(cmd::ID_ADD_LINE, Px(-5, -15), Px(5, -10));
  DrawTwoPoint(cmd::ID_ADD_RECTANGLE, Px(10, 5), Px(20, 12));
}

int LayoutWindowTest::RowOf(const CObjElement* element) const {
  // FindObject takes a non-const pointer, hence the cast.
  return List()->FindObject(const_cast<CObjElement*>(element));
}

void LayoutWindowTest::ClickRow(int row, Qt::KeyboardModifiers modifiers) {
  CObjectListBox* list = List();
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
  // The keys are let go over the list.
  if (modifiers & Qt::ControlModifier) QTest::keyRelease(list, Qt::Key_Control);
  Settle();
}

// Returns true only when a popup was active as the timer fired and was closed by choose. It
// returns false if no popup appeared or the entry left the popup open.
bool LayoutWindowTest::ChooseFromContextMenu(QWidget* widget, const std::function<void()>& open,
                                             const std::function<void(QMenu&)>& choose) {
  bool chosen = false;
  // The menu runs its own loop: the choice is made from inside it.
  QTimer::singleShot(0, widget, [&chosen, &choose] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      choose(*menu);
      chosen = !menu->isVisible();
      // A greyed entry leaves the menu open: close it, so the test fails
      // instead of waiting for ever.
      if (!chosen) menu->close();
    }
  });
  open();
  Settle();
  return chosen;
}

void LayoutWindowTest::ChooseFromRowMenu(int row, Qt::Key mnemonic) {
  QWidget* list = List()->viewport();
  const QPoint at = List()->visualItemRect(List()->item(row)).center();
  ASSERT_TRUE(ChooseFromContextMenu(
      list,
      [list, at] {
        QTest::mousePress(list, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(list, Qt::RightButton, Qt::NoModifier, at);
      },
      [mnemonic](QMenu& menu) { QTest::keyClick(&menu, mnemonic); }))
      << "no context menu, or its entry is greyed";
}

void LayoutWindowTest::ChooseFromLayoutMenu(QPoint at, const QString& entry) {
  // Raw events are used instead of Press, which would settle after the right press before the menu
  // request is sent.
  QWidget* layout = View()->viewport();
  ASSERT_TRUE(ChooseFromContextMenu(
      layout,
      [layout, at] {
        // The window system asks for the menu as the right button goes down.
        SendMouse(layout, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        QContextMenuEvent ask(QContextMenuEvent::Mouse, at, layout->mapToGlobal(at));
        QApplication::sendEvent(layout, &ask);
        SendMouse(layout, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
      },
      [&entry](QMenu& menu) {
        // Text must match exactly. If no entry matches, nothing is clicked, the menu stays open
        // and the helper reports failure.
        for (QAction* action : menu.actions())
          if (action->text() == entry)
            QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
      }))
      << "no layout menu, or its entry " << entry.toStdString() << " is greyed";
}

std::string LayoutWindowTest::RowText(int row) const { return List()->item(row)->text().toStdString(); }

void LayoutWindowTest::OpenPage(const QString& caption) {
  CObjProperitySheet* sheet = Child()->PropertyPane()->View()->GetSheet();
  for (int i = 0; i < sheet->count(); ++i) {
    // The first tab whose caption matches is opened. If none matches, a non-fatal failure is
    // recorded.
    if (sheet->tabText(i) != caption) continue;
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, Qt::NoModifier, sheet->tabBar()->tabRect(i).center());
    Settle();
    return;
  }
  ADD_FAILURE() << "no page " << caption.toStdString();
}

void LayoutWindowTest::TypeIntoPage(const char* editName, const QString& text) {
  CObjProperitySheet* sheet = Child()->PropertyPane()->View()->GetSheet();
  // The edit is looked up by object name on the current page only, so open the page first.
  auto* edit = sheet->currentWidget() != nullptr ? sheet->currentWidget()->findChild<QLineEdit*>(editName) : nullptr;
  ASSERT_NE(edit, nullptr) << editName;
  edit->setFocus();
  // Select all makes the typed text replace the old value, and Return then commits it.
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
}

// Polling starts on the next event loop turn. A command that opens a modal dialog runs a nested
// loop in which these timers keep firing.
void LayoutWindowTest::AnswerNextDialog(std::function<void(QDialog&)> act) {
  dialogAction_ = std::move(act);
  dialogAwaited_ = true;
  QTimer::singleShot(0, app_->MainFrame(), [this] { PollForDialog(0); });
}

void LayoutWindowTest::PollForDialog(int round) {
  if (!dialogAwaited_) return;
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr) {
    // Not open yet: look again on the next turn of the event loop, within a
    // bound that no command needs.
    constexpr int kRounds = 10000;
    // Each retry is a zero-delay timer. After 10000 rounds polling stops without acting, and the
    // await flag stays set.
    if (round < kRounds) QTimer::singleShot(0, app_->MainFrame(), [this, round] { PollForDialog(round + 1); });
    return;
  }
  dialogAwaited_ = false;
  // Taken out first: the action may await the dialog that follows this one.
  const std::function<void(QDialog&)> act = std::move(dialogAction_);
  dialogAction_ = nullptr;
  if (act) act(*dialog);
  // The OK button is clicked if the dialog has one, otherwise the dialog is accepted directly.
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  if (ok != nullptr) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    dialog->accept();
  }
  // A dialog that refuses its OK stays open: cancel it, so the test fails
  // on what the dialog said instead of waiting for ever.
  if (dialog->isVisible()) {
    dialog->reject();
    return;
  }
  // Counts only the dialogs that actually closed through OK or accept.
  ++dialogsAnswered_;
}

// No Return is typed here, because PollForDialog presses OK after the action.
void LayoutWindowTest::TypeIntoDialog(QDialog& dialog, const char* editName, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(editName);
  ASSERT_NE(edit, nullptr) << editName;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

std::vector<std::string> LayoutWindowTest::SelectedNames() const {
  std::vector<std::string> names;
  for (const CObjElement* element : Model().m_selection) names.push_back(element->name);
  // Sorted, so comparisons don't depend on the order of selection.
  std::sort(names.begin(), names.end());
  return names;
}

CObjElement* LayoutWindowTest::Named(const std::string& name) const {
  // Null entries are skipped, and the first element with that name wins. Returns null if none has
  // it.
  for (CObjElement* element : Doc().Objects()) {
    if (element != nullptr && element->name == name) return element;
  }
  return nullptr;
}

// Writes a fixed arc description into folder_ through SaveArcPointedInfo, and the test fails at
// once if the save does not succeed.
void LayoutWindowTest::TeachReferenceArc() {
  ArcPointedInfo info;
  info.point1X = -15;
  info.point1Y = 0;
  info.point2X = 20;
  info.point2Y = -5;
  info.centreX = 0;
  info.centreY = -20;
  info.radius = 25;
  info.arcOn = 1;
  info.arcBuilt = 1;
  ASSERT_TRUE(SaveArcPointedInfo(folder_, info));
}
