#pragma once
// The running copy's answer to later starts, on a thread of its own: it
// accepts a start's connection, reads its request, answers that it took it
// and hands the request on, whatever the window thread is busy with (a long
// save, a wait for the spreadsheet reader). Only a copy stopped or stuck as
// a whole stays silent, and only such a copy may a later start end.
//
// It never gives up: a connection that has not brought a whole request
// within kRequestWithin (on the replaceable clock) is closed, no more than
// kMaxConnections are open at once (the oldest gives way), an accept that
// fails for want of descriptors or memory is tried again after a pause, and
// a socket that fails, or whose file is gone, is made anew. Connections of
// another user are closed unanswered.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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

  // The folder must stay open while the listener runs; onRequest runs on
  // the listener's thread.
  CopyListener(const platform::PrivateFolder& folder, std::function<void(const StartRequest&)> onRequest);
  // Stops answering; the socket file goes when it is still this one's.
  ~CopyListener();
  CopyListener(const CopyListener&) = delete;
  CopyListener& operator=(const CopyListener&) = delete;

  // Makes the socket (one left by a copy that is gone is replaced) and
  // starts answering; false, with the reason, when it cannot be made.
  bool Start(std::string& problem);

 private:
  struct Connection {
    int fd = -1;
    std::int64_t openedMicros = 0;
    std::string bytes;
  };

  bool Listen(bool replaceStale, std::string& problem);
  void CloseListening();
  void Run();
  void AcceptPending();
  // False when the connection is done with (answered, refused or gone).
  bool Read(Connection& connection);
  void CloseExpired();
  // The socket file is gone, or the socket failed: listen again.
  void Recover(bool socketFailed);

  const platform::PrivateFolder& folder_;
  std::function<void(const StartRequest&)> onRequest_;
  int listenFd_ = -1;
  dev_t socketDev_ = 0;
  ino_t socketIno_ = 0;
  int wakeFd_ = -1;
  std::atomic<bool> stop_{false};
  std::vector<Connection> connections_;
  bool toldCannotListen_ = false;
  std::thread thread_;
};
