#pragma once
// Ends a copy of this program that holds the running copy's lock but does
// not answer (app/single/RunningCopy.h): the executable of a process by its
// id, and its end.
#include <string>

struct ProcessEntry {
  int pid = 0;
  std::string exePath;  // empty when it cannot be read
};

// The process table the killer works on: /proc on Linux, a fake in tests.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // Path of one process's executable; empty when it cannot be read.
  virtual std::string ExecutablePath(int pid) = 0;
  virtual bool Terminate(int pid) = 0;
  // Ends a process that did not end when told to (a stopped one does not
  // take the request); by default the same request again.
  virtual bool Kill(int pid) { return Terminate(pid); }
};

class ProcProcessTable : public ProcessTable {
 public:
  std::string ExecutablePath(int pid) override;
  bool Terminate(int pid) override;  // SIGTERM
  bool Kill(int pid) override;       // SIGKILL
};

// The executable of the calling process, and its id.
std::string OwnExecutablePath();
int OwnProcessId();

class CProcessKiller {
 public:
  explicit CProcessKiller(ProcessTable& table) : table_(table) {}
  std::string GetProcessPath(int pid);
  bool TerminateProcessById(int pid);

 private:
  ProcessTable& table_;
};
