#include "app/single/RunningCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// A copy stopped as a whole (SIGSTOP: Ctrl+Z in a terminal) that holds the
// lock is let go on, so that it answers; true when it was stopped. One that
// a debugger holds is left as the debugger keeps it.
bool ContinueStopped(int pid, int lockFd) {
  const CProcessKiller copy(pid);
  return copy.IsOpen() && copy.IsStopped() && !copy.IsTraced() && FlockHolder(lockFd) == pid && copy.Continue();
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
    if (!reply.untrusted.empty()) return Refuse(SocketPath(), reply.untrusted);
    switch (reply.outcome) {
      case Outcome::Taken: return Claim::HandedOver;
      case Outcome::Refused: notice_ = "Vendrik is running already."; return Claim::Blocked;
      // It took the connection and did not answer (hung), or the operator
      // chose to end a copy whose window stays busy.
      case Outcome::Silent:
      case Outcome::EndBusy: return EndCopy(reply.peerPid);
      case Outcome::Going:
        // It is on its way out: it has a while to be gone.
        if (!going) deadline = std::chrono::steady_clock::now() + kGoingWithin;
        going = true;
        break;
      case Outcome::Full:
        if (++fullAnswers < kFullTries) break;
        notice_ = kTooBusy;
        return Claim::Blocked;
      case Outcome::Closed: break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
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
  const std::string pid = std::to_string(peerPid);
  if (copy.IsTraced()) {
    // Stopped or watched in a debugger on purpose: never ended from here.
    notice_ += " Its process " + pid + " is held by a debugger, so it is not ended from here: let it go on or end it " +
               "there, and start Vendrik again.";
    return Claim::Blocked;
  }
  // It cannot take the connection for want of descriptors, even the one it
  // keeps in reserve: it works, and is busy, not hung.
  if (copy.OutOfDescriptors()) {
    notice_ = kTooBusy;
    return Claim::Blocked;
  }
  if (!copy.RunsProgram(options_.ownExePath)) {
    // A copy of another build: the operator is told which process it is.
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
  if (!problem.empty()) return {Outcome::Closed, 0, problem};
  const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return {};
  const sockaddr_un address = CopySocketAddress(folder_->Fd());
  // Refused or missing: nobody listens (starting up, or going). A full
  // queue: a copy flooded with starts, asked again.
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {errno == EAGAIN ? Outcome::Full : Outcome::Closed, 0, {}};
  }
  const std::optional<PeerIdentity> peer = PeerOf(socket.get());
  if (!peer) return {};
  // The project's path goes to no one but a process of this user.
  if (peer->uid != ::geteuid()) return {Outcome::Closed, 0, "the process listening on it is another user's"};
  const int peerPid = static_cast<int>(peer->pid);
  CopyConversation conversation(
      socket.get(), options_.answerWithin, [&] { return ContinueStopped(peerPid, lockFd_); }, options_.endBusyCopy);
  return {conversation.Run(request, deadline), peerPid, {}};
}
