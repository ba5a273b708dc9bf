#pragma once
// Monotonic time and calibrated busy waits, in place of the performance
// counter. Busy waits keep the user interface alive through a pump hook that
// is called no more often than its interval.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Counter ticks and their frequency (ticks per second).
  virtual std::int64_t QueryCounter() = 0;
  virtual std::int64_t CounterFrequency() = 0;
  std::int64_t NowMicros();
  // Waits until micros have passed on this clock, calling the pump hook
  // between checks (rate-limited).
  virtual void BusyWaitMicros(double micros) = 0;
  // Waits until micros have passed on this clock without holding the
  // processor (a poll between checks of something another thread does).
  virtual void SleepMicros(double micros) = 0;
  // The local date and time of day (what date texts show); the system's.
  virtual std::tm LocalTime();
  // Waits on cv, whose mutex `lock` holds, until done() holds or this clock
  // reads deadlineMicros; returns done(). Whoever makes done() true notifies
  // cv. A clock whose time other hands move (a test's) is read again every
  // millisecond; the process clock sleeps on cv until its deadline.
  virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         std::int64_t deadlineMicros, const std::function<bool()>& done);
};

// std::chrono::steady_clock, nanosecond ticks.
class SteadyClock : public Clock {
 public:
  std::int64_t QueryCounter() override;
  std::int64_t CounterFrequency() override;
  void BusyWaitMicros(double micros) override;
  void SleepMicros(double micros) override;
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMicros,
                 const std::function<bool()>& done) override;
};

// Time moves only when someone waits or advances it: the test double. Every
// busy wait is recorded; sleeps only move the time. A wait hook, when set,
// runs on the waiting thread after each wait or sleep, so a test can act at
// the moment the code under test waits (answer, cancel, advance further).
class SimulatedClock : public Clock {
 public:
  std::int64_t QueryCounter() override;  // microsecond ticks
  std::int64_t CounterFrequency() override;
  void BusyWaitMicros(double micros) override;
  void SleepMicros(double micros) override;
  void Advance(double micros);
  void SetWaitHook(std::function<void()> hook);
  // Every read of the counter moves the time on by micros first, as the
  // reads of a polling loop take time (0, the default: reads take none).
  void SetAdvancePerRead(double micros);
  std::vector<double> Waits() const;
  void ClearWaits();
  double TotalWaitedMicros() const;
  // The system's local time until a fixed one is set.
  std::tm LocalTime() override;
  void SetLocalTime(const std::tm& local);

 private:
  void RunWaitHook();

  mutable std::mutex mutex_;
  std::shared_ptr<const std::function<void()>> waitHook_;
  bool haveLocal_ = false;
  std::tm local_{};
  double now_ = 0;
  double perRead_ = 0;
  double total_ = 0;
  std::vector<double> waits_;
};

Clock& CurrentClock();
void SetClock(std::shared_ptr<Clock> clock);

// The pump hook (the UI installs one that processes pending events). Busy
// waits call PumpEvents(), which runs the hook at most once per interval.
void SetPumpHook(std::function<void()> hook, std::chrono::microseconds minInterval = std::chrono::milliseconds(10));
void PumpEvents();
// True while the calling thread handles events from inside a busy wait (a
// pump of PumpEvents, or a PumpedWait): the code below it on the stack still
// waits for something, so work that must not run in the middle of another
// waits for the event loop's own turn.
bool InsidePumpedWait();

// A wait that handles events by other means than PumpEvents (a child
// program's) counts as a pumped wait on its thread while this lives.
class PumpedWait {
 public:
  PumpedWait();
  ~PumpedWait();
  PumpedWait(const PumpedWait&) = delete;
  PumpedWait& operator=(const PumpedWait&) = delete;
};

}  // namespace platform
