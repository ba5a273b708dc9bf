#include "app/single/CopyConversation.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

CopyConversation::CopyConversation(int socketFd, std::chrono::milliseconds answerWithin,
                                   std::function<bool()> continueStopped, std::function<bool(int)> endBusyCopy)
    : fd_(socketFd),
      answerWithin_(answerWithin),
      continueStopped_(std::move(continueStopped)),
      endBusyCopy_(std::move(endBusyCopy)) {}

bool CopyConversation::Await(short events, SteadyTime& deadline) {
  pollfd watch{fd_, events, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int n = ::poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (n > 0) return true;
    if (n < 0 && errno == EINTR) continue;
    // Silent until the deadline: a stopped copy is let go on, once, and has
    // the answer time again.
    if (n < 0 || continued_ || !continueStopped_()) return false;
    continued_ = true;
    deadline = std::chrono::steady_clock::now() + answerWithin_;
  }
}

bool CopyConversation::Receive(int flags) {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, flags);
    if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
    if (n > 0 && flags == 0) return true;
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    return n < 0 && errno == EAGAIN;
  }
}

CopyConversation::Outcome CopyConversation::Run(const StartRequest& request, SteadyTime& deadline) {
  // Stopped now: let go on before anything is asked of it.
  continued_ = continueStopped_();
  if (continued_) deadline = std::chrono::steady_clock::now() + answerWithin_;
  const std::string bytes = EncodeStartRequest(request);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!Await(POLLOUT, deadline)) return Outcome::Silent;
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return Outcome::Closed;  // closed on this start: the copy is going
    sent += static_cast<std::size_t>(n);
  }
  for (;;) {
    const std::size_t newline = pending_.find('\n');
    if (newline == std::string::npos) {
      if (pending_.size() > kMaxAnswerBytes) return Outcome::Refused;
      if (!Await(POLLIN, deadline)) return Outcome::Silent;
      // Closed on this start without a word: the copy stopped answering (it
      // is gone, or going); a word cut short is an answer all the same (a
      // copy of an earlier build says it took the request without a line's
      // end).
      if (!Receive(0)) {
        return pending_.empty() ? Outcome::Closed : pending_ == kTakenAnswer ? Outcome::Taken : Outcome::Refused;
      }
      continue;
    }
    const std::string line = pending_.substr(0, newline);
    pending_.erase(0, newline + 1);
    const bool old = stale_ > 0;
    stale_ = stale_ > newline + 1 ? stale_ - (newline + 1) : 0;
    Outcome outcome = Outcome::Refused;
    if (Heard(line, old, deadline, outcome)) return outcome;
  }
}

bool CopyConversation::Heard(const std::string& line, bool old, SteadyTime& deadline, Outcome& outcome) {
  if (line == kTakenAnswer || line == kGoingAnswer || line == kFullAnswer) {
    outcome = line == kTakenAnswer ? Outcome::Taken : line == kGoingAnswer ? Outcome::Going : Outcome::Full;
    return true;
  }
  const std::string busyTag = std::string(kBusyAnswer) + " ";
  const bool busy = line.compare(0, busyTag.size(), busyTag) == 0;
  if (!busy && line != kWaitAnswer) {
    outcome = Outcome::Refused;
    return true;
  }
  deadline = std::chrono::steady_clock::now() + answerWithin_;  // it lives
  // The first word since the operator chose: a copy busy still is ended,
  // one that handles events again never.
  if (endChosen_ && !old) {
    outcome = Outcome::EndBusy;
    if (busy) return true;
    endChosen_ = false;
  }
  if (busy && !asked_ && endBusyCopy_) {
    asked_ = true;
    endChosen_ = endBusyCopy_(std::atoi(line.c_str() + busyTag.size()));
    // What came while the operator was asked is older than the choice.
    if (endChosen_) {
      Receive(MSG_DONTWAIT);  // the connection's end is seen on the next read
      stale_ = pending_.size();
    }
  }
  return false;
}
