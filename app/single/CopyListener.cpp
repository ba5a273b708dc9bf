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

std::int64_t NowMicros() { return platform::CurrentClock().NowMicros(); }

}  // namespace

CopyListener::CopyListener(const platform::PrivateFolder& folder, std::function<void(const StartRequest&)> onRequest)
    : folder_(folder), onRequest_(std::move(onRequest)) {}

CopyListener::~CopyListener() {
  if (thread_.joinable()) {
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
  }
  for (const Connection& c : connections_) ::close(c.fd);
  CloseListening();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool CopyListener::Start(std::string& problem) {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    problem = std::string("it cannot be watched (") + std::strerror(errno) + ")";
    return false;
  }
  if (!Listen(true, problem)) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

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

void CopyListener::Run() {
  auto nextFileCheck = std::chrono::steady_clock::now();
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

    std::vector<Connection> open;
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      Connection& c = connections_[i];
      if (fds[first + i].revents == 0 || Read(c)) {
        open.push_back(std::move(c));
      } else {
        ::close(c.fd);
      }
    }
    connections_ = std::move(open);
    CloseExpired();
    if (listening && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      Recover(true);
    } else if (listening && (fds[1].revents & POLLIN) != 0) {
      AcceptPending();
    }
    if (std::chrono::steady_clock::now() >= nextFileCheck) {
      nextFileCheck = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileCheckMs);
      Recover(false);
    }
  }
}

void CopyListener::AcceptPending() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // For now no descriptor or memory: the starts wait in the queue.
        platform::CurrentClock().SleepMicros(kAcceptPauseMicros);
        return;
      }
      Recover(true);
      return;
    }
    const std::optional<PeerIdentity> peer = PeerOf(fd);
    if (!peer || peer->uid != ::geteuid()) {
      ::close(fd);  // not this user's start: no answer, nothing handed on
      continue;
    }
    if (connections_.size() >= kMaxConnections) {
      ::close(connections_.front().fd);
      connections_.erase(connections_.begin());
    }
    connections_.push_back(Connection{fd, NowMicros(), {}});
  }
}

bool CopyListener::Read(Connection& connection) {
  char buffer[4096];
  const ssize_t n = ::read(connection.fd, buffer, sizeof buffer);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) return false;  // the start went away
  connection.bytes.append(buffer, static_cast<std::size_t>(n));
  if (connection.bytes.size() > kMaxRequestBytes) return false;
  StartRequest request;
  switch (DecodeStartRequest(connection.bytes, request)) {
    case RequestBytes::Incomplete: return true;
    case RequestBytes::Bad: return false;
    case RequestBytes::Whole: break;
  }
  // Handed on first: a start told it was taken has its request queued.
  if (onRequest_) onRequest_(request);
  [[maybe_unused]] const ssize_t sent = ::send(connection.fd, kTakenAnswer, kTakenLength, MSG_NOSIGNAL | MSG_DONTWAIT);
  return false;
}

void CopyListener::CloseExpired() {
  const std::int64_t now = NowMicros();
  const std::int64_t within = std::chrono::duration_cast<std::chrono::microseconds>(kRequestWithin).count();
  std::erase_if(connections_, [&](const Connection& c) {
    if (now - c.openedMicros < within) return false;
    ::close(c.fd);
    return true;
  });
}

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
  if (Listen(false, problem) || toldCannotListen_) return;
  toldCannotListen_ = true;
  std::fprintf(stderr, "vendrik: cannot listen on %s/%s again: %s; trying on\n", folder_.Path().c_str(),
               kCopySocketName, problem.c_str());
}
