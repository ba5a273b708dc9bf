#include "marking/link/CControllerLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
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
  // Set once a stop had its question, with the count of stops then: a No
  // takes those back, and one that came while the question was open asks again.
  bool asked = false;
  std::uint64_t askedAt = 0;
  const auto unasked = [&asked, &askedAt] { return StopBitsSet() && (!asked || MarkStopCount() != askedAt); };
  for (;;) {
    const CComRequest::Outcome outcome = request->WaitOutcome(serial, clock, deadline, unasked);
    switch (outcome) {
      case CComRequest::Outcome::Success: return WaitResult::Good;
      case CComRequest::Outcome::Failure:
      case CComRequest::Outcome::Replaced: return WaitResult::Bad;
      case CComRequest::Outcome::PortLost: return WaitResult::PortLost;
      case CComRequest::Outcome::Pending: break;
    }
    if (unasked()) {
      asked = true;
      askedAt = MarkStopCount();
      if (stopQuestion_ && stopQuestion_()) return WaitResult::Stopped;
      // A reply that came meanwhile is found at the top.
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
  BYTE kept[kCommandBufferSize];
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
        NoteFailure(Failure::None, "");
        return 0;
      }
      // A lost port fails each try at once, so the question comes within moments.
      if (result == WaitResult::PortLost) continue;
      if (!resendAsked && (!framed || lastStreamOk)) {
        if (result == WaitResult::Good) return 1;
        // A board that let the time run out is not waited for again to end
        // its stream: the job's end aborts it.
        if (result == WaitResult::TimedOut) commFailed = 1;
        NoteFailure(result == WaitResult::TimedOut ? Failure::NoAnswer : Failure::WrongAnswer,
                    CommandName(type, data, length));
        return 0;
      }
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
        NoteFailure(Failure::None, "");
        return 0;
      }
      if (host_->IsLinkOpen()) break;
      if (host_->ReopenLink() != ILinkHost::Reopening::Done) continue;
      // Plugged in again while the board is set up again: the set-up starts over.
      if (settingUpAgain_) {
        reopenedAgain_ = true;
        return 0;
      }
      // The set-up's commands take the buffer that may hold this one.
      std::memmove(kept, data, static_cast<std::size_t>(std::clamp(length, 0, kCommandBufferSize)));
      data = kept;
      const int setUp = SetUpAgain(type, data, length);
      if (setUp != 1) return setUp == 2 ? 1 : 0;
      break;
    }
  }
}

int CControllerLink::SetUpAgain(int type, const BYTE* data, int length) {
  // A stream record other than its end needs the stream it was sent in, and
  // the head where the stream had taken it.
  const bool streamRecord = type == COM_STREAM && length >= kRecordSize;
  ResumePoint resume;
  resume.stream = streamRecord && inStream_.load() && !IsFilledRecord(data, length, RECORD_END);
  resume.known = placeKnown_.load();
  resume.x = placeX_.load();
  resume.y = placeY_.load();
  resume.nextIsStroke = streamRecord && (data[4] & 0x80) != 0;
  std::int32_t counters[std::size(AxisStepCounters)];
  for (std::size_t i = 0; i < std::size(counters); ++i) counters[i] = AxisStepCounters[i].load();
  settingUpAgain_ = true;
  int ok;
  do {
    reopenedAgain_ = false;
    ok = SetUpSteps(resume);
  } while (!ok && reopenedAgain_);
  settingUpAgain_ = false;
  if (!ok) {
    commFailed = 1;
    return 0;
  }
  // The job counts the head where it stands once the failed record has gone.
  if (resume.stream)
    for (std::size_t i = 0; i < std::size(counters); ++i) AxisStepCounters[i] = counters[i];
  // A block goes only after its letter command: the set-up has sent it.
  return type == COM_PARAMETERS || type == COM_SPEED ? 2 : 1;
}

int CControllerLink::SetUpSteps(const ResumePoint& resume) {
  inStream_ = false;
  if (parametersSent_ && !SendParameters(parameters_)) return 0;
  int frequency = frequency_;
  double duty = duty_;
  if (speedSent_ && !SendSpeed(frequency, duty)) return 0;
  if (!resume.stream) return 1;
  if (!resume.known) {
    NoteFailure(Failure::PlaceLost, "");
    return 0;
  }
  if (!BackToOrigin(false) || !SendMarkBegin()) return 0;
  if (resume.x == 0 && resume.y == 0) return 1;
  return wayBack_ && wayBack_(resume.x, resume.y, resume.nextIsStroke) ? 1 : 0;
}

void CControllerLink::NoteFailure(Failure failure, const char* command) {
  // The first failure is the one to tell; the operator's end, or a message
  // already shown, leaves nothing to tell.
  if (failure != Failure::None && failure_.load() != Failure::None) return;
  failedCommand_ = command;
  failure_ = failure;
}

std::string CControllerLink::TakeFailure() {
  const Failure failure = failure_.exchange(Failure::None);
  const std::string command = failedCommand_.load();
  switch (failure) {
    case Failure::NoAnswer: return "No answer from the board to the " + command + " command!";
    case Failure::WrongAnswer: return "Wrong answer from the board to the " + command + " command!";
    case Failure::PlaceLost:
      return "The board was plugged in again and the head's place is not known: start the part again!";
    case Failure::None: break;
  }
  return {};
}

void CControllerLink::Homed() {
  placeX_ = 0;
  placeY_ = 0;
  // A rotary axis is not sought.
  placeKnown_ = !(parametersSent_ && parameters_.rotaryMode);
}

void CControllerLink::Moved(std::uint16_t xSteps, std::uint16_t ySteps, BYTE flags) {
  placeX_.fetch_add((flags & 0x08) ? -xSteps : xSteps, std::memory_order_relaxed);
  placeY_.fetch_add((flags & 0x10) ? -ySteps : ySteps, std::memory_order_relaxed);
}

void CControllerLink::PlaceLost() {
  placeKnown_ = false;
  inStream_ = false;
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
    if (v.stop) NoteMarkStop();
  });
}

int CControllerLink::SendStreamCommand(const BYTE* data, int length, int timeoutMs) {
  CCritSecLock lock(&lock_);
  return SendCommand(COM_STREAM, data, length, timeoutMs);
}

int CControllerLink::SendParameters(const ParameterBlockInput& record) {
  // A board lost since the last job may be plugged in again.
  const ILinkHost::Reopening reopened =
      host_->IsLinkOpen() ? ILinkHost::Reopening::Done : host_->ReopenLink();
  // Nothing more goes to a board that is not set up: a job's end sends it no return home.
  linkGivenUp = reopened == ILinkHost::Reopening::Done ? 0 : 1;
  if (reopened != ILinkHost::Reopening::Done) {
    // The operator hears why, here as for a head command: the board did not
    // answer its set-up, or none was found (a wrong answer was told already).
    NoteFailure(Failure::None, "");
    if (reopened == ILinkHost::Reopening::NoAnswer) {
      // A known variant: the query was answered, the framed board's set-up frame was not.
      const int unanswered = host_->GetProtocolVariant() < 0 ? COM_VERSION : COM_SETUP;
      NoteFailure(Failure::NoAnswer, CommandName(unanswered, nullptr, 0));
      platform::MessageBox(TakeFailure());
    } else if (reopened == ILinkHost::Reopening::NoDevice) {
      platform::MessageBox("USB com-line not insert ok or power is off!");
    }
    SetDone();
    linkReady = 0;
    return 0;
  }
  parameters_ = record;
  parametersSent_ = true;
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
  frequency_ = frequency;
  duty_ = duty;
  speedSent_ = true;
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
    Homed();
    SetDone();
    return 1;
  }
  PlaceLost();
  if (endedByOperator_) {
    // Stopped, or given up: no axis is to blame.
    SetDone();
    return 0;
  }
  const int e = mask ^ (originStatus.load() >> 2);
  const char* axis = (e & 0x01) ? "X back origin error!" : (e & 0x02) ? "Y back origin error!" : nullptr;
  if (axis) {
    NoteFailure(Failure::None, "");
    platform::MessageBox(axis);
  }
  SetDone();
  return 0;
}

int CControllerLink::SendMarkBegin() {
  std::memset(buffer_, 0, sizeof buffer_);
  BuildLetterCommand(buffer_, 'M');
  const int begun = SendCommand(COM_MARK_BEGIN, buffer_, kLetterCommandSize, CommandTimeoutMs(COM_MARK_BEGIN));
  inStream_ = begun != 0;
  return begun;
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
  if (result) inStream_ = false;
  host_->ResetComRequest();
  return result;
}

void CControllerLink::SendAbort() {
  // The board stops wherever the unanswered record has left the head.
  PlaceLost();
  BYTE zeros[kLetterCommandSize] = {};
  // Handed over in order and never replaced: it reaches the board before the
  // command after it.
  PostCommand(COM_ABORT, zeros, kLetterCommandSize);
}

int CControllerLink::SendMove(std::uint16_t xSteps, std::uint16_t ySteps, BYTE flags) {
  BYTE record[kRecordSize];
  MakeMoveRecord(record, xSteps, ySteps, flags);
  if (!SendStreamCommand(record, kRecordSize)) {
    // The board may have run it or not.
    PlaceLost();
    return 0;
  }
  Moved(xSteps, ySteps, flags);
  return 1;
}
