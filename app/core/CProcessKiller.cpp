#include "app/core/CProcessKiller.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Where a link of /proc points; "" when it cannot be read.
std::string LinkTarget(const std::string& link) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return buffer;
}

}  // namespace

CProcessKiller::CProcessKiller(int pid) : pid_(pid) {
  if (pid <= 0) return;  // never a process group
  fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

CProcessKiller::~CProcessKiller() {
  if (fd_ >= 0) ::close(fd_);
}

bool CProcessKiller::Signal(int signal) const {
  return fd_ >= 0 && ::syscall(SYS_pidfd_send_signal, fd_, signal, nullptr, 0) == 0;
}

bool CProcessKiller::RunsProgram(const std::string& exePath) const {
  if (fd_ < 0 || exePath.empty()) return false;
  struct stat own {};
  struct stat its {};
  if (::stat(exePath.c_str(), &own) != 0) return false;
  if (::stat(("/proc/" + std::to_string(pid_) + "/exe").c_str(), &its) != 0) return false;
  if (own.st_dev != its.st_dev || own.st_ino != its.st_ino) return false;
  // Still alive after the look: the id named this process all along.
  return Signal(0);
}

std::string CProcessKiller::ProgramPath() const {
  const std::string path = LinkTarget("/proc/" + std::to_string(pid_) + "/exe");
  return Signal(0) ? path : std::string();
}

bool CProcessKiller::IsStopped() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "pid (name) state ...": the name may hold anything, the state follows
  // its last parenthesis.
  const std::size_t close = line.rfind(')');
  const bool stopped = close != std::string::npos && close + 2 < line.size() &&
                       (line[close + 2] == 'T' || line[close + 2] == 't');
  // Still alive after the look: the id named this process all along.
  return stopped && Signal(0);
}

long long CProcessKiller::ProcNumber(const char* file, std::string_view label) const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, label.size(), label) != 0) continue;
    const char* digits = line.c_str() + label.size();
    while (*digits == ' ' || *digits == '\t') ++digits;
    char* end = nullptr;
    const long long value = std::strtoll(digits, &end, 10);
    return end != digits ? value : -1;
  }
  return -1;
}

bool CProcessKiller::IsTraced() const { return ProcNumber("status", "TracerPid:") > 0 && Signal(0); }

bool CProcessKiller::OutOfDescriptors() const {
  // The soft limit: a new descriptor takes the lowest free number below it.
  const long long limit = ProcNumber("limits", "Max open files");
  if (limit <= 0) return false;
  std::error_code ec;
  long long below = 0;
  // Stepped without exceptions: the process may end meanwhile.
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid_) + "/fd", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (std::strtoll(it->path().filename().c_str(), nullptr, 10) < limit) ++below;
  }
  return !ec && below >= limit && Signal(0);
}

bool CProcessKiller::Continue() const { return Signal(SIGCONT); }

bool CProcessKiller::TerminateProcessById() const { return Signal(SIGTERM); }

bool CProcessKiller::Kill() const { return Signal(SIGKILL); }

bool CProcessKiller::WaitGone(std::chrono::milliseconds within) const {
  if (fd_ < 0) return true;
  pollfd watch{fd_, POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const int n = ::poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (n > 0) return true;  // readable once the process has ended
    if (n == 0 || errno != EINTR) return false;
  }
}

std::string OwnExecutablePath() {
  std::string buffer = LinkTarget("/proc/self/exe");
  // A program file replaced while it runs (a new build) reads as
  // "<path> (deleted)": the path is still the program's.
  static const std::string kDeleted = " (deleted)";
  if (buffer.size() > kDeleted.size() && buffer.compare(buffer.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    buffer.resize(buffer.size() - kDeleted.size());
  }
  return buffer;
}
