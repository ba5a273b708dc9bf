/*
 * Hands out a fixed list of objects one at a time, either in list order (TakeFirst) or by the
 * untaken object with an end nearest a position (TakeNearest), which also reports the direction to
 * mark it (1 from its start, -1 from its end, 0 when no end was chosen). Both paths go through
 * Take, which keeps the taken flags, the remaining count and first_, the lowest untaken index, in
 * step. TakeNearest lays a NearestEndGrid over the ends on its first call and otherwise scans
 * linearly.
 */
#include "marking/controller/MarkOrder.h"

#include "document/objects/CObjElement.h"
#include "document/path/NearestEndGrid.h"

namespace {

// The scan's starting distance: an end wins only when its distance is strictly below it.
constexpr double kFarAway = 4e298;

}  // namespace

MarkOrder::MarkOrder(std::vector<CObjElement*> objects)
    : objects_(std::move(objects)), taken_(objects_.size(), 0), remaining_(objects_.size()) {
  ends_.reserve(objects_.size());
  for (const CObjElement* e : objects_) ends_.push_back(HatchSegment{e->GetStartPoint(), e->GetEndPoint()});
}

MarkOrder::~MarkOrder() = default;

CObjElement* MarkOrder::Take(std::size_t i) {
  taken_[i] = 1;
  --remaining_;
  // Taken objects leave the grid, so Nearest only ever returns an untaken one.
  if (index_) index_->Remove(static_cast<long>(i));
  while (first_ < taken_.size() && taken_[first_]) ++first_;
  return objects_[i];
}

CObjElement* MarkOrder::TakeFirst() {
  if (remaining_ == 0) return nullptr;
  return Take(first_);
}

std::size_t MarkOrder::ScanNearest(const CDoublePoint& position, int& direction) const {
  direction = 0;
  double best = kFarAway;
  std::size_t winner = objects_.size();
  // Starts at first_ because every index below it is already taken.
  for (std::size_t i = first_; i < objects_.size(); ++i) {
    if (taken_[i]) continue;
    const double toStart = PointDistance(position, ends_[i].first);
    // Strict comparisons: on a tie the start beats the end, and the earlier index beats the later.
    if (toStart < best) {
      best = toStart;
      winner = i;
      direction = 1;
    }
    const double toEnd = PointDistance(position, ends_[i].second);
    if (toEnd < best) {
      best = toEnd;
      winner = i;
      direction = -1;
    }
  }
  // No end came below kFarAway, so the first untaken object is taken with direction 0.
  if (winner == objects_.size()) {
    direction = 0;
    winner = first_;
  }
  return winner;
}

void MarkOrder::LayIndex() {
  // Set before the check, so a failed layout is never tried again and every later call scans.
  indexLaid_ = true;
  for (const HatchSegment& s : ends_)
    if (!NearestEndGrid::Indexable(s.first) || !NearestEndGrid::Indexable(s.second)) return;
  index_ = std::make_unique<NearestEndGrid>(ends_);
  // Objects taken before the grid was laid are removed from it here.
  for (std::size_t i = 0; i < taken_.size(); ++i)
    if (taken_[i]) index_->Remove(static_cast<long>(i));
}

CObjElement* MarkOrder::TakeNearest(const CDoublePoint& position, int& direction) {
  direction = 0;
  if (remaining_ == 0) return nullptr;
  if (!indexLaid_) LayIndex();
  // The index tells the objects apart as the scan does whenever the
  // distances are numbers below the scan's starting value, which they are
  // for indexable points; a position that is not gets the scan itself.
  if (!index_ || !NearestEndGrid::Indexable(position)) return Take(ScanNearest(position, direction));
  const std::size_t i = static_cast<std::size_t>(index_->Nearest(position));
  const double toStart = PointDistance(position, ends_[i].first);
  const double toEnd = PointDistance(position, ends_[i].second);
  // Equal distances give 1, marking from the start.
  direction = toEnd < toStart ? -1 : 1;
  return Take(i);
}
