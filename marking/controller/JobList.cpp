// Which objects a job marks, in which classes, and whether they fit the work
// area.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "values/ShellValues.h"
#include "document/geometry/CPointList.h"
#include "document/geometry/SharedState.h"
#include "document/objects/CObjElement.h"
#include "document/objects/MarkedBounds.h"
#include "document/objects/CObjPolyLine.h"
#include "document/params/CDrawProperity.h"
#include "document/path/PathListHelpers.h"
#include "marking/controller/CMarkControlWnd.h"
#include "marking/controller/ControllerState.h"
#include "platform/Prompt.h"

namespace {

std::string RedEdgeName(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "RedEdge-%d", n);
  return text;
}

// A temporary open polyline through the points, for the border passes.
std::unique_ptr<CObjElement> NewPolylineElement(CPointList& points, const std::string& name) {
  auto* polyline = new CObjPolyLine(points, 0, 0);
  CObjCreateRecord create;
  create.name = name;
  create.type = OBJ_POLYLINE;
  create.object = polyline;
  create.objectSize = static_cast<int>(sizeof(CObjPolyLine));
  create.bounds = GetPointArrayBoundRect(points);
  auto element = std::make_unique<CObjElement>(std::move(create));
  element->RefreshTypeObject();
  element->UpdateBoundRect();
  return element;
}

}  // namespace

// The job list is emptied before the temporary objects that own some of its entries are destroyed,
// and the class lists are emptied too, so no list keeps a pointer to a freed outline; jobCount_
// returns to 0.
void CMarkControlWnd::ClearJobList() {
  jobList_.clear();
  for (auto& list : classList_) list.clear();
  jobCount_ = 0;
  tempObjects_.clear();
}

// The rectangle is a closed path of five points, with the fifth repeating the first; only the
// first point carries 0 in its third argument. The element is owned by tempObjects_, so the
// returned pointer stays valid until the next ClearJobList.
CObjElement* CMarkControlWnd::MakeBorderObject(const CDoubleRect& r, const std::string& name) {
  CPointList points;
  points.Add(CDoublePoint(r.left, r.top, 0));
  points.Add(CDoublePoint(r.right, r.top, 1));
  points.Add(CDoublePoint(r.right, r.bottom, 1));
  points.Add(CDoublePoint(r.left, r.bottom, 1));
  points.Add(CDoublePoint(r.left, r.top, 1));
  tempObjects_.push_back(NewPolylineElement(points, name));
  jobList_.push_back(tempObjects_.back().get());
  return jobList_.back();
}

CObjElement* CMarkControlWnd::MakeOutlineObject(CObjElement* element, const std::string& name) {
  // Texts standing on an arc are outlined along their arc; a text that has
  // none to give gets its bounding rectangle.
  CPointList border;
  element->GetTextArcBorder(border);
  // One point or none cannot make a line, so the bounding rectangle is outlined instead.
  if (border.GetSize() < 2) return MakeBorderObject(element->GetBoundRect(), name);
  tempObjects_.push_back(NewPolylineElement(border, name));
  jobList_.push_back(tempObjects_.back().get());
  return jobList_.back();
}

void CMarkControlWnd::BuildJobList(int mode) {
  // Every build starts from empty lists. A rotary job is always built in mark mode, whatever mode
  // is asked for.
  ClearJobList();
  if (RotateMark.load()) mode = MARK_MODE_MARK;
  outlinesOnly_ = mode == MARK_MODE_BORDER || mode == MARK_MODE_MAX_BORDER;
  const int count = ElementCount();
  std::vector<CObjElement*> chosen;
  if (mode != MARK_MODE_MARK) {
    // The selection is used only outside mark mode, and null entries are dropped from it.
    if (view_) chosen = view_->GetSelection();
    chosen.erase(std::remove(chosen.begin(), chosen.end(), nullptr), chosen.end());
  }
  auto allObjects = [&] {
    std::vector<CObjElement*> all;
    // Index 0 is skipped, so only elements 1 to count-1 are gathered, and null elements are left
    // out.
    for (int i = 1; i < count; ++i)
      if (CObjElement* e = Element(i)) all.push_back(e);
    return all;
  };
  // Each object's place in the document (its first, should it stand there
  // twice), found once for all rather than searched for each object.
  std::unordered_map<CObjElement*, int> places;
  bool placed = false;
  auto indexOf = [&](CObjElement* e) {
    if (!placed) {
      placed = true;
      // The loop walks downward so that the lowest index is written last and wins. An object at
      // both 3 and 8 maps to 3, and an object not found maps to 0, giving "RedEdge-0".
      for (int i = count - 1; i >= 1; --i)
        if (CObjElement* at = Element(i)) places[at] = i;
    }
    const auto found = places.find(e);
    return found == places.end() ? 0 : found->second;
  };

  switch (mode) {
    case MARK_MODE_MARK: {
      const bool inputBit6 = (LastInputByte.load() & 0x40) != 0;
      for (CObjElement* e : allObjects()) {
        // Objects with id 0 always go. Id 1 goes only when bit 0x40 of the last input byte is set,
        // and id 2 only when it is clear. Other ids never go.
        if (e->id == 0 || (e->id == 1 && inputBit6) || (e->id == 2 && !inputBit6)) jobList_.push_back(e);
      }
      break;
    }
    case MARK_MODE_BORDER: {
      if (chosen.empty()) chosen = allObjects();
      for (CObjElement* e : chosen) {
        const std::string name = RedEdgeName(indexOf(e));
        if (e->HasTextArcRadius2()) MakeOutlineObject(e, name);
        else MakeBorderObject(e->GetBoundRect(), name);
      }
      break;
    }
    case MARK_MODE_ORBIT:
      // Orbit mode marks the objects themselves and makes no outlines.
      jobList_ = chosen.empty() ? allObjects() : chosen;
      break;
    case MARK_MODE_MAX_BORDER: {
      // This mode makes exactly one outline, named RedEdge-100, whatever the number of objects
      // chosen.
      const std::string name = RedEdgeName(100);
      if (chosen.size() == 1) {
        CObjElement* e = chosen.front();
        if (e->HasTextArcRadius2()) MakeOutlineObject(e, name);
        else MakeBorderObject(e->GetBoundRect(), name);
      } else if (chosen.empty()) {
        // Nothing selected: every object that is marked.
        MakeBorderObject(MarkedBounds(allObjects()).Rect(), name);
      } else {
        // Several: the selection as it stands.
        BoundsUnion bounds;
        for (CObjElement* e : chosen) bounds.Add(e->GetBoundRect());
        MakeBorderObject(bounds.Rect(), name);
      }
      break;
    }
    default:
      break;
  }
}

int CMarkControlWnd::CheckRange(CDrawProperity& record) {
  BoundsUnion jobBounds = MarkedBounds(jobList_);
  // The start and reset path points count as part of the job, so the head's own travel must also
  // fit the range.
  if (record.IsStartBackRoad()) {
    for (const CDoublePoint& p : {record.GetStartPath(0), record.GetStartPath(1), record.GetResetPath(0),
                                  record.GetResetPath(1)}) {
      jobBounds.Add(CDoubleRect(p.x, p.y, p.x, p.y));
    }
  }
  const CDoubleRect bounds = jobBounds.Rect();
  // This is kept for SetStartPosition, which takes handle points from it.
  jobBounds_ = bounds;
  const double w = record.GetRangeX() / 2;
  const double h = record.GetRangeY() / 2;
  const bool rotary = RotateMark.load() != 0;
  // A rotary job skips the X check when it uses Z, and skips the Y check when Y stands in for Z. A
  // flat job checks both.
  const bool checkX = !(rotary && !YReplacesZ.load());
  const bool checkY = !(rotary && YReplacesZ.load());
  const char* error = nullptr;
  // The limits are strict and only the first failing side is reported. With a range X of 100, w is
  // 50, so a right edge of exactly 50 fails.
  if (checkX && !(bounds.right < w)) error = "Right out of range!";
  else if (checkX && !(bounds.left > -w)) error = "Left out of range!";
  else if (checkY && !(bounds.bottom > -h)) error = "Bottom out of range!";
  else if (checkY && !(bounds.top < h)) error = "Top out of range!";
  if (error) {
    platform::MessageBox(error);
    return 0;
  }

  const double bw = bounds.Width() * PixelsPerMmX;
  const double bh = bounds.Height() * PixelsPerMmY;
  double scale = 1.0;
  // The scale fits the job into the display with a 10-pixel margin. For example, a display 410
  // wide and a job 200 pixels wide gives a scale of 2.0. A job with no width and no height keeps a
  // scale of 1.0.
  if (bw > 0 && bh > 0) scale = std::min((displayWidth_ - 10) / bw, (displayHeight_ - 10) / bh);
  else if (bw > 0) scale = (displayWidth_ - 10) / bw;
  else if (bh > 0) scale = (displayHeight_ - 10) / bh;
  previewScale_ = static_cast<float>(scale);
  // These offsets put the job's centre at the display centre.
  previewOffsetX_ = -bounds.CenterX();
  previewOffsetY_ = -bounds.CenterY();
  previewCentreX_ = displayWidth_ / 2;
  previewCentreY_ = displayHeight_ / 2;
  return 1;
}

void CMarkControlWnd::SortObjectsByClass() {
  for (auto& list : classList_) list.clear();
  jobCount_ = 0;
  for (CObjElement* e : jobList_) {
    if (e->type == OBJ_PICTURE || e->GetFlag2() || !e->IsMarkEnabled()) continue;
    // The flag is cleared before the layer test, so even an object with a layer out of range is
    // never left busy. Only objects that are put into a class are counted in jobCount_.
    std::atomic_ref<int>(e->flag).store(0);
    if (e->layer < 0 || e->layer >= kClassCount) continue;
    classList_[e->layer].push_back(e);
    ++jobCount_;
  }
}

CObjElement* CMarkControlWnd::PickNearestObject(std::vector<CObjElement*>& list, const CDoublePoint& position,
                                                int& direction) {
  direction = 0;
  // The huge starting value lets any finite distance win. If every distance is NaN, nothing wins
  // and the first object is taken with direction 0.
  double best = 4e298;
  std::size_t winner = list.size();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const double toStart = list[i]->DistanceToStart(position);
    if (toStart < best) {
      best = toStart;
      winner = i;
      direction = 1;
    }
    const double toEnd = list[i]->DistanceToEnd(position);
    // The test is strict, so on a tie the start end (direction 1) is kept over the far end (-1).
    if (toEnd < best) {
      best = toEnd;
      winner = i;
      direction = -1;
    }
  }
  if (winner == list.size()) {
    if (list.empty()) return nullptr;
    winner = 0;
    direction = 0;
  }
  CObjElement* e = list[winner];
  // The chosen object is removed from the caller's list, so repeated calls use up the list.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(winner));
  return e;
}
