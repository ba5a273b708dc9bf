#pragma once
// The running copy's answer to later starts, on a thread of its own: it
// accepts a start's connection, reads its request, hands the request on and
// keeps the start waiting until the window is done with it, whatever the
// window thread is busy with (a long save, a wait for the spreadsheet
// reader). Meanwhile it tells the start about once a second that the copy
// lives, and, once the window thread has handled no events for kBusyAfter
// (its heartbeat stopped), for how long. A start still waiting when the copy
// goes is told so, and so is every start that comes after: it runs in the
// copy's place. Only a copy stopped or stuck as a whole stays silent.
//
// It never gives up: a connection that has not brought a whole request
// within kRequestWithin (on the replaceable clock) is closed, no more than
// kMaxConnections such are open at once (the oldest is told the copy is
// full), an accept that fails for want of descriptors answers "full"
// through a descriptor kept in reserve, one that fails for want of memory
// is tried again after a pause, and a socket that fails, or whose file is
// gone, is made anew. Connections of another user are closed unanswered.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "app/single/CopySocket.h"

namespace platform {
class PrivateFolder;
}

class CopyListener {
 public:
  static constexpr std::chrono::seconds kRequestWithin{2};
  static constexpr std::size_t kMaxConnections = 8;
  // Starts kept waiting at once; one more is told the copy is full.
  static constexpr std::size_t kMaxWaiting = 64;
  static constexpr std::chrono::seconds kBusyAfter{10};

  // The folder must stay open while the listener runs; onRequest runs on
  // the listener's thread, and Done takes its ticket.
  CopyListener(const platform::PrivateFolder& folder, StartHandler onRequest);
  // Stops answering (a start still waiting is told the copy is going); the
  // socket file goes when it is still this one's.
  ~CopyListener();
  CopyListener(const CopyListener&) = delete;
  CopyListener& operator=(const CopyListener&) = delete;

  // Makes the socket (one left by a copy that is gone is replaced) and
  // starts answering; false, with the reason, when it cannot be made.
  bool Start(std::string& problem);

  // From any thread. The window is done with the request: its start is told
  // it was taken.
  void Done(std::uint64_t ticket);
  // The copy is going: every start waiting, or still to come, is told so.
  void Quit();
  // The window thread handled events just now.
  void Beat();
  // Starts kept waiting for the window.
  std::size_t Waiting() const { return waiting_.load(); }

 private:
  struct Connection {
    int fd = -1;
    std::int64_t openedMicros = 0;
    std::string bytes;
    std::uint64_t ticket = 0;  // 0: no whole request yet
  };

  bool Listen(bool replaceStale, std::string& problem);
  void CloseListening();
  void Run();
  void AcceptPending();
  // Out of descriptors: the reserved one takes the next start, to tell it
  // the copy is full. False when there was none to take.
  bool AnswerFullFromReserve();
  // False when the connection is done with (answered, refused or gone).
  bool Read(Connection& connection);
  // Final answers to the starts whose requests are done, or, once the copy
  // is going, to all; then the others hear that the copy lives.
  void AnswerWaiting(bool tellStatus);
  std::string StatusLine() const;
  void CloseExpired();
  // The socket file is gone, or the socket failed: listen again.
  void Recover(bool socketFailed);
  void Wake();

  const platform::PrivateFolder& folder_;
  StartHandler onRequest_;
  int listenFd_ = -1;
  dev_t socketDev_ = 0;
  ino_t socketIno_ = 0;
  int wakeFd_ = -1;
  int reserveFd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> quitting_{false};
  std::atomic<std::int64_t> lastBeatMicros_{0};
  std::atomic<std::size_t> waiting_{0};
  std::mutex doneMutex_;
  std::vector<std::uint64_t> done_;  // guarded by doneMutex_
  std::uint64_t nextTicket_ = 1;
  std::vector<Connection> connections_;
  bool toldCannotListen_ = false;
  std::thread thread_;
};
