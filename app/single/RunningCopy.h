#pragma once
// One copy of the program per user, the first step of its start-up. A start
// that finds a copy running asks it first: the copy that answers takes the
// start's project and this start ends. Only a copy that does not answer in
// time (hung) is ended, and this start takes its place.
//
// The running copy holds an exclusive lock on "vendrik.lock" in the user's
// runtime folder (its process id inside) and answers on the local socket
// "vendrik.sock" beside it. The lock goes with the process however it ends,
// so a socket file left by a killed copy is recognised as stale and removed,
// and of two starts at the same moment exactly one gets the lock.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class ProcessTable;
class QLocalServer;
class QLocalSocket;

struct StartRequest {
  std::string path;  // the project named to the start (absolute); empty: none
};

struct RunningCopyOptions {
  std::string folder;  // the user's runtime folder
  // How long a copy that runs has to answer before it counts as hung (a
  // window that has handled no input for 5 s counts as not responding on the
  // desktops the program came from, too); once it was told to end, the same
  // again for it to be gone.
  std::chrono::milliseconds answerWithin{5000};
  ProcessTable* processes = nullptr;  // where a hung copy is ended; null: none is
  int ownPid = 0;                     // this process (written into the lock)
  std::string ownExePath;             // the program's file: a hung copy must be of this name
};

class RunningCopy {
 public:
  enum class Claim {
    First,       // this is the running copy now
    HandedOver,  // a running copy answered and took the request
    Blocked,     // a copy runs that neither took the request nor could be ended
  };

  explicit RunningCopy(RunningCopyOptions options);
  // Stops answering and lets go of the lock.
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Becomes the running copy, or hands the request to the one that runs.
  // Blocks for at most twice the answer time (a hung copy and its end).
  Claim ClaimFor(const StartRequest& request);
  bool IsFirst() const { return first_; }
  // The running copy: requests of later starts, handed over on the event
  // loop of the thread that claimed. Each is answered as it arrives; what the
  // handler does with it may wait.
  void SetRequestHandler(std::function<void(const StartRequest&)> handler);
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
  enum class Answer { Taken, Refused, NotListening, NoAnswer };
  using SteadyTime = std::chrono::steady_clock::time_point;
  bool TryLock();
  void BecomeFirst();
  Answer Ask(const StartRequest& request, SteadyTime deadline);
  // The copy holding the lock did not answer in time: told to end, then
  // killed, and this start takes the lock once it is gone.
  Claim EndHungCopy();
  int HolderPid() const;
  bool IsThisProgram(const std::string& exePath) const;
  void Serve(QLocalSocket* socket);

  RunningCopyOptions options_;
  int lockFd_ = -1;
  bool first_ = false;
  int endedPid_ = 0;
  std::string notice_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void(const StartRequest&)> handler_;
};
