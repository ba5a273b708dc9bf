#pragma once
// One copy of the program per user, the first step of its start-up. A start
// that finds a copy running asks it first: the copy that answers takes the
// start's project and this start ends. Copies answer on a thread of their
// own (app/single/CopyListener.h), so a copy busy with work answers all the
// same; only a copy that does not answer at all in time (stopped, stuck as
// a whole) is hung, and is ended, and this start takes its place.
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
#include <functional>
#include <memory>
#include <string>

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
  // answers (not the one that claimed), before the start is told it is
  // taken.
  std::function<void(const StartRequest&)> onRequest;
};

class RunningCopy {
 public:
  enum class Claim {
    First,       // this is the running copy now
    HandedOver,  // a running copy answered and took the request
    Blocked,     // refused: see Notice()
  };

  explicit RunningCopy(RunningCopyOptions options);
  // Stops answering and lets go of the lock.
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Becomes the running copy, or hands the request to the one that runs.
  // Blocks for about twice the answer time at most (a hung copy and its
  // end), and a little longer for a hung copy killed to be gone.
  Claim ClaimFor(const StartRequest& request);
  bool IsFirst() const { return first_; }
  // The running copy is going: a later start waits for it to be gone and
  // runs in its place.
  void StopAnswering();

  std::string LockPath() const;
  std::string SocketPath() const;
  // The hung copy this start ended, else 0.
  int EndedPid() const { return endedPid_; }
  // Why the claim came out as it did, for the operator.
  const std::string& Notice() const { return notice_; }

 private:
  enum class Answer { Taken, Refused, NotListening, NoAnswer, Untrusted };
  struct Reply {
    Answer answer = Answer::NotListening;
    int peerPid = 0;      // the process that took the connection
    std::string problem;  // Untrusted: why
  };
  using SteadyTime = std::chrono::steady_clock::time_point;
  bool TryLock();
  Claim BecomeFirst();
  Reply Ask(const StartRequest& request, SteadyTime deadline);
  // The copy that took the connection and did not answer: told to end, then
  // killed, and this start takes the lock once it is gone.
  Claim EndHungCopy(int peerPid);
  Claim Refuse(const std::string& path, const std::string& problem);

  RunningCopyOptions options_;
  std::unique_ptr<platform::PrivateFolder> folder_;
  int lockFd_ = -1;
  bool first_ = false;
  int endedPid_ = 0;
  std::string notice_;
  std::unique_ptr<CopyListener> listener_;
};
