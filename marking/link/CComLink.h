#pragma once
// The transport to the controller board: a writer thread that sends the
// current request's bytes, a reader thread that cuts replies out of what the
// port received and posts them to the request's reply window.
//
// A port that hangs up (the board unplugged or switched off) or fails a read
// or a write is lost until the link is closed or opened again: every request
// waiting on it, and every one handed over later, learns at once that no reply
// will come.
//
// The threads post only through handles of the windows (platform/Messages.h),
// so a window may go before the link. A request handed to Submit is used by
// both threads: it must outlive them (Close, or the link's destruction).
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "marking/link/CComRequest.h"
#include "marking/link/CommControl.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Messages.h"

class CComLink {
 public:
  static constexpr int kReceiveSize = 256;
  static constexpr std::uint32_t kHandKeyGapMs = 1000;

  // The control is not owned and must outlive the link.
  explicit CComLink(CommControl* control);
  virtual ~CComLink();
  CComLink(const CComLink&) = delete;
  CComLink& operator=(const CComLink&) = delete;

  // Closed; Open with both threads running; Lost: open, but the port hung up
  // or failed, so nothing will be answered any more; Reopened: opened again
  // after a loss, until the link owner has set the board up as after every
  // opening (BoardSetUp).
  enum class PortState { Closed, Open, Lost, Reopened };

  int Open(int port);
  int Close();
  // A lost (or reopened) port is let go: the threads stop and the device is
  // closed, so that a probe finds it free; the link stays Lost. False when
  // the link was not lost, or a thread did not stop.
  bool CloseLost();
  // A lost (or reopened) port, closed and opened again on `port`, without a
  // message: 1 and Reopened, or 0 and lost still.
  int Reopen(int port);
  // The link owner has asked the board its variant after a reopening.
  void BoardSetUp();
  // The board answered the set-up of a reopening with what it cannot take.
  void SetUpRefused();
  // How the set-up of a reopening ended.
  enum class SetUp { Done, NoAnswer, Refused };
  // Until a reopened port is set up, refused or lost again, or `clock` reads
  // the deadline. A port not set up then is let go again (CloseLost), so the
  // next reopening opens the device afresh and asks the board anew.
  SetUp WaitSetUp(platform::Clock& clock, std::int64_t deadlineMicros);
  // The port is open, its board set up, and answers can still come.
  bool IsOpen() const;
  // Until the port can no longer answer (true: lost, or closed), or
  // `interrupted()` holds or `clock` reads the deadline (false); a stop
  // request wakes it.
  bool WaitUntilLost(platform::Clock& clock, std::int64_t deadlineMicros, const std::function<bool()>& interrupted);
  PortState State() const { return state_.load(); }
  // Makes the request current and wakes the writer; null only clears it.
  // The command is the one carried by the submit message (default: the
  // request's current one). The writer sends it only when it is still the
  // request's current preparation: a command prepared again before it went out
  // is replaced, and its bytes never reach the board. The abort, which awaits
  // no reply, is never replaced: it goes out before what was handed over after it.
  void Submit(CComRequest* request, std::shared_ptr<const ComCommand> command = nullptr);
  // Received bytes (the control's comm event).
  void OnComm(const BYTE* data, std::size_t length);
  void ClearReceive();
  // Waits until every submitted command has gone out (or was dropped as
  // replaced); false on time-out.
  bool WaitSent(std::chrono::milliseconds timeout);

  void SetNotifyWindow(platform::MessageTarget* window);
  platform::MessageTarget* GetNotifyWindow() const { return notifyWnd_.load(); }
  void SetProtocol(int variant) { protocol_.store(variant); }
  int GetProtocol() const { return protocol_.load(); }
  // Millisecond tick source for the hand-key gap (tests step it by hand).
  void SetTickSource(std::function<std::uint32_t()> ticks);

 private:
  void StartThreads();
  bool SendBytes(const BYTE* data, std::size_t length);
  void WriterThread();
  void ReaderThread();
  void ExamineReceived();  // under lock_
  void PostReply(const BYTE* data, int length, bool overflow);
  bool WaitStopped(int rounds);
  // Opens the port and starts both threads in state `opened`; false when the
  // port does not open.
  bool StartPort(PortState opened);
  // Stops both threads and closes the port; false when a thread did not stop.
  bool StopPort();
  void ClearReceiveLocked();
  // Every change of the port's state, under lock_.
  void ChangeState(PortState next);

  std::atomic<platform::MessageTarget*> notifyWnd_{nullptr};
  CommControl* control_;
  struct Outgoing {
    CComRequest* request;
    std::shared_ptr<const ComCommand> command;
  };
  CComRequest* current_ = nullptr;  // under lock_
  Outgoing sent_;                   // under lock_: whose bytes went out last
  std::deque<Outgoing> outbox_;     // under lock_
  std::shared_ptr<platform::MessageTarget> notifyHandle_;  // under lock_
  std::atomic<int> running_{0};
  platform::Event dataReceived_{true, false};
  platform::Event requestReady_{true, false};
  std::atomic<PortState> state_{PortState::Closed};  // written by ChangeState only
  std::atomic<bool> readerStopped_{true};
  std::atomic<bool> writerStopped_{true};
  std::atomic<std::uint32_t> lastHandKey_{0};
  std::atomic<int> port_{0};
  std::atomic<int> protocol_{-1};
  bool setUpRefused_ = false;  // under lock_: since the port was last opened
  std::mutex lock_;
  std::condition_variable changed_;  // with lock_: the outbox emptied, or the state changed
  std::array<BYTE, kReceiveSize> receive_{};
  int receiveCount_ = 0;
  bool receiveOverflow_ = false;
  std::function<std::uint32_t()> ticks_;
  std::thread writer_;
  std::thread reader_;
};
