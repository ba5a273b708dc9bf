/*
 * Keeps a Qt list of document objects sorted by name without regard to case, with the parameter
 * record (OBJ_PROPERITY) held at row 0. Each item carries its element pointer and its code page
 * 936 name bytes. Every insert, take and rename also updates names_, which MakeDefaultName draws
 * new names from. Changes made by these methods run under QuietSelection, which keeps them from
 * OnSelectionChanged; that handler posts the caret's element to the parent target as
 * WM_LIST_SELCHANGE. A right click opens a three-entry menu whose commands are posted to the
 * parent as messages.
 */
#include "properties/list/CObjectListBox.h"

#include <QItemSelection>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <unordered_set>

#include "document/doc/CObjPtrArray.h"
#include "document/objects/CObjElement.h"
#include "platform/Cp936.h"
#include "properties/framework/PropChange.h"
#include "properties/list/DefaultNames.h"
#include "values/PropertyMessages.h"

namespace {

// The element is stored as an uncounted void*. Sorting compares the stored name bytes, not the
// UTF-8 text that is displayed.
constexpr int kElementRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;  // the name in code page 936 bytes

// Name order without case, as the list box sorts.
bool LessNoCase(const std::string& a, const std::string& b) {
  // Only ASCII A-Z are folded, and bytes compare unsigned, so bytes of 0x80 and above sort after
  // ASCII. For example, "abc" sorts before "ABD", and "Box" and "box" count as equal.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
  });
}

}  // namespace

// A counter rather than a flag, so guards can nest. AddObject holds one while SetSelection takes
// another, and quiet_ goes 1, 2, 1, 0.
class CObjectListBox::QuietSelection {
 public:
  explicit QuietSelection(CObjectListBox& list) : list_(list) { ++list_.quiet_; }
  ~QuietSelection() { --list_.quiet_; }

 private:
  CObjectListBox& list_;
};

CObjectListBox::CObjectListBox() {
  setObjectName(QString("list%1").arg(kControlId));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setFrameShape(QFrame::StyledPanel);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

CObjectListBox::~CObjectListBox() = default;

// Posted messages go to parentTarget; when it is null, the list posts nothing.
bool CObjectListBox::Create(QWidget* parent, platform::MessageTarget* parentTarget) {
  setParent(parent);
  parent_ = parentTarget;
  show();
  return true;
}

// The element pointer is read back later by GetObjectAt without any check, so an element must
// leave the list before it is deleted.
QListWidgetItem* CObjectListBox::MakeItem(CObjElement* element) const {
  auto* item = new QListWidgetItem(QString::fromStdString(platform::Cp936ToUtf8(element->name)));
  item->setData(kElementRole, QVariant::fromValue(static_cast<void*>(element)));
  item->setData(kNameRole, QByteArray::fromStdString(element->name));
  item->setSizeHint(QSize(0, kItemHeight));
  return item;
}

std::string CObjectListBox::NameOf(const QListWidgetItem* item) {
  return item->data(kNameRole).toByteArray().toStdString();
}

bool CObjectListBox::IsParameterRecordAt(int index) const {
  const CObjElement* element = GetObjectAt(index);
  return element != nullptr && element->type == OBJ_PROPERITY;
}

// Finds the upper bound, so a name equal to existing ones goes after them. For example, with
// [record, a, b, b, c] and the name "B": lo=1, hi=5; mid=3 gives lo=4; mid=4 ("c") gives hi=4; the
// result is 4.
int CObjectListBox::SortedIndexFor(const std::string& name) const {
  // The parameter record keeps item 0 whatever the names: "show no object"
  // selects item 0, and the hit test starts after it.
  int lo = IsParameterRecordAt(0) ? 1 : 0;
  int hi = count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (LessNoCase(name, NameOf(item(mid)))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// A parameter record always goes to row 0. selectFirst selects row 0 instead of the new row.
// Returns the row where the element was inserted.
int CObjectListBox::AddObject(CObjElement* element, int select, int selectFirst) {
  if (element == nullptr) return -1;
  QuietSelection quiet(*this);
  const int index = element->type == OBJ_PROPERITY ? 0 : SortedIndexFor(element->name);
  Insert(index, element);
  if (select) SetSelection({selectFirst ? 0 : index});
  return index;
}

// The name is left untouched when the type has no prefix.
void CObjectListBox::MakeDefaultName(int type, std::string& name) {
  const char* prefix = DefaultNamePrefix(type);
  if (prefix == nullptr) return;
  name = IsWholeDefaultName(type) ? std::string(prefix) : names_.NextName(prefix);
}

void CObjectListBox::Insert(int index, CObjElement* element) {
  insertItem(index, MakeItem(element));
  names_.Add(element->name);
}

// takeItem hands over the item, which is deleted here. An out-of-range row gives null and changes
// nothing.
void CObjectListBox::Take(int index) {
  QListWidgetItem* it = takeItem(index);
  if (it == nullptr) return;
  names_.Remove(NameOf(it));
  delete it;
}

// An empty list of indexes selects row 0. Rows out of range are dropped. For example, {4, 2, 3, 7}
// becomes the runs 2..4 and 7.
void CObjectListBox::SetSelection(const std::vector<int>& indexes) {
  QuietSelection quiet(*this);
  clearSelection();
  const std::vector<int> chosen = indexes.empty() ? std::vector<int>{0} : indexes;
  // One selection of runs of rows: selecting item by item costs the
  // selection model a walk over all it holds for every item.
  std::vector<int> rows;
  for (int i : chosen)
    if (i >= 0 && i < count()) rows.push_back(i);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QItemSelection selection;
  for (std::size_t k = 0; k < rows.size();) {
    std::size_t last = k;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
    selection.select(model()->index(rows[k], 0), model()->index(rows[last], 0));
    k = last + 1;
  }
  if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
  // The caret goes to the first index as given, not to the smallest one. NoUpdate moves it without
  // changing the selection, and an out-of-range index leaves it where it is.
  if (QListWidgetItem* caret = item(chosen.front())) setCurrentItem(caret, QItemSelectionModel::NoUpdate);
}

CObjElement* CObjectListBox::SelectOnly(int index) {
  SetSelection({index});
  return GetObjectAt(index);
}

// A negative start is treated as 0.
int CObjectListBox::FindObject(CObjElement* element, int from) const {
  for (int i = std::max(from, 0); i < count(); ++i)
    if (GetObjectAt(i) == element) return i;
  return -1;
}

void CObjectListBox::RefreshObject(CObjElement* element) {
  // The search starts at row 1, so an element at row 0 is never found or refreshed.
  const int index = FindObject(element, 1);
  if (index < 0) return;
  // The entry is rewritten where it stands: the rows selected stay selected
  // and the caret stays, since the list shows the layout view's selection
  // and a rename changes no selection.
  QListWidgetItem* it = item(index);
  names_.Remove(NameOf(it));
  it->setText(QString::fromStdString(platform::Cp936ToUtf8(element->name)));
  it->setData(kNameRole, QByteArray::fromStdString(element->name));
  names_.Add(element->name);
}

int CObjectListBox::GetSelCount() const { return static_cast<int>(selectedItems().size()); }

// Walks every row, so the result is in ascending order.
std::vector<int> CObjectListBox::GetSelectedIndexes() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) rows.push_back(i);
  return rows;
}

CObjElement* CObjectListBox::GetSingleSelection() const {
  const QList<QListWidgetItem*> items = selectedItems();
  if (items.size() != 1) return nullptr;
  return static_cast<CObjElement*>(items.front()->data(kElementRole).value<void*>());
}

CObjElement* CObjectListBox::GetObjectAt(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? static_cast<CObjElement*>(it->data(kElementRole).value<void*>()) : nullptr;
}

// Clearing lastSingle_ means the next selection is reported even if it is the same element.
void CObjectListBox::ResetContent() {
  QuietSelection quiet(*this);
  clear();
  names_.Clear();
  lastSingle_ = nullptr;
}

int CObjectListBox::FillFromArray(const CObjPtrArray& objects) {
  return FillFromArray(std::vector<CObjElement*>(objects.begin(), objects.end()));
}

// Null elements are skipped, and the returned count covers only those added. stable_sort keeps
// elements with equal names in their input order. Updates are switched off so the list repaints
// once.
int CObjectListBox::FillFromArray(const std::vector<CObjElement*>& objects) {
  ResetContent();
  QuietSelection quiet(*this);
  // One sort and one insertion instead of a sorted insert per element.
  std::vector<CObjElement*> sorted;
  for (CObjElement* e : objects)
    if (e != nullptr) sorted.push_back(e);
  std::stable_sort(sorted.begin(), sorted.end(), [](const CObjElement* a, const CObjElement* b) {
    const bool aRecord = a->type == OBJ_PROPERITY;
    const bool bRecord = b->type == OBJ_PROPERITY;
    if (aRecord != bRecord) return aRecord;  // the parameter record first
    return LessNoCase(a->name, b->name);
  });
  setUpdatesEnabled(false);
  for (CObjElement* e : sorted) {
    addItem(MakeItem(e));
    names_.Add(e->name);
  }
  setUpdatesEnabled(true);
  return count();
}

// An element that is not listed still clears lastSingle_ and may still select row 0.
void CObjectListBox::RemoveObject(CObjElement* element, int selectFirst) {
  const int index = FindObject(element);
  QuietSelection quiet(*this);
  if (index >= 0) Take(index);
  if (lastSingle_ == element) lastSingle_ = nullptr;
  if (selectFirst) SetSelection({0});
}

void CObjectListBox::RemoveObjects(const std::vector<CObjElement*>& elements) {
  const std::unordered_set<CObjElement*> all(elements.begin(), elements.end());
  // Each element loses its first item, as a search from the top finds it.
  std::unordered_set<CObjElement*> pending = all;
  std::vector<int> rows;
  for (int i = 0; i < count() && !pending.empty(); ++i)
    if (pending.erase(GetObjectAt(i)) != 0) rows.push_back(i);
  QuietSelection quiet(*this);
  // From the bottom up: the rows still to be taken keep their indexes.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) Take(*row);
  if (all.count(lastSingle_) != 0) lastSingle_ = nullptr;
}

void CObjectListBox::OnSelectionChanged() {
  // The element already reported is not reported again while something is still selected.
  if (quiet_ > 0) return;
  // No entry left selected (Ctrl took out the last one, or a click below the
  // entries): the report is the parameter record's, "no object", whatever
  // was reported last; the caret's entry would be the object just taken out,
  // which the layout view would then select.
  const bool none = GetSelCount() == 0;
  CObjElement* element = GetObjectAt(none ? 0 : currentRow());
  if (element == nullptr || (element == lastSingle_ && !none)) return;
  lastSingle_ = element;
  if (parent_ == nullptr) return;
  // The record is shared, so it lives as long as the posted message.
  auto record = std::make_shared<PROPCHANGE>();
  record->object = element;
  PostPropChange(*parent_, WM_LIST_SELCHANGE, std::move(record));
}

void CObjectListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The single selection is captured before the base class changes it, so a click on the already
    // selected entry is not reported again.
    lastSingle_ = GetSingleSelection();
  } else if (event->button() == Qt::RightButton) {
    // The menu state is read before the base class applies the right click to the selection.
    ShowContextMenu(event->globalPosition().toPoint());
  }
  QListWidget::mousePressEvent(event);
}

// For example, 2 selected with the caret at 3 shows the menu with only mark order greyed; 1
// selected also greys Combine. With the caret at 0 and at least 3 items, only Delete is greyed.
// Any other case shows no menu.
CObjectListBox::MenuState CObjectListBox::ContextMenuState(int selectedCount, int caret, int itemCount) {
  MenuState state;
  if (selectedCount > 0 && caret > 0) {
    state.show = true;
    state.markOrderGrey = true;
    state.combineGrey = selectedCount == 1;
  } else if (itemCount >= 3 && caret == 0) {
    state.show = true;
    state.deleteGrey = true;
  }
  return state;
}

void CObjectListBox::ShowContextMenu(const QPoint& at) {
  const MenuState state = ContextMenuState(GetSelCount(), currentRow(), count());
  if (!state.show) return;
  QMenu menu(this);
  menu.setObjectName("menu164");
  QAction* del = menu.addAction("Delete(&D)");
  QAction* combine = menu.addAction("Combine(&C)");
  QAction* order = menu.addAction("Change mark order(&S)");
  del->setEnabled(!state.deleteGrey);
  combine->setEnabled(!state.combineGrey);
  order->setEnabled(!state.markOrderGrey);
  // exec blocks until the menu closes. A dismissed menu returns null, and nothing is posted.
  QAction* chosen = menu.exec(at);
  if (chosen == del) OnMenuCommand(kCmdDelete);
  if (chosen == combine) OnMenuCommand(kCmdCombine);
  if (chosen == order) OnMenuCommand(kCmdMarkOrder);
}

void CObjectListBox::OnMenuCommand(int command) {
  if (parent_ == nullptr) return;
  switch (command) {
    case kCmdDelete: parent_->PostMessage(WM_LIST_DELETE); break;
    case kCmdCombine: parent_->PostMessage(WM_LIST_COMBINE); break;
    case kCmdMarkOrder: parent_->PostMessage(WM_LIST_MARKORDER); break;
    default: break;
  }
}
