#include "marking/link/CControllerLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "document/geometry/SharedState.h"
#include "marking/link/LinkMessages.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

bool StopBitsSet() { return (MarkStatusWord.load() & (MSW_STOP_REQUEST | MSW_STOP_CONFIRMED)) != 0; }

}  // namespace

CControllerLink::CControllerLink(ILinkHost* host, platform::MessageTarget* replyWnd)
    : host_(host), replyWnd_(replyWnd) {}

platform::Clock& CControllerLink::ClockRef() const { return clock_ ? *clock_ : platform::CurrentClock(); }

void CControllerLink::SetDone() {
  if (workerDone_) workerDone_->store(1);
}

void CControllerLink::PostCommand(int type, const BYTE* data, int length) {
  const bool framed = host_->GetProtocolVariant() == PROTOCOL_FRAMED;
  std::vector<BYTE> wire;
  bool immediate = false;
  const bool send = FrameForVariant(type, data, length, framed, wire, immediate);
  CComRequest* request = host_->GetComRequest();
  request->Prepare(type, wire.data(), static_cast<int>(wire.size()), replyWnd_, WM_COM_REQUEST, 0);
  waitingSerial_ = request->GetSerial();
  if (!send) {
    // Hello and "WW" do not exist in the framed variant: they succeed at once.
    if (immediate) request->Signal(1);
    return;
  }
  platform::MessageTarget* target = host_->GetRequestTarget();
  if (!target || !target->Post(request->MakeSubmitMessage(WM_COM_REQUEST))) request->Signal(0);
}

CControllerLink::WaitResult CControllerLink::WaitReply(int timeoutMs) {
  CComRequest* request = host_->GetComRequest();
  const std::uint64_t serial = waitingSerial_.load();
  platform::Clock& clock = ClockRef();
  const std::int64_t deadline =
      clock.NowMicros() + static_cast<std::int64_t>(std::max(timeoutMs, 0) * timeoutScale_ * 1000.0);
  // A stop request wakes the wait at once (the request is watched).
  // Set while the stop bits that stand now have had their question.
  bool asked = false;
  for (;;) {
    const CComRequest::Outcome outcome =
        request->WaitOutcome(serial, clock, deadline, [&asked] { return !asked && StopBitsSet(); });
    switch (outcome) {
      case CComRequest::Outcome::Success: return WaitResult::Good;
      case CComRequest::Outcome::Failure:
      case CComRequest::Outcome::Replaced: return WaitResult::Bad;
      case CComRequest::Outcome::PortLost: return WaitResult::PortLost;
      case CComRequest::Outcome::Pending: break;
    }
    if (!asked && StopBitsSet()) {
      asked = true;
      if (stopQuestion_ && stopQuestion_()) return WaitResult::Stopped;
      // A No takes the bits back, and the next stop asks again; a reply that
      // came meanwhile is found at the top.
      asked = StopBitsSet();
      continue;
    }
    if (clock.NowMicros() >= deadline) return WaitResult::TimedOut;
  }
}

int CControllerLink::SendCommand(int type, const BYTE* data, int length, int timeoutMs) {
  // The operator gave up on a port that has gone: nothing more is tried on it.
  endedByOperator_ = linkGivenUp.load() && !host_->IsLinkOpen();
  if (endedByOperator_) return 0;
  commFailed = 0;
  lastStreamOk = 1;
  BYTE resync[kRecordSize];
  std::memset(resync, RECORD_RESYNC, sizeof resync);
  for (;;) {
    // Read again after a reopening: the board plugged in may speak the other variant.
    const bool framed = host_->GetProtocolVariant() == PROTOCOL_FRAMED;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      resendAsked = 0;
      const bool resynchronise = framed && attempt > 0 && type == COM_STREAM && !lastStreamOk;
      lastStreamOk = 1;
      if (resynchronise) PostCommand(type, resync, kRecordSize);
      else PostCommand(type, data, length);
      const WaitResult result = WaitReply(timeoutMs);
      if (result == WaitResult::Stopped) {
        stoppedInWait = 1;
        endedByOperator_ = true;
        return 0;
      }
      // A lost port fails each try at once, so the question comes within moments.
      if (result == WaitResult::PortLost) continue;
      if (!resendAsked && (!framed || lastStreamOk)) return result == WaitResult::Good ? 1 : 0;
    }
    // Yes on a lost port opens it again first (the board may be plugged in
    // again) and then sends the command again; a port that does not open yet
    // asks again.
    for (;;) {
      // Asked from the worker: the prompt marshals the box to the UI thread.
      const int answer = platform::MessageBox("Data comunicate error,are you want retry?", "Vendrik",
                                              MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) {
        commFailed = 1;
        linkGivenUp = 1;
        endedByOperator_ = true;
        return 0;
      }
      if (host_->IsLinkOpen() || host_->ReopenLink()) break;
    }
  }
}

void CControllerLink::OnComReply(const platform::Message& message) {
  CComRequest* request = RequestOf(message);
  if (!request) return;
  const ComReply* carried = ReplyOf(message);
  // A reply to an earlier preparation answers nobody now.
  if (carried && carried->serial != request->GetSerial()) return;
  const std::vector<BYTE> reply = carried ? carried->bytes : request->GetReply();
  const bool overflow = carried ? carried->overflow : request->ReplyOverflowed();
  const int type = carried ? carried->type : request->GetType();
  const bool framed = host_->GetProtocolVariant() == PROTOCOL_FRAMED;

  const bool stopBefore = (MarkStatusWord.load() & MSW_STOP_REQUEST) != 0;
  ReplyVerdict v = JudgeReply(type, reply.data(), static_cast<int>(reply.size()), framed, stopBefore);
  if (!v.signal) return;
  if (overflow) v.good = v.resend = v.stop = false;
  if (framed) resendAsked = v.resend ? 1 : 0;
  if (v.originStatus >= 0) originStatus = v.originStatus;
  if (framed) lastStreamOk = type == COM_STREAM ? (v.good ? 1 : 0) : 1;
  // The board's stop comes with its good reply: the job asks after the wait,
  // so the wait must never see the one without the other.
  request->SignalReply(message, v.good ? 1 : 0, [&v] {
    if (v.stop) MarkStatusWord.fetch_or(MSW_STOP_REQUEST);
  });
}

int CControllerLink::SendStreamCommand(const BYTE* data, int length, int timeoutMs) {
  CCritSecLock lock(&lock_);
  return SendCommand(COM_STREAM, data, length, timeoutMs);
}

int CControllerLink::SendParameters(const ParameterBlockInput& record) {
  // A board lost since the last job may be plugged in again.
  if (!host_->IsLinkOpen() && !host_->ReopenLink()) {
    platform::MessageBox("USB com-line not insert ok or power is off!");
    SetDone();
    linkReady = 0;
    return 0;
  }
  std::memset(buffer_, 0, sizeof buffer_);
  BuildLetterCommand(buffer_, 'H');
  if (!SendCommand(COM_HELLO, buffer_, kLetterCommandSize, CommandTimeoutMs(COM_HELLO))) {
    linkReady = 0;
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::memset(buffer_, 0, sizeof buffer_);
  const auto block = BuildParameterBlock(record);
  std::memcpy(buffer_, block.data(), block.size());
  linkReady = SendCommand(COM_PARAMETERS, buffer_, kParameterBlockSize, CommandTimeoutMs(COM_PARAMETERS));
  return linkReady;
}

int CControllerLink::SendSpeed(int& frequency, double& duty) {
  if (BoardType() != 1) return 1;
  if (!host_->IsLinkOpen()) return 0;
  std::memset(buffer_, 0, sizeof buffer_);
  BuildLetterCommand(buffer_, 'W');
  if (!SendCommand(COM_SPEED_BEGIN, buffer_, kLetterCommandSize, CommandTimeoutMs(COM_SPEED_BEGIN))) return 0;
  std::memset(buffer_, 0, sizeof buffer_);
  const auto block = BuildSpeedBlock(frequency, duty);
  std::memcpy(buffer_, block.data(), block.size());
  return SendCommand(COM_SPEED, buffer_, kSpeedBlockSize, CommandTimeoutMs(COM_SPEED));
}

int CControllerLink::BackToOrigin(bool endStreamFirst) {
  if (endStreamFirst) {
    const int ended = SendStreamEnd();
    streamOpen = 0;
    if (!ended) return 1;
  }
  const int mask = polarityMask_ ? polarityMask_() : 0;
  std::memset(buffer_, 0, sizeof buffer_);
  BuildLetterCommand(buffer_, 'R');
  // A missing status reads as both axes away from home.
  originStatus = ((~mask) & 0x03) << 2;
  if (SendCommand(COM_ORIGIN, buffer_, kLetterCommandSize, CommandTimeoutMs(COM_ORIGIN))) {
    for (auto& counter : AxisStepCounters) counter = 0;
    SetDone();
    return 1;
  }
  if (endedByOperator_) {
    // Stopped, or given up: no axis is to blame.
    SetDone();
    return 0;
  }
  const int e = mask ^ (originStatus.load() >> 2);
  if (e & 0x01) platform::MessageBox("X back origin error!");
  else if (e & 0x02) platform::MessageBox("Y back origin error!");
  SetDone();
  return 0;
}

int CControllerLink::SendMarkBegin() {
  std::memset(buffer_, 0, sizeof buffer_);
  BuildLetterCommand(buffer_, 'M');
  return SendCommand(COM_MARK_BEGIN, buffer_, kLetterCommandSize, CommandTimeoutMs(COM_MARK_BEGIN));
}

int CControllerLink::SendPause() {
  if (BoardType() != 1) return 1;
  BYTE record[kRecordSize];
  std::memset(record, RECORD_PAUSE, sizeof record);
  return SendStreamCommand(record, kRecordSize, kPauseReplyTimeoutMs);
}

int CControllerLink::SendStreamEnd() {
  if (BoardType() != 1) return 1;
  BYTE record[kRecordSize];
  std::memset(record, RECORD_END, sizeof record);
  const int result = SendStreamCommand(record, kRecordSize);
  host_->ResetComRequest();
  return result;
}

void CControllerLink::SendAbort() {
  BYTE zeros[kLetterCommandSize] = {};
  PostCommand(COM_ABORT, zeros, kLetterCommandSize);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int CControllerLink::SendMove(std::uint16_t xSteps, std::uint16_t ySteps, BYTE flags) {
  BYTE record[kRecordSize];
  MakeMoveRecord(record, xSteps, ySteps, flags);
  return SendStreamCommand(record, kRecordSize);
}
