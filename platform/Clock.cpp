/*
 * Provides the process clock, a simulated clock for tests, and an event pump that busy waits call
 * at a limited rate. NowMicros turns any clock's counter and frequency into microseconds.
 * CurrentClock hands out the process-wide clock, which is a SteadyClock until SetClock replaces
 * it. SetPumpHook installs a shared hook under one mutex. Every busy-wait step calls PumpEventsAt
 * with the waiting clock's own time, and each thread keeps its own last-run time, so the hook runs
 * at most once per interval on each thread. While the hook runs, a PumpedWait raises the thread's
 * depth, so InsidePumpedWait reports true.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/ReplaceableInstance.h"

namespace platform {
namespace {

struct PumpState {
  std::mutex mutex;
  std::shared_ptr<const std::function<void()>> hook;
  // Ten milliseconds until SetPumpHook sets the interval.
  std::int64_t intervalMicros = 10000;
  std::uint64_t generation = 0;  // bumped by every SetPumpHook
};

PumpState& Pump() {
  static PumpState state;
  return state;
}

// Each thread keeps its own pace: a worker's busy waits must not use up the
// user-interface thread's turns.
struct ThreadPumpPace {
  // All ones differs from the pump's generation, which starts at 0, so a thread's first pump runs
  // at once.
  std::uint64_t generation = ~std::uint64_t{0};
  std::int64_t lastMicros = 0;
};
thread_local ThreadPumpPace t_pace;
// How many pumped waits of this thread are handling events right now.
thread_local int t_pumpDepth = 0;

// Runs the hook when its interval has passed since this thread last ran it,
// measured on the clock of the waiting caller (a simulated clock pumps in
// simulated time).
void PumpEventsAt(std::int64_t nowMicros) {
  PumpState& pump = Pump();
  // The hook is copied under the lock and called after the lock is released, so a hook that calls
  // SetPumpHook or PumpEvents does not deadlock, and the copy keeps a replaced hook alive until it
  // returns.
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lock(pump.mutex);
    if (!pump.hook) return;
    // A time behind the last run comes from another clock: treat it as due.
    const bool due = t_pace.generation != pump.generation || nowMicros < t_pace.lastMicros ||
                     nowMicros - t_pace.lastMicros >= pump.intervalMicros;
    // With a 10000 µs interval and a last run at 5000, a call at 12000 returns here, while one at
    // 15000 runs the hook.
    if (!due) return;
    t_pace.generation = pump.generation;
    t_pace.lastMicros = nowMicros;
    hook = pump.hook;
  }
  // Raises this thread's pump depth for the hook's duration, so InsidePumpedWait is true inside
  // it.
  const PumpedWait pumped;
  (*hook)();
}

ReplaceableInstance<Clock> g_clock;

}  // namespace

std::int64_t Clock::NowMicros() {
  const std::int64_t ticks = QueryCounter();
  const std::int64_t freq = CounterFrequency();
  if (freq <= 0) return 0;
  // Whole seconds and the remainder are scaled apart, so ticks times 1000000 cannot overflow:
  // 2,500,000,003 ticks at 1e9 give 2*1000000 + 500000 = 2,500,000.
  return (ticks / freq) * 1000000 + (ticks % freq) * 1000000 / freq;
}

std::tm Clock::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool Clock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMicros,
                      const std::function<bool()>& done) {
  while (!done()) {
    if (NowMicros() >= deadlineMicros) return false;
    // Polls every millisecond, because a clock moved by Advance signals no cv when its deadline
    // passes; done() is checked again after each wakeup.
    cv.wait_for(lock, std::chrono::milliseconds(1));
  }
  return true;
}

std::int64_t SteadyClock::QueryCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SteadyClock::CounterFrequency() { return 1000000000; }

void SteadyClock::BusyWaitMicros(double micros) {
  if (!(micros > 0)) return;  // also rejects NaN
  const auto start = std::chrono::steady_clock::now();
  // Capped at 3.6e9 µs (one hour) before conversion, so a huge double cannot overflow the
  // duration.
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::micro>(std::min(micros, 3.6e9)));
  const auto deadline = start + length;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // Spins without sleeping, and each turn may run the pump hook, timed in steady-clock
    // microseconds.
    PumpEventsAt(std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
  }
}

bool SteadyClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            std::int64_t deadlineMicros, const std::function<bool()>& done) {
  // The counter is the steady clock's own: the deadline is one of its points.
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
  // kLatest keeps the microseconds from overflowing when the time point converts them to its finer
  // ticks, and NowMicros reads the same steady clock, so the deadline needs no shift.
  const std::chrono::steady_clock::time_point until{std::chrono::microseconds(std::min(deadlineMicros, kLatest))};
  return cv.wait_until(lock, until, done);
}

void SteadyClock::SleepMicros(double micros) {
  if (!(micros > 0)) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(std::min(micros, 3.6e9)));
}

std::int64_t SimulatedClock::QueryCounter() {
  std::lock_guard lock(mutex_);
  now_ += perRead_;
  // The fraction stays in now_: with 0.4 per read, three reads return 0, 0 and 1.
  return static_cast<std::int64_t>(std::floor(now_));
}

void SimulatedClock::SetAdvancePerRead(double micros) {
  std::lock_guard lock(mutex_);
  perRead_ = micros > 0 ? micros : 0;
}

std::int64_t SimulatedClock::CounterFrequency() { return 1000000; }

void SimulatedClock::BusyWaitMicros(double micros) {
  std::int64_t now = 0;
  {
    std::lock_guard lock(mutex_);
    // Every wait is recorded, even a zero or negative one, but only a positive one moves the time
    // and the total.
    waits_.push_back(micros);
    if (micros > 0) {
      now_ += micros;
      total_ += micros;
    }
    now = static_cast<std::int64_t>(std::floor(now_));
  }
  // Pumps at the simulated time, outside the lock, then runs the test's wait hook.
  PumpEventsAt(now);
  RunWaitHook();
}

void SimulatedClock::SleepMicros(double micros) {
  Advance(micros);
  RunWaitHook();
}

void SimulatedClock::SetWaitHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  // An empty function clears the hook.
  waitHook_ = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

void SimulatedClock::RunWaitHook() {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lock(mutex_);
    hook = waitHook_;
  }
  // Called outside the lock, so the hook may call Advance or other members of this clock.
  if (hook) (*hook)();
}

void SimulatedClock::Advance(double micros) {
  std::lock_guard lock(mutex_);
  if (micros > 0) now_ += micros;
}

std::vector<double> SimulatedClock::Waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

void SimulatedClock::ClearWaits() {
  std::lock_guard lock(mutex_);
  waits_.clear();
  // The total is cleared with the record, so TotalWaitedMicros sums only the waits since.
  total_ = 0;
}

double SimulatedClock::TotalWaitedMicros() const {
  std::lock_guard lock(mutex_);
  return total_;
}

std::tm SimulatedClock::LocalTime() {
  {
    std::lock_guard lock(mutex_);
    if (haveLocal_) return local_;
  }
  return Clock::LocalTime();
}

void SimulatedClock::SetLocalTime(const std::tm& local) {
  std::lock_guard lock(mutex_);
  local_ = local;
  haveLocal_ = true;
}

Clock& CurrentClock() {
  // A SteadyClock is made on first use when SetClock has set none.
  return g_clock.Get([] { return std::make_shared<SteadyClock>(); });
}

void SetClock(std::shared_ptr<Clock> clock) {
  g_clock.Set(std::move(clock));
}

void SetPumpHook(std::function<void()> hook, std::chrono::microseconds minInterval) {
  PumpState& pump = Pump();
  std::lock_guard lock(pump.mutex);
  pump.hook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
  // A negative interval becomes 0, which lets every pump run.
  pump.intervalMicros = std::max<std::int64_t>(0, minInterval.count());
  // A new generation makes each thread's next pump due at once.
  ++pump.generation;
}

void PumpEvents() { PumpEventsAt(CurrentClock().NowMicros()); }

bool InsidePumpedWait() { return t_pumpDepth > 0; }

PumpedWait::PumpedWait() { ++t_pumpDepth; }

PumpedWait::~PumpedWait() { --t_pumpDepth; }

}  // namespace platform
