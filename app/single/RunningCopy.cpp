#include "app/single/RunningCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/core/CProcessKiller.h"

namespace {

// The request: this text, then the project's path (QDataStream strings). The
// answer: the two bytes "OK".
constexpr char kRequestTag[] = "Vendrik start 1";
constexpr char kTakenAnswer[] = "OK";
constexpr qint64 kMaxRequestBytes = 1 << 20;
// Between two looks at a copy that is starting up (no socket yet) or going.
constexpr std::chrono::milliseconds kRetryPause{10};

int MillisLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

}  // namespace

RunningCopy::RunningCopy(RunningCopyOptions options) : options_(std::move(options)) {
  if (options_.ownPid == 0) options_.ownPid = OwnProcessId();
  if (options_.ownExePath.empty()) options_.ownExePath = OwnExecutablePath();
}

RunningCopy::~RunningCopy() {
  // The socket goes first: a start that finds the lock still held waits for
  // it rather than asking a copy that no longer listens.
  StopAnswering();
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string RunningCopy::LockPath() const { return options_.folder + "/vendrik.lock"; }

std::string RunningCopy::SocketPath() const { return options_.folder + "/vendrik.sock"; }

bool RunningCopy::TryLock() { return lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

RunningCopy::Claim RunningCopy::ClaimFor(const StartRequest& request) {
  if (first_) return Claim::First;
  // The lock file stays for good: removing it would let a start that still
  // holds it open lock a file nobody else sees.
  lockFd_ = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    // Without a usable runtime folder no copy can be found, and none is ended.
    std::fprintf(stderr, "vendrik: cannot open %s: the program runs without looking for a running copy\n",
                 LockPath().c_str());
    first_ = true;
    return Claim::First;
  }
  const auto deadline = std::chrono::steady_clock::now() + options_.answerWithin;
  for (;;) {
    if (TryLock()) {
      BecomeFirst();
      return Claim::First;
    }
    // A copy holds the lock: it runs (a lock goes with its process).
    const Answer answer = Ask(request, deadline);
    if (answer == Answer::Taken) return Claim::HandedOver;
    if (answer == Answer::Refused) {
      notice_ = "Vendrik is running already.";
      return Claim::Blocked;
    }
    // Its socket takes the request but nobody answers: hung.
    if (answer == Answer::NoAnswer) return EndHungCopy();
    if (MillisLeft(deadline) == 0) {
      // Holding the lock and not listening all along: a copy whose socket
      // failed, or one on its way out that may still be writing. It works,
      // or will be gone: never ended.
      notice_ = "Vendrik is running already but does not answer.";
      return Claim::Blocked;
    }
    // Not listening: the copy is starting up, or going. Look again.
    std::this_thread::sleep_for(kRetryPause);
  }
}

RunningCopy::Claim RunningCopy::EndHungCopy() {
  // The copy named in the lock is ended, when it is one of this program and
  // not this start.
  const int pid = HolderPid();
  if (options_.processes == nullptr || pid <= 0 || pid == options_.ownPid) {
    notice_ = "Vendrik is running already but does not answer.";
    return Claim::Blocked;
  }
  CProcessKiller killer(*options_.processes);
  if (!IsThisProgram(killer.GetProcessPath(pid))) {
    notice_ = "Vendrik is running already but does not answer.";
    return Claim::Blocked;
  }
  if (killer.TerminateProcessById(pid)) endedPid_ = pid;
  // Told to end, the copy has half the answer time to be gone; one that is
  // still there (a stopped one does not take the request) is killed
  // outright, and gets the other half.
  const auto half = options_.answerWithin / 2;
  const auto told = std::chrono::steady_clock::now();
  bool killed = false;
  for (;;) {
    if (TryLock()) {
      BecomeFirst();
      return Claim::First;
    }
    const auto waited = std::chrono::steady_clock::now() - told;
    if (!killed && waited >= half) {
      killed = true;
      // Only the copy told to end, should another have taken the lock since.
      if (HolderPid() == pid && IsThisProgram(killer.GetProcessPath(pid)) && options_.processes->Kill(pid))
        endedPid_ = pid;
      continue;  // its lock is looked at once more, however late the kill came
    }
    if (waited >= options_.answerWithin) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  notice_ = "Vendrik is running already but does not answer, and it could not be ended.";
  return Claim::Blocked;
}

void RunningCopy::BecomeFirst() {
  first_ = true;
  const std::string pid = std::to_string(options_.ownPid) + "\n";
  if (::ftruncate(lockFd_, 0) != 0 || ::pwrite(lockFd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    std::fprintf(stderr, "vendrik: cannot write %s\n", LockPath().c_str());
  }
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Holding the lock, any socket file there is stale: its copy is gone.
  const QString path = QString::fromStdString(SocketPath());
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) {
    std::fprintf(stderr, "vendrik: cannot listen on %s: %s\n", SocketPath().c_str(),
                 server_->errorString().toLocal8Bit().constData());
    return;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) Serve(socket);
  });
}

void RunningCopy::Serve(QLocalSocket* socket) {
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto read = [this, socket] {
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    QString tag, path;
    in >> tag >> path;
    if (!in.commitTransaction()) {
      if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
      return;
    }
    if (tag != QLatin1String(kRequestTag)) {
      socket->abort();
      return;
    }
    socket->write(kTakenAnswer, 2);
    socket->flush();
    socket->disconnectFromServer();
    if (handler_) handler_(StartRequest{path.toStdString()});
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
  if (socket->bytesAvailable() > 0) read();
}

void RunningCopy::SetRequestHandler(std::function<void(const StartRequest&)> handler) { handler_ = std::move(handler); }

void RunningCopy::StopAnswering() {
  if (!server_) return;
  server_->close();  // removes the socket file
  server_.reset();
}

RunningCopy::Answer RunningCopy::Ask(const StartRequest& request, SteadyTime deadline) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(SocketPath()));
  if (!socket.waitForConnected(MillisLeft(deadline))) {
    const QLocalSocket::LocalSocketError error = socket.error();
    const bool absent = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
    return absent ? Answer::NotListening : Answer::NoAnswer;
  }
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QString::fromLatin1(kRequestTag) << QString::fromStdString(request.path);
  }
  socket.write(bytes);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(MillisLeft(deadline))) {
      return socket.state() == QLocalSocket::ConnectedState ? Answer::NoAnswer : Answer::NotListening;
    }
  }
  QByteArray answer;
  while (answer.size() < 2) {
    if (socket.bytesAvailable() > 0) {
      answer += socket.readAll();
      continue;
    }
    if (socket.state() != QLocalSocket::ConnectedState) break;
    if (!socket.waitForReadyRead(MillisLeft(deadline))) {
      answer += socket.readAll();
      if (answer.size() < 2 && socket.state() == QLocalSocket::ConnectedState) return Answer::NoAnswer;
      break;
    }
  }
  if (answer.size() >= 2) return answer.startsWith(kTakenAnswer) ? Answer::Taken : Answer::Refused;
  // Closed on this start without a word: the copy stopped answering (it is
  // going); a word cut short is an answer all the same.
  return answer.isEmpty() ? Answer::NotListening : Answer::Refused;
}

int RunningCopy::HolderPid() const {
  char text[32] = {};
  const ssize_t n = ::pread(lockFd_, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  return std::atoi(text);
}

bool RunningCopy::IsThisProgram(const std::string& exePath) const {
  // Another build of the program (an install beside a build folder) is the
  // program too: its copies share the lock. A process of another name under
  // that id is not ended.
  if (exePath.empty() || options_.ownExePath.empty()) return false;
  return std::filesystem::path(exePath).filename() == std::filesystem::path(options_.ownExePath).filename();
}
