#include "app/single/RunningCopy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/core/CProcessKiller.h"
#include "app/single/CopyListener.h"
#include "platform/PrivateFolder.h"
#include "platform/UniqueFd.h"

namespace {

constexpr char kNotAnswering[] = "Vendrik is running already but does not answer.";
constexpr char kTooBusy[] = "Vendrik is running already but is too busy to take this start now. Try again in a moment.";
constexpr char kStillGoing[] = "The running Vendrik is closing but has not ended yet. Start Vendrik again once it has.";
// Between two looks at a copy that is starting up (no socket yet) or going.
constexpr std::chrono::milliseconds kRetryPause{10};
// A killed process is gone at once, unless the kernel holds it in a wait.
constexpr std::chrono::seconds kGoneAfterKill{10};
// A copy that says this often that it cannot take the request is busy.
constexpr int kFullTries = 20;

int MillisLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}


// Waits for the socket to be ready for `events`; false when the deadline
// passed first.
bool Await(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  pollfd watch{fd, events, 0};
  for (;;) {
    const int n = ::poll(&watch, 1, MillisLeft(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// The process holding the exclusive lock on the open file, as the kernel's
// table of locks names it; 0 when none does or it is not visible from here.
int FlockHolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%lu", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    fields >> number >> kind;
    if (kind == "->") continue;  // one waiting for the lock
    fields >> mode >> access >> pid >> where;
    if (kind == "FLOCK" && access == "WRITE" && where == file) return std::atoi(pid.c_str());
  }
  return 0;
}

// A copy stopped as a whole (SIGSTOP: a debugger, Ctrl+Z in a terminal) that
// holds the lock is let go on, so that it answers; true when it was stopped.
bool ContinueStopped(int pid, int lockFd) {
  const CProcessKiller copy(pid);
  return copy.IsOpen() && FlockHolder(lockFd) == pid && copy.IsStopped() && copy.Continue();
}

}  // namespace

RunningCopy::RunningCopy(RunningCopyOptions options) : options_(std::move(options)) {
  if (options_.ownExePath.empty()) options_.ownExePath = "/proc/self/exe";
}

RunningCopy::~RunningCopy() {
  // The socket goes first (the starts waiting are told the copy is going):
  // a start that finds the lock still held waits for it rather than asking
  // a copy that no longer listens.
  listener_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string RunningCopy::LockPath() const {
  return (folder_ ? folder_->Path() : options_.folder) + "/" + kCopyLockName;
}

std::string RunningCopy::SocketPath() const {
  return (folder_ ? folder_->Path() : options_.folder) + "/" + kCopySocketName;
}

bool RunningCopy::TryLock() { return lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

RunningCopy::Claim RunningCopy::Refuse(const std::string& path, const std::string& problem) {
  notice_ = "Vendrik cannot use " + path + ": " + problem + ".";
  return Claim::Blocked;
}

RunningCopy::Claim RunningCopy::ClaimFor(const StartRequest& request) {
  if (first_) return Claim::First;
  folder_ = std::make_unique<platform::PrivateFolder>(options_.folder);
  if (!folder_->IsOpen()) return Refuse(folder_->Path(), folder_->Problem());
  // The lock file stays for good: removing it would let a start that still
  // holds it open lock a file nobody else sees.
  std::string problem;
  lockFd_ = folder_->OpenOwnFile(kCopyLockName, problem);
  if (lockFd_ < 0) return Refuse(LockPath(), problem);
  auto deadline = std::chrono::steady_clock::now() + options_.answerWithin;
  int fullAnswers = 0;
  bool going = false;
  for (;;) {
    if (TryLock()) return BecomeFirst();
    // A copy holds the lock: it runs (a lock goes with its process).
    const Reply reply = Ask(request, deadline);
    switch (reply.answer) {
      case Answer::Taken: return Claim::HandedOver;
      case Answer::Refused: notice_ = "Vendrik is running already."; return Claim::Blocked;
      case Answer::Untrusted: return Refuse(SocketPath(), reply.problem);
      // It took the connection and did not answer (hung), or the operator
      // chose to end a copy whose window stays busy.
      case Answer::NoAnswer:
      case Answer::EndBusy: return EndCopy(reply.peerPid);
      case Answer::Going:
        // It is on its way out: it has a while to be gone.
        if (!going) deadline = std::chrono::steady_clock::now() + kGoingWithin;
        going = true;
        break;
      case Answer::Full:
        if (++fullAnswers < kFullTries) break;
        notice_ = kTooBusy;
        return Claim::Blocked;
      case Answer::NotListening: break;
    }
    if (MillisLeft(deadline) == 0) {
      // Holding the lock and not listening all along: a copy whose socket
      // failed, or one on its way out that may still be writing. It works,
      // or will be gone: never ended.
      notice_ = going ? kStillGoing : fullAnswers > 0 ? kTooBusy : kNotAnswering;
      return Claim::Blocked;
    }
    // Not listening: the copy is starting up, or going. Look again.
    std::this_thread::sleep_for(kRetryPause);
  }
}

RunningCopy::Claim RunningCopy::EndCopy(int peerPid) {
  notice_ = kNotAnswering;
  if (peerPid <= 0 || peerPid == static_cast<int>(::getpid())) return Claim::Blocked;
  // The handle first, then the looks: the process that took the connection
  // must be the one holding the lock and run this program's file.
  const CProcessKiller copy(peerPid);
  if (!copy.IsOpen() || FlockHolder(lockFd_) != peerPid) return Claim::Blocked;
  if (!copy.RunsProgram(options_.ownExePath)) {
    // A copy of another build: the operator is told which process it is.
    const std::string pid = std::to_string(peerPid);
    notice_ += " Its process " + pid + " runs another program file (" + copy.ProgramPath() +
               "), so it is not ended from here: close that Vendrik, or end it with \"kill " + pid +
               "\", and start Vendrik again.";
    return Claim::Blocked;
  }
  if (!copy.TerminateProcessById()) return Claim::Blocked;
  endedPid_ = peerPid;
  // Told to end, the copy has half the answer time to be gone; one that is
  // still there (stopped again, or deaf to the request) is killed.
  if (!copy.WaitGone(options_.answerWithin / 2)) {
    copy.Kill();
    copy.WaitGone(kGoneAfterKill);
  }
  // Its lock went with it: a process's files are closed before it counts
  // as ended.
  if (TryLock()) return BecomeFirst();
  notice_ = "Vendrik is running already but does not answer, and it could not be ended.";
  return Claim::Blocked;
}

RunningCopy::Claim RunningCopy::BecomeFirst() {
  listener_ = std::make_unique<CopyListener>(*folder_, options_.onRequest);
  std::string problem;
  if (!listener_->Start(problem)) {
    listener_.reset();
    return Refuse(SocketPath(), problem);
  }
  first_ = true;
  return Claim::First;
}

void RunningCopy::Done(std::uint64_t ticket) {
  if (listener_) listener_->Done(ticket);
}

void RunningCopy::Beat() {
  if (listener_) listener_->Beat();
}

void RunningCopy::BeginQuitting() {
  if (listener_) listener_->Quit();
}

std::size_t RunningCopy::StartsWaiting() const { return listener_ ? listener_->Waiting() : 0; }

RunningCopy::Reply RunningCopy::Ask(const StartRequest& request, SteadyTime& deadline) {
  bool absent = false;
  const std::string problem = folder_->CheckOwnSocket(kCopySocketName, absent);
  if (absent) return {};
  if (!problem.empty()) return {Answer::Untrusted, 0, problem};
  const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return {};
  const sockaddr_un address = CopySocketAddress(folder_->Fd());
  // Refused or missing: nobody listens (starting up, or going). A full
  // queue: a copy flooded with starts, asked again.
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {errno == EAGAIN ? Answer::Full : Answer::NotListening, 0, {}};
  }
  const std::optional<PeerIdentity> peer = PeerOf(socket.get());
  if (!peer) return {};
  // The project's path goes to no one but a process of this user.
  if (peer->uid != ::geteuid()) return {Answer::Untrusted, 0, "the process listening on it is another user's"};
  const int peerPid = static_cast<int>(peer->pid);
  const Reply noAnswer{Answer::NoAnswer, peerPid, {}};
  const auto answerTime = [&] { deadline = std::chrono::steady_clock::now() + options_.answerWithin; };
  // A copy stopped (now, or before the deadline) is let go on once, and has
  // the answer time again.
  bool continued = ContinueStopped(peerPid, lockFd_);
  if (continued) answerTime();
  const auto await = [&](short events) {
    while (!Await(socket.get(), events, deadline)) {
      if (continued || !ContinueStopped(peerPid, lockFd_)) return false;
      continued = true;
      answerTime();
    }
    return true;
  };

  const std::string bytes = EncodeStartRequest(request);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!await(POLLOUT)) return noAnswer;
    const ssize_t n = ::send(socket.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return {};  // closed on this start: the copy is going
    sent += static_cast<std::size_t>(n);
  }
  // Reads what came (all of it, with MSG_DONTWAIT); false at the
  // connection's end.
  std::string pending;
  const auto receive = [&](int flags) {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, flags);
      if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
      if (n > 0 && flags == 0) return true;
      if (n > 0 || (n < 0 && errno == EINTR)) continue;
      return n < 0 && errno == EAGAIN;
    }
  };
  bool asked = false;      // the operator was asked about a busy copy
  bool endChosen = false;  // ... and chose to end it, should it stay busy
  std::size_t stale = 0;   // bytes of pending that came before the choice
  for (;;) {
    const std::size_t newline = pending.find('\n');
    if (newline == std::string::npos) {
      if (pending.size() > kMaxAnswerBytes) return {Answer::Refused, 0, {}};
      if (!await(POLLIN)) return noAnswer;
      // Closed on this start without a word: the copy stopped answering (it
      // is gone, or going); a word cut short is an answer all the same.
      if (!receive(0)) return {pending.empty() ? Answer::NotListening : Answer::Refused, 0, {}};
      continue;
    }
    const std::string line = pending.substr(0, newline);
    pending.erase(0, newline + 1);
    const bool old = stale > 0;
    stale = stale > newline + 1 ? stale - (newline + 1) : 0;
    if (line == kTakenAnswer) return {Answer::Taken, 0, {}};
    if (line == kGoingAnswer) return {Answer::Going, 0, {}};
    if (line == kFullAnswer) return {Answer::Full, 0, {}};
    const std::string busyTag = std::string(kBusyAnswer) + " ";
    const bool busy = line.compare(0, busyTag.size(), busyTag) == 0;
    if (!busy && line != kWaitAnswer) return {Answer::Refused, 0, {}};
    answerTime();  // it lives
    // The first word since the operator chose: a copy busy still is ended,
    // one that handles events again never.
    if (endChosen && !old) {
      if (busy) return {Answer::EndBusy, peerPid, {}};
      endChosen = false;
    }
    if (busy && !asked && options_.endBusyCopy) {
      asked = true;
      endChosen = options_.endBusyCopy(std::atoi(line.c_str() + busyTag.size()));
      // What came while the operator was asked is older than the choice.
      if (endChosen) {
        receive(MSG_DONTWAIT);  // its end is seen on the next read
        stale = pending.size();
      }
    }
  }
}
