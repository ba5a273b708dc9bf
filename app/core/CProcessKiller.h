#pragma once
// Ends a copy of this program that holds the running copy's lock but does
// not answer (app/single/RunningCopy.h). It works through a handle of the
// kernel's on the process (a pidfd), opened before anything about the
// process is looked at: what is then read under its id is confirmed to be
// about that same process, and a signal sent through the handle reaches it
// or nothing, never another process that took its id since.
#include <chrono>
#include <string>
#include <string_view>

class CProcessKiller {
 public:
  // The handle of the process with this id (as this process sees ids).
  explicit CProcessKiller(int pid);
  ~CProcessKiller();
  CProcessKiller(const CProcessKiller&) = delete;
  CProcessKiller& operator=(const CProcessKiller&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Whether the process runs the program file at exePath: that very file
  // (device and inode), not one of the same name.
  bool RunsProgram(const std::string& exePath) const;
  // The program file it runs, as the kernel names it ("" when unknown).
  std::string ProgramPath() const;
  // Whether it is stopped as a whole (SIGSTOP, a debugger's stop).
  bool IsStopped() const;
  // Whether a debugger (any tracer) holds it: such a process is stopped or
  // watched on purpose.
  bool IsTraced() const;
  // Whether it cannot open one more file: every descriptor below its limit
  // is taken (it can accept no connection, so it cannot answer).
  bool OutOfDescriptors() const;
  // Lets a stopped process go on (SIGCONT).
  bool Continue() const;
  // Asks it to end (SIGTERM); false when it is gone.
  bool TerminateProcessById() const;
  // Ends it outright (SIGKILL), when it does not end when asked.
  bool Kill() const;
  // True once it has ended; waits for that at most `within`.
  bool WaitGone(std::chrono::milliseconds within) const;

 private:
  bool Signal(int signal) const;
  // The number on the line of /proc/<pid>/<file> that starts with `label`;
  // -1 when there is none.
  long long ProcNumber(const char* file, std::string_view label) const;

  int pid_ = 0;
  int fd_ = -1;
};

// The file of the calling process's executable, read from its link.
std::string OwnExecutablePath();
