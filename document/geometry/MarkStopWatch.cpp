#include "document/geometry/MarkStopWatch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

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

bool WaitWatchingStops(platform::Clock& clock, std::mutex& mutex, std::condition_variable& cv,
                       std::int64_t deadlineMicros, const std::function<bool()>& done) {
  // Made before the lock is taken: its wake takes the lock.
  const MarkStopWatch watch([&mutex, &cv] {
    // Through the lock: a waiter between its look and its sleep cannot miss it.
    { std::lock_guard lock(mutex); }
    cv.notify_all();
  });
  std::unique_lock lock(mutex);
  return clock.WaitUntil(cv, lock, deadlineMicros, done);
}
