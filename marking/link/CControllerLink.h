#pragma once
// The marking controller's side of the controller board protocol: builds each
// command in its buffer, frames it for the variant, hands it to the link owner
// and waits for the verdict; judges replies on the UI thread; retries up to
// five times and then asks the operator. The controller window owns one and
// routes its WM_COM_REQUEST messages to OnComReply.
//
// A wait for a reply ends on the reply, on its time-out (on the controller's
// clock), at once when the port is lost (a try that failed: after five the
// operator is asked whether to retry, and Yes opens the port again first), or
// when a stop request comes and the stop question installed by the controller
// says to stop.
//
// A board plugged in again counts from zero: before the failed command goes
// again it is set up as at a job's start (hello, parameters, speed), and a
// stream cut in its middle is begun again from home, the head taken back to
// where the failed record starts. The link knows where that is from the move
// records the board acknowledged since its last home return.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "marking/link/CCritSecLock.h"
#include "marking/link/ILinkHost.h"
#include "marking/link/WireProtocol.h"
#include "platform/Messages.h"

namespace platform {
class Clock;
}

class CControllerLink {
 public:
  static constexpr int kTries = 5;

  // host: the link owner; replyWnd: the controller window, whose handler of
  // WM_COM_REQUEST calls OnComReply.
  CControllerLink(ILinkHost* host, platform::MessageTarget* replyWnd);

  // Board type (1: the USB board; others step through ports). Default: 1.
  void SetBoardTypeSource(std::function<int()> source) { boardType_ = std::move(source); }
  // The port polarity mask (bit 0 X origin level, bit 1 Y origin level).
  void SetPolarityMaskSource(std::function<int()> source) { polarityMask_ = std::move(source); }
  // The worker's done flag, set when parameters fail or a home return ends.
  void SetWorkerDoneFlag(std::atomic<int>* done) { workerDone_ = done; }

  // Simulated boards answer at once: tests shorten every time-out by this
  // factor. 1 for a real board.
  void SetTimeoutScale(double scale) { timeoutScale_ = scale; }
  // The clock of the time-outs; null: the process clock.
  void SetClock(platform::Clock* clock) { clock_ = clock; }
  // Asked on the waiting thread when a stop is requested while a command
  // waits for its reply (once for each request): true ends the wait, and the
  // command fails; false waits on, and a reply that came meanwhile counts.
  void SetStopQuestion(std::function<bool()> question) { stopQuestion_ = std::move(question); }
  // Sends the pen-up move from home by the given steps (signed as the move
  // records count them) that takes the head back into a stream begun again;
  // nextIsStroke: the record sent after it draws. 1 when it went out.
  void SetWayBack(std::function<int(int xSteps, int ySteps, bool nextIsStroke)> wayBack) {
    wayBack_ = std::move(wayBack);
  }
  // Why the first command that failed since the last call did, for the
  // operator; empty when none did, or when the operator ended it or was told
  // already. Clears it.
  std::string TakeFailure();

  // How a wait for a reply ended.
  enum class WaitResult { Good, Bad, TimedOut, PortLost, Stopped };

  int SendCommand(int type, const BYTE* data, int length, int timeoutMs);
  void PostCommand(int type, const BYTE* data, int length);
  WaitResult WaitReply(int timeoutMs);
  // The handler of WM_COM_REQUEST on the controller window.
  void OnComReply(const platform::Message& message);
  int SendStreamCommand(const BYTE* data, int length, int timeoutMs = CommandTimeoutMs(COM_STREAM));

  int SendParameters(const ParameterBlockInput& record);
  // Frequency and duty are clamped and written back.
  int SendSpeed(int& frequency, double& duty);
  int BackToOrigin(bool endStreamFirst);
  int SendMarkBegin();
  // Waits kPauseReplyTimeoutMs for the board's answer, not the stream's time.
  int SendPause();
  int SendStreamEnd();
  void SendAbort();
  // A move record through the stream.
  int SendMove(std::uint16_t xSteps, std::uint16_t ySteps, BYTE flags);

  // Link state shared by the worker (after its wait) and the UI thread.
  std::atomic<int> linkReady{0};
  std::atomic<int> resendAsked{0};
  std::atomic<int> lastStreamOk{1};
  std::atomic<int> commFailed{0};
  std::atomic<int> linkGivenUp{0};
  std::atomic<int> streamOpen{0};
  std::atomic<int> originStatus{0};  // last status byte of an origin command
  // The operator stopped while a command waited: the board has not been told.
  std::atomic<int> stoppedInWait{0};

  CCriticalSection& Lock() { return lock_; }

 private:
  int BoardType() const { return boardType_ ? boardType_() : 1; }
  void SetDone();
  platform::Clock& ClockRef() const;

  enum class Failure { None, NoAnswer, WrongAnswer, PlaceLost };
  void NoteFailure(Failure failure, const char* command);
  // The board plugged in again is set up for the command that failed: 1 to
  // send it again, 2 when the set-up sent it, 0 failed.
  int SetUpAgain(int type, const BYTE* data, int length);
  // Where a stream cut by the loss is taken up again.
  struct ResumePoint {
    bool stream = false;  // a stream record failed in a stream begun
    bool known = false;   // the head's place is known
    int x = 0, y = 0;     // steps from home
    bool nextIsStroke = false;
  };
  int SetUpSteps(const ResumePoint& resume);
  // The head's place as the board's acknowledged commands leave it.
  void Homed();
  void Moved(std::uint16_t xSteps, std::uint16_t ySteps, BYTE flags);
  void PlaceLost();

  ILinkHost* host_;
  platform::MessageTarget* replyWnd_;
  std::function<int()> boardType_;
  std::function<int()> polarityMask_;
  std::atomic<int>* workerDone_ = nullptr;
  CCriticalSection lock_;
  BYTE buffer_[kCommandBufferSize] = {};
  std::atomic<std::uint64_t> waitingSerial_{0};
  double timeoutScale_ = 1.0;
  platform::Clock* clock_ = nullptr;
  std::function<bool()> stopQuestion_;
  // The last command ended by the operator: a stop, or No to the retry
  // question (the thread that sends).
  bool endedByOperator_ = false;
  std::function<int(int, int, bool)> wayBack_;
  std::atomic<Failure> failure_{Failure::None};
  std::atomic<const char*> failedCommand_{""};
  // What a board plugged in again is set up with: the last blocks sent.
  ParameterBlockInput parameters_;
  bool parametersSent_ = false;
  int frequency_ = 0;
  double duty_ = 0;
  bool speedSent_ = false;
  bool settingUpAgain_ = false;
  bool reopenedAgain_ = false;
  // A stream begun ("MM") and not ended; the head's place in steps from
  // home, while it is known (a rotary axis never is).
  std::atomic<bool> inStream_{false};
  std::atomic<bool> placeKnown_{false};
  std::atomic<int> placeX_{0};
  std::atomic<int> placeY_{0};
};
