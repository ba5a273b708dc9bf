/*
 * Serves later starts of the program over a Unix socket in a private folder. Start opens a wake
 * eventfd and the socket, then a thread (Run) polls the eventfd, the socket and each connection;
 * it reads each request and hands it, with a ticket, to the handler. A kept request leaves its
 * start waiting and hearing a status line (wait, or busy with the seconds since the last Beat)
 * each second until Done(ticket) answers it Taken or Quit answers it Going. Done, Quit and Beat
 * reach the thread through a mutex-guarded list, atomics and the eventfd; the destructor joins the
 * thread before it answers and closes what is left.
 */
#include "app/single/CopyListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/PrivateFolder.h"

namespace {

// While a connection is open its age is looked at this often, so that one
// the replaceable clock has aged is closed soon after.
constexpr int kConnectionTickMs = 50;
// How often the socket file is looked for when nothing else happens.
constexpr int kFileCheckMs = 1000;
// After an accept or a wait that failed for want of descriptors or memory.
constexpr double kAcceptPauseMicros = 100000;
constexpr int kBacklog = 16;
// How often a start kept waiting hears that the copy lives.
constexpr std::chrono::seconds kStatusEvery{1};

// Ages and beats run on the replaceable platform clock; the poll schedule in Run runs on
// steady_clock.
std::int64_t NowMicros() { return platform::CurrentClock().NowMicros(); }

// Non-blocking and without SIGPIPE: a start that is gone, or whose buffer is full, misses the
// line, and the send's result is dropped.
void SendLine(int fd, const std::string& line) {
  const std::string bytes = line + "\n";
  [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A spare descriptor kept so that, when the process runs out of them, one can be freed to accept a
// start and answer it Full.
int OpenReserve() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// A nonzero ticket marks a start waiting on a handed-over request; ticket 0 is one whose request
// is still being read.
template <class Connections>
std::size_t CountWaiting(const Connections& connections) {
  return static_cast<std::size_t>(
      std::count_if(connections.begin(), connections.end(), [](const auto& c) { return c.ticket != 0; }));
}

}  // namespace

// The beat starts at construction, so a start arriving at once hears wait, not busy.
CopyListener::CopyListener(const platform::PrivateFolder& folder, StartHandler onRequest)
    : folder_(folder), onRequest_(std::move(onRequest)), lastBeatMicros_(NowMicros()) {}

// The thread is joined first, so connections_ is touched only here afterwards; with quitting_ set,
// waiting starts whose ticket was done hear Taken and the rest Going.
CopyListener::~CopyListener() {
  if (thread_.joinable()) {
    stop_ = true;
    Wake();
    thread_.join();
  }
  quitting_ = true;
  AnswerWaiting(false);
  for (const Connection& c : connections_) ::close(c.fd);
  CloseListening();
  if (wakeFd_ >= 0) ::close(wakeFd_);
  if (reserveFd_ >= 0) ::close(reserveFd_);
}

// The eventfd counter going up makes it readable, which ends Run's poll; a failed write is
// dropped, as a counter already above zero wakes the thread all the same.
void CopyListener::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// May be called from another thread: the ticket is queued under the mutex, and the listener thread
// answers it in its next AnswerWaiting.
void CopyListener::Done(std::uint64_t ticket) {
  {
    std::lock_guard lock(doneMutex_);
    done_.push_back(ticket);
  }
  Wake();
}

// From here on, a complete new request hears Going, and each start still waiting hears it on the
// next pass.
void CopyListener::Quit() {
  quitting_ = true;
  Wake();
}

// The window thread's sign of life; StatusLine calls the copy busy once the last beat is older
// than kBusyAfter.
void CopyListener::Beat() { lastBeatMicros_ = NowMicros(); }

// The eventfd comes first because Listen's failure paths and Run rely on it; a reserve that cannot
// be opened is not fatal, as AcceptPending opens it again.
bool CopyListener::Start(std::string& problem) {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    problem = std::string("it cannot be watched (") + std::strerror(errno) + ")";
    return false;
  }
  if (!Listen(true, problem)) return false;
  reserveFd_ = OpenReserve();
  thread_ = std::thread([this] { Run(); });
  return true;
}

// replaceStale is true only at start, where an own socket left there is a gone copy's; on recovery
// an existing file is left to whoever made it.
bool CopyListener::Listen(bool replaceStale, std::string& problem) {
  bool absent = false;
  problem = folder_.CheckOwnSocket(kCopySocketName, absent);
  if (!problem.empty()) return false;  // a link, a folder, another user's: left alone
  // The caller holds the lock: a socket of the user's there is a gone copy's.
  if (!absent) {
    if (!replaceStale) {
      problem = "another socket took its place";
      return false;
    }
    ::unlinkat(folder_.Fd(), kCopySocketName, 0);
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    problem = std::string("no socket can be made (") + std::strerror(errno) + ")";
    return false;
  }
  const sockaddr_un address = CopySocketAddress(folder_.Fd());
  struct stat st {};
  // The socket is bound, narrowed to its owner (0600), listened on, and its device and inode kept,
  // so that later checks tell this file from one put there afterwards.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::fchmodat(folder_.Fd(), kCopySocketName, 0600, 0) != 0 || ::listen(fd, kBacklog) != 0 ||
      ::fstatat(folder_.Fd(), kCopySocketName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    problem = std::string("it cannot be listened on (") + std::strerror(errno) + ")";
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  socketDev_ = st.st_dev;
  socketIno_ = st.st_ino;
  // A later failure to listen again is reported once more.
  toldCannotListen_ = false;
  return true;
}

void CopyListener::CloseListening() {
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  listenFd_ = -1;
  // The file goes only while it is still this socket's.
  struct stat st {};
  if (::fstatat(folder_.Fd(), kCopySocketName, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == socketDev_ &&
      st.st_ino == socketIno_) {
    ::unlinkat(folder_.Fd(), kCopySocketName, 0);
  }
}

// Polls with a 50 ms timeout while connections are open, so expiry and status come on time, and 1
// s otherwise.
void CopyListener::Run() {
  auto nextFileCheck = std::chrono::steady_clock::now();
  auto nextStatus = nextFileCheck + kStatusEvery;
  while (!stop_.load()) {
    std::vector<pollfd> fds;
    fds.push_back({wakeFd_, POLLIN, 0});
    const bool listening = listenFd_ >= 0;
    if (listening) fds.push_back({listenFd_, POLLIN, 0});
    const std::size_t first = fds.size();
    for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
    const int timeout = connections_.empty() ? kFileCheckMs : kConnectionTickMs;
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      // Out of memory for the moment: look again after a pause, never give up.
      if (errno != EINTR) platform::CurrentClock().SleepMicros(kAcceptPauseMicros);
      continue;
    }
    if (stop_.load()) break;
    // Reading drains the counter; left unread, the eventfd stays readable and each poll returns at
    // once.
    if ((fds[0].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }

    std::vector<Connection> open;
    // Entry first + i in fds belongs to connections_[i]; connections without an event are kept
    // untouched, the others are read and closed when Read says so.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      Connection& c = connections_[i];
      if (fds[first + i].revents == 0 || Read(c)) {
        open.push_back(std::move(c));
      } else {
        ::close(c.fd);
      }
    }
    connections_ = std::move(open);
    // Status goes out at most once per kStatusEvery: a pass at 1.02 s after the last status sends
    // it and sets the next for 2.02 s.
    const bool tellStatus = std::chrono::steady_clock::now() >= nextStatus;
    if (tellStatus) nextStatus = std::chrono::steady_clock::now() + kStatusEvery;
    AnswerWaiting(tellStatus);
    CloseExpired();
    // An error on the listening socket replaces it; otherwise pending starts are accepted.
    if (listening && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      Recover(true);
    } else if (listening && (fds[1].revents & POLLIN) != 0) {
      AcceptPending();
    }
    // The socket file is looked for every second even while traffic keeps poll from timing out.
    if (std::chrono::steady_clock::now() >= nextFileCheck) {
      nextFileCheck = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileCheckMs);
      Recover(false);
    }
  }
}

// Accepts until the queue is empty (EAGAIN).
void CopyListener::AcceptPending() {
  // The reserve may have been spent in an earlier round.
  if (reserveFd_ < 0) reserveFd_ = OpenReserve();
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      // Out of descriptors: one start is taken off the queue with the reserve and told Full, then
      // accepting goes on.
      if ((errno == EMFILE || errno == ENFILE) && AnswerFullFromReserve()) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // For now no descriptor or memory: the starts wait in the queue.
        platform::CurrentClock().SleepMicros(kAcceptPauseMicros);
        return;
      }
      // Any other error counts as a failed socket.
      Recover(true);
      return;
    }
    const std::optional<PeerIdentity> peer = PeerOf(fd);
    // Starts are served only when the peer's user is this process's effective user.
    if (!peer || peer->uid != ::geteuid()) {
      ::close(fd);  // not this user's start: no answer, nothing handed on
      continue;
    }
    // Only starts still sending a request count toward kMaxConnections; at the cap the one
    // accepted earliest (connections are appended in order) is told Full and dropped to make room.
    if (connections_.size() - CountWaiting(connections_) >= kMaxConnections) {
      const auto oldest = std::find_if(connections_.begin(), connections_.end(),
                                       [](const Connection& c) { return c.ticket == 0; });
      SendLine(oldest->fd, kFullAnswer);  // flooded: busy, not dead
      ::close(oldest->fd);
      connections_.erase(oldest);
    }
    // openedMicros is the age CloseExpired measures against kRequestWithin.
    connections_.push_back(Connection{fd, NowMicros(), {}, 0});
  }
}

// Closes the reserve to free a descriptor, accepts one start, answers Full only to this user,
// closes it and reopens the reserve; true when a start left the queue, so AcceptPending tries
// again.
bool CopyListener::AnswerFullFromReserve() {
  if (reserveFd_ < 0) return false;
  ::close(reserveFd_);
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) {
    const std::optional<PeerIdentity> peer = PeerOf(fd);
    if (peer && peer->uid == ::geteuid()) SendLine(fd, kFullAnswer);
    ::close(fd);
  }
  reserveFd_ = OpenReserve();
  return fd >= 0;
}

// Returns whether the connection stays open; a would-block or interrupted read keeps it.
bool CopyListener::Read(Connection& connection) {
  char buffer[4096];
  const ssize_t n = ::read(connection.fd, buffer, sizeof buffer);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) return false;  // the start went away
  // Bytes from a start that already waits are dropped.
  if (connection.ticket != 0) return true;  // a waiting start says nothing more
  connection.bytes.append(buffer, static_cast<std::size_t>(n));
  if (connection.bytes.size() > kMaxRequestBytes) return false;
  StartRequest request;
  switch (DecodeStartRequest(connection.bytes, request)) {
    case RequestBytes::Incomplete: return true;
    case RequestBytes::Bad: return false;
    case RequestBytes::Whole: break;
  }
  // Checked only once the request is whole, so a start hears Going instead of being cut off
  // mid-request.
  if (quitting_.load()) {
    SendLine(connection.fd, kGoingAnswer);
    return false;
  }
  if (waiting_.load() >= kMaxWaiting) {
    SendLine(connection.fd, kFullAnswer);
    return false;
  }
  // The ticket is drawn before the handler runs, so the handler can keep it for Done.
  const std::uint64_t ticket = nextTicket_++;
  // Without a handler, or when it returns false, the request counts as done at once: Taken, and
  // closed.
  if (!onRequest_ || !onRequest_(request, ticket)) {
    SendLine(connection.fd, kTakenAnswer);
    return false;
  }
  // Told at once that it waits: a start that hears nothing takes the copy
  // for hung.
  connection.ticket = ticket;
  ++waiting_;
  SendLine(connection.fd, StatusLine());
  return true;
}

// Whole seconds, rounded down: 7.4 s without a beat, past kBusyAfter, gives kBusyAnswer followed
// by " 7".
std::string CopyListener::StatusLine() const {
  const std::int64_t silent = NowMicros() - lastBeatMicros_.load();
  const std::int64_t busyAfter = std::chrono::duration_cast<std::chrono::microseconds>(kBusyAfter).count();
  return silent < busyAfter ? std::string(kWaitAnswer) : std::string(kBusyAnswer) + " " + std::to_string(silent / 1000000);
}

// The done list is swapped out so the lock is held only briefly; a done ticket whose start already
// left matches no connection and is dropped.
void CopyListener::AnswerWaiting(bool tellStatus) {
  std::vector<std::uint64_t> done;
  {
    std::lock_guard lock(doneMutex_);
    done.swap(done_);
  }
  const bool going = quitting_.load();
  const std::string status = tellStatus ? StatusLine() : std::string();
  std::erase_if(connections_, [&](const Connection& c) {
    if (c.ticket == 0) return false;
    const bool isDone = std::find(done.begin(), done.end(), c.ticket) != done.end();
    if (!isDone && !going) {
      if (tellStatus) SendLine(c.fd, status);
      return false;
    }
    SendLine(c.fd, isDone ? kTakenAnswer : kGoingAnswer);
    ::close(c.fd);
    return true;
  });
  // waiting_ is recounted from the connections, so Read's kMaxWaiting check sees starts that left.
  waiting_ = CountWaiting(connections_);
}

// Starts that have not finished their request within kRequestWithin are closed without an answer;
// waiting starts never expire here.
void CopyListener::CloseExpired() {
  const std::int64_t now = NowMicros();
  const std::int64_t within = std::chrono::duration_cast<std::chrono::microseconds>(kRequestWithin).count();
  std::erase_if(connections_, [&](const Connection& c) {
    if (c.ticket != 0 || now - c.openedMicros < within) return false;
    ::close(c.fd);
    return true;
  });
}

// On the periodic check, nothing happens while the file is there or cannot be looked at for a
// reason other than ENOENT.
void CopyListener::Recover(bool socketFailed) {
  if (!socketFailed && listenFd_ >= 0) {
    struct stat st {};
    if (::fstatat(folder_.Fd(), kCopySocketName, &st, AT_SYMLINK_NOFOLLOW) == 0) return;  // still there
    if (errno != ENOENT) return;
  }
  // Gone, or failed: the old socket goes (its file with it, when still its
  // own) and a new one takes its place. One that took the place meanwhile
  // is not removed.
  CloseListening();
  std::string problem;
  // The message is printed once per run of failures, since a successful Listen clears
  // toldCannotListen_.
  if (Listen(false, problem) || toldCannotListen_) return;
  toldCannotListen_ = true;
  std::fprintf(stderr, "vendrik: cannot listen on %s/%s again: %s; trying on\n", folder_.Path().c_str(),
               kCopySocketName, problem.c_str());
}
