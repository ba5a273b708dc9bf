#pragma once
// A child program that stops itself (SIGSTOP) where a test wants it held:
// the test lets it go on once the kernel reports it stopped. The children are
// this process's, found in /proc by the program's name as the kernel keeps
// it (its first 15 letters).
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Continues every child running the program that has stopped; false when
// none had stopped yet.
inline bool ContinueStoppedChild(const std::string& program) {
  const std::string name = program.substr(0, 15);
  bool continued = false;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name)
      continue;
    if (std::atoi(stat.c_str() + close + 4) != ::getpid()) continue;  // ") S <parent>"
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid)
      continued = ::kill(pid, SIGCONT) == 0 || continued;
  }
  ::closedir(proc);
  return continued;
}
