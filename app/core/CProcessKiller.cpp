#include "app/core/CProcessKiller.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// readlink of /proc/<pid>/exe. A program file replaced while it runs (a new
// build) reads as "<path> (deleted)"; that is still the same program.
std::string ReadExeLink(const std::string& link) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  static const std::string kDeleted = " (deleted)";
  if (buffer.size() > kDeleted.size() && buffer.compare(buffer.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    buffer.resize(buffer.size() - kDeleted.size());
  }
  return buffer;
}

}  // namespace

std::string ProcProcessTable::ExecutablePath(int pid) {
  return ReadExeLink("/proc/" + std::to_string(pid) + "/exe");
}

bool ProcProcessTable::Terminate(int pid) {
  if (pid <= 0) return false;  // never a process group
  return ::kill(pid, SIGTERM) == 0;
}

bool ProcProcessTable::Kill(int pid) {
  if (pid <= 0) return false;
  return ::kill(pid, SIGKILL) == 0;
}

std::string OwnExecutablePath() { return ReadExeLink("/proc/self/exe"); }

int OwnProcessId() { return static_cast<int>(::getpid()); }

std::string CProcessKiller::GetProcessPath(int pid) { return table_.ExecutablePath(pid); }

bool CProcessKiller::TerminateProcessById(int pid) { return table_.Terminate(pid); }
