#pragma once
// Stop requests of a running job and the waits they cut short. The operator's
// stop keys, the stop button and "Pause marking" set the stop bits of
// MarkStatusWord through RequestMarkStop, which also wakes every wait that
// holds a MarkStopWatch: a job waiting on the machine asks about the stop at
// once instead of when its wait runs out.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "document/geometry/SharedState.h"

namespace platform {
class Clock;
}

// Sets `bits` in MarkStatusWord, then runs the wake of every watch held now.
void RequestMarkStop(std::uint32_t bits = MSW_STOP_REQUEST);
// The same without the wakes, for a stop that comes with the answer a wait is
// about to get (the board's own stop).
void NoteMarkStop(std::uint32_t bits = MSW_STOP_REQUEST);
// Stops requested so far: a question about a stop tells by it whether
// another one came while it was open.
std::uint64_t MarkStopCount();

// Held for as long as the waits it wakes may run: one wait, or the life of
// an object that is waited on often. `wake` runs on the requesting thread
// after the bits are set; it must not take a lock that its holder keeps while
// it creates or destroys the watch.
class MarkStopWatch {
 public:
  explicit MarkStopWatch(std::function<void()> wake);
  ~MarkStopWatch();
  MarkStopWatch(const MarkStopWatch&) = delete;
  MarkStopWatch& operator=(const MarkStopWatch&) = delete;

 private:
  std::function<void()> wake_;
};

// Waits on cv with `mutex` (not held by the caller) until done() holds or
// `clock` reads the deadline, woken also by a stop request; returns done().
bool WaitWatchingStops(platform::Clock& clock, std::mutex& mutex, std::condition_variable& cv,
                       std::int64_t deadlineMicros, const std::function<bool()>& done);
