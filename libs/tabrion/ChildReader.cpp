#include "libs/tabrion/ChildReader.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "libs/tabrion/SheetMessage.h"
#include "libs/tabrion/XlsSheetReader.h"
#include "libs/tabrion/XlsxSheetReader.h"

extern char** environ;

namespace tabrion {
namespace {

// The descriptor on which the reader program writes its message.
constexpr int kMessageFd = 3;

ChildReader::Limits& CurrentLimits() {
  static ChildReader::Limits limits;
  return limits;
}

std::mutex g_hookMutex;
std::shared_ptr<const ChildReader::WaitHook> g_waitHook;

std::shared_ptr<const ChildReader::WaitHook> CurrentWaitHook() {
  std::lock_guard lock(g_hookMutex);
  return g_waitHook;
}

// The reader program: beside the running program (the build puts it beside
// the marking program), else the installed one.
std::string ReaderProgram() {
  const std::filesystem::path installed = VENDRIK_TABRION_INSTALLED_READER;
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    const std::filesystem::path beside = std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path() / installed.filename();
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return installed.string();
}

// Starts the reader program with its message descriptor on the pipe's write
// end, with no signal blocked or ignored; -1 when it cannot be started,
// with errno saying why.
// posix_spawn runs nothing of the caller's in the new process before the
// program starts: no fork handlers, no allocation, no lock.
pid_t SpawnReader(const std::vector<std::string>& arguments, int writeFd) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (const int failed = ::posix_spawn_file_actions_init(&actions); failed != 0) {
    errno = failed;
    return -1;
  }
  posix_spawnattr_t attributes;
  if (const int failed = ::posix_spawnattr_init(&attributes); failed != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    errno = failed;
    return -1;
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  pid_t pid = -1;
  const bool ready = ::posix_spawn_file_actions_adddup2(&actions, writeFd, kMessageFd) == 0 &&
                     ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                     ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
                     ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  int failed = ready ? ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) : EINVAL;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed == 0) return pid;
  errno = failed;
  return -1;
}

// Virtual memory the process has now, in bytes.
std::size_t AddressSpaceInUse() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0;
  if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
  std::fclose(f);
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitChild(const ChildReader::Limits& limits) {
  // A crash is expected here now and then: no core file for it.
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  std::size_t budget = AddressSpaceInUse() + limits.memory;
  rlimit memory{budget, budget};
  ::setrlimit(RLIMIT_AS, &memory);
  // The parent stops the child at the deadline; the alarm is a second guard.
  auto seconds = std::chrono::ceil<std::chrono::seconds>(limits.time).count() + 1;
  ::alarm(static_cast<unsigned>(seconds));
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Arguments: kind ("xls" or "xlsx"), sheet number, memory limit in bytes,
// time limit in milliseconds and the workbook's path.
std::vector<std::string> ReaderArguments(const std::string& program, const ChildReader::Request& request,
                                         const ChildReader::Limits& limits) {
  std::vector<std::string> arguments = {program,
                                        request.kind == ChildReader::WorkbookKind::xls ? "xls" : "xlsx",
                                        std::to_string(request.sheetNumber),
                                        std::to_string(limits.memory),
                                        std::to_string(limits.time.count()),
                                        request.path};
  return arguments;
}

bool ParseReaderArguments(int argc, char** argv, ChildReader::Request& request, ChildReader::Limits& limits) {
  if (argc != 6) return false;
  const std::string_view kind = argv[1];
  if (kind != "xls" && kind != "xlsx") return false;
  request.kind = kind == "xls" ? ChildReader::WorkbookKind::xls : ChildReader::WorkbookKind::xlsx;
  long long milliseconds = 0;
  if (!ParseNumber(argv[2], request.sheetNumber) || !ParseNumber(argv[3], limits.memory) ||
      !ParseNumber(argv[4], milliseconds) || milliseconds < 0)
    return false;
  limits.time = std::chrono::milliseconds(milliseconds);
  request.path = argv[5];
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the child's message until it closes the pipe; false when the
// deadline passes or the message grows beyond most bytes. The hook runs
// every period meanwhile; what the child sent while it ran still counts.
bool ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::size_t most, std::string& bytes,
               const ChildReader::WaitHook* hook) {
  using std::chrono::steady_clock;
  char buffer[65536];
  steady_clock::time_point nextHook = steady_clock::now() + ChildReader::kWaitHookPeriod;
  for (;;) {
    steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) return false;
    if (hook != nullptr && now >= nextHook) {
      (*hook)();
      now = steady_clock::now();
      nextHook = now + ChildReader::kWaitHookPeriod;
    }
    const steady_clock::time_point until = hook != nullptr ? std::min(deadline, nextHook) : deadline;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (static_cast<std::size_t>(n) > most - bytes.size()) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildReader::Limits ChildReader::SetLimits(Limits limits) {
  Limits old = CurrentLimits();
  CurrentLimits() = limits;
  return old;
}

ChildReader::WaitHook ChildReader::SetWaitHook(WaitHook hook) {
  std::lock_guard lock(g_hookMutex);
  WaitHook old = g_waitHook ? *g_waitHook : WaitHook();
  g_waitHook = hook ? std::make_shared<const WaitHook>(std::move(hook)) : nullptr;
  return old;
}

ReadResult ChildReader::Run(const Request& request, LoadedSheet& out) {
  const Limits limits = CurrentLimits();
  const std::vector<std::string> arguments = ReaderArguments(ReaderProgram(), request, limits);
  const std::shared_ptr<const WaitHook> hook = CurrentWaitHook();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ReadResult::cannotRead;
  const pid_t pid = SpawnReader(arguments, fds[1]);
  const int spawnError = errno;
  ::close(fds[1]);
  if (pid < 0) {
    // Every workbook would be refused as unreadable: say where the fault is.
    std::fprintf(stderr, "The workbook reader %s cannot be started: %s\n", arguments[0].c_str(),
                 std::error_code(spawnError, std::generic_category()).message().c_str());
    ::close(fds[0]);
    return ReadResult::cannotRead;
  }
  std::string bytes;
  bool complete = ReadUntil(fds[0], std::chrono::steady_clock::now() + limits.time, limits.message, bytes, hook.get());
  ::close(fds[0]);
  if (!complete) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return ReadResult::cannotRead;
  ReadResult result = ReadResult::cannotRead;
  LoadedSheet sheet;
  if (!DecodeSheet(bytes, result, sheet)) return ReadResult::cannotRead;
  out = std::move(sheet);
  return result;
}

void ChildReader::ReaderMain(int argc, char** argv, const std::function<void()>& beforeRead) {
  // Only a pipe handed over by Run takes the message.
  struct stat message {};
  Request request;
  Limits limits;
  if (::fstat(kMessageFd, &message) != 0 || !S_ISFIFO(message.st_mode) || !ParseReaderArguments(argc, argv, request, limits))
    ::_exit(2);
  LimitChild(limits);
  bool sent = false;
  try {
    if (beforeRead) beforeRead();
    LoadedSheet sheet;
    ReadResult result = request.kind == WorkbookKind::xls ? ReadXlsSheet(request.path, request.sheetNumber, sheet)
                                                          : ReadXlsxSheet(request.path, request.sheetNumber, sheet);
    sent = WriteAll(kMessageFd, EncodeSheet(result, sheet));
  } catch (...) {
    // Memory running out under the limit, or any other exception, ends the
    // child with a failure like any other.
  }
  ::close(kMessageFd);
  // No exit handlers: the parsers' caches need no tearing down, and a leak
  // check at exit would only count them.
  ::_exit(sent ? 0 : 1);
}

}  // namespace tabrion
