#include "document/geometry/MarkStopWatch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Watches {
  std::mutex mutex;
  std::vector<const std::function<void()>*> wakes;
};

Watches& AllWatches() {
  static Watches watches;
  return watches;
}

std::atomic<std::uint64_t> stopCount{0};

}  // namespace

void NoteMarkStop(std::uint32_t bits) {
  // Counted first: whoever finds the bits set also finds the count moved.
  stopCount.fetch_add(1);
  MarkStatusWord.fetch_or(bits);
}

std::uint64_t MarkStopCount() { return stopCount.load(); }

void RequestMarkStop(std::uint32_t bits) {
  NoteMarkStop(bits);
  Watches& watches = AllWatches();
  // Under the lock, so no watch goes while its wake runs.
  std::lock_guard lock(watches.mutex);
  for (const auto* wake : watches.wakes) (*wake)();
}

MarkStopWatch::MarkStopWatch(std::function<void()> wake) : wake_(std::move(wake)) {
  Watches& watches = AllWatches();
  std::lock_guard lock(watches.mutex);
  watches.wakes.push_back(&wake_);
}

MarkStopWatch::~MarkStopWatch() {
  Watches& watches = AllWatches();
  std::lock_guard lock(watches.mutex);
  watches.wakes.erase(std::find(watches.wakes.begin(), watches.wakes.end(), &wake_));
}
