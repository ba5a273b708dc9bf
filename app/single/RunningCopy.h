#pragma once
// One copy of the program per user, the first step of its start-up. A start
// that finds a copy running asks it first: the copy that answers takes the
// start's project, and this start ends once the copy is done with it (the
// project open, or the operator told why not). A copy that goes before that
// says so, and this start waits for it to be gone and runs in its place; so
// does a start whose copy vanishes meanwhile. Copies answer on a thread of
// their own (app/single/CopyListener.h), so a copy busy with work answers
// all the same. One whose window thread has handled no events for a while
// says so: the operator is told, and may have it ended. One stopped (Ctrl+Z)
// is let go on first; only a copy that does not answer at all in time (stuck
// as a whole) is hung, and is ended, and this start takes its place. A copy
// that cannot take the request now (out of file descriptors) is busy, and
// one a debugger holds is held on purpose: neither is ever ended.
//
// The running copy holds an exclusive lock on "vendrik.lock" in the user's
// runtime folder and answers on the local socket "vendrik.sock" beside it.
// The lock goes with the process however it ends, so a socket file left by
// a killed copy is recognised as stale and removed, and of two starts at the
// same moment exactly one gets the lock.
//
// Nothing there is taken on trust: the folder must be the user's own and
// closed to others, the lock and the socket the user's and no links, and
// the copy at the other end of the socket a process of the user. A hung
// copy is named by the kernel, never by a file's text: the process that
// took the connection, which must also be the one holding the lock, and run
// the program's own file; it is signalled through a process handle.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/single/CopyConversation.h"
#include "app/single/CopySocket.h"

class CopyListener;
namespace platform {
class PrivateFolder;
}

struct RunningCopyOptions {
  std::string folder;  // the user's runtime folder
  // How long a copy that runs has to answer before it counts as hung; once
  // it was told to end, half of it for it to be gone before it is killed.
  std::chrono::milliseconds answerWithin{5000};
  // The program's file: a hung copy is ended only when it runs this very
  // file (device and inode). Empty: this process's own.
  std::string ownExePath;
  // The running copy: each later start's request, on the thread that
  // answers (not the one that claimed), with the ticket Done takes; the
  // start waits until then, or until the copy goes. Null: done at once.
  StartHandler onRequest;
  // A later start: the copy that runs says its window thread has handled no
  // events for `seconds`; true when the operator wants it ended (its unsaved
  // work is lost). Null: the start waits on.
  std::function<bool(int seconds)> endBusyCopy;
};

class RunningCopy {
 public:
  enum class Claim {
    First,       // this is the running copy now
    HandedOver,  // a running copy took the request and is done with it
    Blocked,     // refused: see Notice()
  };

  // A copy that said it is going has this long to be gone.
  static constexpr std::chrono::seconds kGoingWithin{30};

  explicit RunningCopy(RunningCopyOptions options);
  // Stops answering and lets go of the lock.
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Becomes the running copy, or hands the request to the one that runs.
  // Blocks until that copy is done with it or gone; a copy silent for the
  // answer time, or going and not gone for kGoingWithin, ends the wait.
  Claim ClaimFor(const StartRequest& request);
  bool IsFirst() const { return first_; }

  // The running copy, from any thread: the window is done with the request
  // of this ticket; its start ends.
  void Done(std::uint64_t ticket);
  // The window thread handled events just now.
  void Beat();
  // The running copy is going: each later start, waiting or still to come,
  // waits for it to be gone and runs in its place.
  void BeginQuitting();
  // Later starts waiting for this copy's window.
  std::size_t StartsWaiting() const;

  std::string LockPath() const;
  std::string SocketPath() const;
  // The hung copy this start ended, else 0.
  int EndedPid() const { return endedPid_; }
  // Why the claim came out as it did, for the operator.
  const std::string& Notice() const { return notice_; }

 private:
  using Outcome = CopyConversation::Outcome;
  struct Reply {
    Outcome outcome = Outcome::Closed;  // Closed also when nobody listens
    int peerPid = 0;                    // the process that took the connection
    std::string untrusted;              // why the socket is not trusted, if so
  };
  using SteadyTime = std::chrono::steady_clock::time_point;
  bool TryLock();
  Claim BecomeFirst();
  // Sends the request and reads the answers until a final one; each sign
  // of life moves the deadline on by the answer time.
  Reply Ask(const StartRequest& request, SteadyTime& deadline);
  // The copy that took the connection and did not answer (or whose end the
  // operator chose): told to end, then killed, and this start takes the
  // lock once it is gone.
  Claim EndCopy(int peerPid);
  Claim Refuse(const std::string& path, const std::string& problem);

  RunningCopyOptions options_;
  std::unique_ptr<platform::PrivateFolder> folder_;
  int lockFd_ = -1;
  bool first_ = false;
  int endedPid_ = 0;
  std::string notice_;
  std::unique_ptr<CopyListener> listener_;
};
