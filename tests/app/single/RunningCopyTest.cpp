// A start asks the copy that runs before anything else: a copy that answers
// takes the start's project, one that does not answer in time is ended, and a
// copy that is gone (a stale socket, a lock nobody holds) is no copy. A copy
// answers on a thread of its own, so the copies here answer whatever the
// test's thread does. Hung copies are other processes: this test program
// again, holding the lock or the socket, or a copy stopped by SIGSTOP.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/single/CopyListener.h"
#include "app/single/RunningCopy.h"
#include "platform/Clock.h"
#include "platform/InstallDir.h"
#include "tests/support/WaitFor.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kChildMode[] = "VENDRIK_TEST_COPY_MODE";
constexpr char kChildFolder[] = "VENDRIK_TEST_COPY_FOLDER";
constexpr char kNotAnswering[] = "Vendrik is running already but does not answer.";
constexpr char kTooBusy[] = "Vendrik is running already but is too busy to take this start now. Try again in a moment.";
constexpr uid_t kNobody = 65534;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A folder of its own for each case, not made yet, short enough for a
// socket's address.
std::string FreshFolder() {
  static int n = 0;
  const std::string folder = platform::DefaultRuntimeFolder() + "/c" + std::to_string(++n);
  fs::remove_all(folder);
  return folder;
}

std::string MadeFolder(const std::string& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  return folder;
}

int LockIn(const std::string& folder) {
  const int fd = ::open((folder + "/vendrik.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? fd : -1;
}

sockaddr_un AddressIn(const std::string& folder) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/vendrik.sock", folder.c_str());
  return address;
}

// A socket that takes connections into its queue and never answers.
int ListenIn(const std::string& folder) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressIn(folder);
  ::unlink(address.sun_path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) return -1;
  return fd;
}

int Connect(const std::string& folder) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressIn(folder);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The copy closed the connection without a word (within the bound for
// events); with what it never read still queued, the close is a reset.
bool ClosedWithoutAnswer(int fd) {
  pollfd watch{fd, POLLIN, 0};
  if (::poll(&watch, 1, static_cast<int>(std::chrono::milliseconds(kEventBound).count())) <= 0) return false;
  char byte = 0;
  return ::read(fd, &byte, 1) <= 0;
}

RunningCopyOptions Options(const std::string& folder, std::chrono::milliseconds answerWithin = 60s) {
  RunningCopyOptions options;
  options.folder = folder;
  options.answerWithin = answerWithin;
  return options;
}

// What a running copy was handed, on its answering thread.
class Requests {
 public:
  std::function<bool(const StartRequest&, std::uint64_t)> Handler() {
    return [this](const StartRequest& r, std::uint64_t) {
      std::lock_guard lock(mutex_);
      paths_.push_back(r.path);
      return false;
    };
  }
  std::vector<std::string> Paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// This test program started again as another process in `folder`:
// "copy" is the running copy there; "stuck" one whose window thread never
// handles events; "full" one out of descriptors ("starved": the reserve too); "mute" holds the lock and
// a socket that never answers; "lock" and "listen" only one of them.
class ChildProcess {
 public:
  ChildProcess(const std::string& mode, const std::string& folder) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildMode) + "=" + mode);
    env.push_back(std::string(kChildFolder) + "=" + folder);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=RunningCopyChild.DISABLED_Runs";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char byte = 0;
    ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~ChildProcess() {
    if (pid_ > 0 && Alive()) ::kill(pid_, SIGKILL);
    if (pid_ > 0 && !reaped_) ::waitpid(pid_, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Ready() const { return ready_; }
  pid_t Pid() const { return pid_; }
  // Stops it as a whole (SIGSTOP), and waits until it is stopped.
  bool Stop() {
    return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status_, WUNTRACED) == pid_ && WIFSTOPPED(status_);
  }
  bool Alive() { return !reaped_ && ::waitpid(pid_, &status_, WNOHANG) == 0; }
  // Waits for its end; the signal that ended it, else 0.
  int EndingSignal() {
    if (!reaped_) reaped_ = ::waitpid(pid_, &status_, 0) == pid_;
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

 private:
  pid_t pid_ = 0;
  bool ready_ = false;
  bool reaped_ = false;
  int status_ = 0;
};

class RunningCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = FreshFolder(); }
  void TearDown() override { platform::SetClock(std::make_shared<platform::SteadyClock>()); }
  std::string folder_;
};

}  // namespace

// The child of ChildProcess: runs in the mode it was given until killed.
TEST(RunningCopyChild, DISABLED_Runs) {
  const char* mode = std::getenv(kChildMode);
  const char* folder = std::getenv(kChildFolder);
  if (mode == nullptr || folder == nullptr) GTEST_SKIP() << "only as a child of the tests below";
  const std::string m = mode;
  std::unique_ptr<RunningCopy> copy;
  auto clock = std::make_shared<platform::SimulatedClock>();
  platform::SetClock(clock);
  if (m == "copy" || m == "stuck" || m == "full" || m == "starved") {
    RunningCopyOptions options = Options(folder);
    if (m == "stuck") options.onRequest = [](const StartRequest&, std::uint64_t) { return true; };
    copy = std::make_unique<RunningCopy>(options);
    ASSERT_EQ(copy->ClaimFor({}), RunningCopy::Claim::First);
  }
  clock->Advance(std::chrono::duration_cast<std::chrono::microseconds>(CopyListener::kBusyAfter + 1s).count());
  if (m == "full" || m == "starved") {
    rlimit low{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &low), 0);
    low.rlim_cur = m == "full" ? static_cast<rlim_t>(::dup(0)) + 1 : 3;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    while (::dup(0) >= 0) {}
  }
  if (m == "mute" || m == "lock") {
    ASSERT_GE(LockIn(folder), 0);
  }
  if (m == "mute" || m == "listen") {
    ASSERT_GE(ListenIn(folder), 0);
  }
  ASSERT_EQ(::write(3, "r", 1), 1);
  for (;;) ::pause();
}

TEST_F(RunningCopyTest, ALaterStartHandsItsProjectToTheRunningCopyAndEnds) {
  // Made under a umask that leaves everything open, the folder is the
  // user's alone from the start, and so are the lock and the socket.
  const mode_t umask = ::umask(0);
  Requests taken;
  RunningCopyOptions options = Options(folder_);
  options.onRequest = taken.Handler();
  RunningCopy first(options);
  const RunningCopy::Claim claim = first.ClaimFor({});
  ::umask(umask);
  ASSERT_EQ(claim, RunningCopy::Claim::First);
  for (const auto& [path, mode] : {std::pair{folder_, 0700u}, {folder_ + "/vendrik.lock", 0600u},
                                   {folder_ + "/vendrik.sock", 0600u}}) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, mode) << path;
  }
  EXPECT_EQ(fs::symlink_status(folder_ + "/vendrik.sock").type(), fs::file_type::socket);

  for (const std::string project : {"/home/op/part.mrk", ""}) {
    RunningCopy later(Options(folder_));
    EXPECT_EQ(later.ClaimFor(StartRequest{project}), RunningCopy::Claim::HandedOver);
    EXPECT_FALSE(later.IsFirst());
    EXPECT_EQ(later.EndedPid(), 0);
  }
  // A raw request with a relative path, or a NUL in it, is none.
  for (StartRequest bad : {StartRequest{"part.mrk"}, StartRequest{std::string("/a.mrk\0title", 13)}})
    EXPECT_EQ(DecodeStartRequest(EncodeStartRequest(bad), bad), RequestBytes::Bad);
  ASSERT_TRUE(WaitUntil([&] { return taken.Paths().size() == 2; }));
  EXPECT_EQ(taken.Paths(), (std::vector<std::string>{"/home/op/part.mrk", ""}));
}

// A copy whose process takes the connection and never answers is told to end,
// and killed when it does not (one stopped is let go on first, and answers);
// this start runs in its place. The id the lock file's text names is not
// looked at: the process ended is the one the kernel names, and another
// copy under that id goes on.
TEST_F(RunningCopyTest, AHungCopyIsEndedByTheKernelsNameForItAndTheStartTakesItsPlace) {
  const std::string otherFolder = FreshFolder();
  ChildProcess other("copy", MadeFolder(otherFolder));
  ASSERT_TRUE(other.Ready());
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped copy" : "copy that never answers");
    const std::string folder = MadeFolder(FreshFolder());
    ChildProcess hung(stopped ? "copy" : "mute", folder);
    ASSERT_TRUE(hung.Ready());
    if (stopped) {
      ASSERT_TRUE(hung.Stop());
    }
    std::ofstream(folder + "/vendrik.lock") << other.Pid() << "\n";

    RunningCopy later(Options(folder, stopped ? 60s : 50ms));
    EXPECT_EQ(later.ClaimFor(StartRequest{"/home/op/part.mrk"}),
              stopped ? RunningCopy::Claim::HandedOver : RunningCopy::Claim::First) << later.Notice();
    EXPECT_EQ(later.EndedPid(), stopped ? 0 : hung.Pid());
    EXPECT_EQ(hung.Alive() ? 0 : hung.EndingSignal() != 0, stopped ? 0 : 1);
    EXPECT_TRUE(other.Alive());
    RunningCopy next(Options(folder));
    EXPECT_EQ(next.ClaimFor({}), RunningCopy::Claim::HandedOver);
  }
  RunningCopy toOther(Options(otherFolder));
  EXPECT_EQ(toOther.ClaimFor({}), RunningCopy::Claim::HandedOver);
}

// Where the kernel does not name one process of this program's file as both
// the holder of the lock and the one that took the connection, nothing is
// ended, and the start does not run beside the copy; nor is a copy in a
// debugger, or one out of descriptors (busy: it answers through one kept in reserve, or not at all).
TEST_F(RunningCopyTest, NothingIsEndedThatTheKernelDoesNotNameAsTheHungCopy) {
  struct Case {
    const char* name;
    const char* lockHolder;  // a child's mode, or "" for this process
    const char* listener;    // likewise; null: nobody listens
    const char* ownExe;      // the program's file; null: this one
    bool traced = false;     // the lock holder is held by a debugger (this process)
    const char* told = kNotAnswering;
  };
  for (const Case& c : {Case{"this very process", "", "", nullptr},
                        Case{"lock and socket in two processes", "lock", "listen", nullptr},
                        Case{"another program's file", "mute", nullptr, "/bin/sh"},
                        Case{"holding the lock, not listening", "lock", nullptr, nullptr},
                        Case{"held by a debugger", "copy", nullptr, nullptr, true},
                        Case{"out of descriptors", "full", nullptr, nullptr, false, kTooBusy},
                        Case{"out of descriptors, the reserve too", "starved", nullptr, nullptr, false, kTooBusy}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = MadeFolder(FreshFolder());
    std::vector<std::unique_ptr<ChildProcess>> children;
    std::vector<int> own;
    for (const bool lock : {true, false}) {
      const char* mode = lock ? c.lockHolder : c.listener;
      if (mode == nullptr) continue;
      if (*mode != '\0') {
        children.push_back(std::make_unique<ChildProcess>(mode, folder));
        ASSERT_TRUE(children.back()->Ready());
      } else {
        own.push_back(lock ? LockIn(folder) : ListenIn(folder));
        ASSERT_GE(own.back(), 0);
      }
    }
    const pid_t traced = c.traced ? children[0]->Pid() : 0;  // stopped and held, as in a debugger
    ASSERT_TRUE(!traced || (children[0]->Stop() && ::ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) == 0));
    // The copy that answers it is full has what time a loaded machine needs to answer each try.
    RunningCopyOptions options = Options(folder, std::string(c.lockHolder) == "full" ? 60s : 50ms);
    if (c.ownExe != nullptr) options.ownExePath = c.ownExe;
    RunningCopy later(options);
    EXPECT_EQ(later.ClaimFor({}), RunningCopy::Claim::Blocked);
    ASSERT_TRUE(!traced || (::ptrace(PTRACE_DETACH, traced, nullptr, nullptr) == 0 && ::kill(traced, SIGCONT) == 0));
    // A copy of another program file, or in a debugger, is named, with what the operator can do.
    const std::string told = c.told + (c.ownExe || traced ? " Its process " + std::to_string(children[0]->Pid()) : "");
    EXPECT_EQ(told == c.told ? later.Notice() : later.Notice().substr(0, told.size()), told);
    EXPECT_EQ(later.EndedPid(), 0);
    for (const auto& child : children) EXPECT_TRUE(child->Alive());
    for (int fd : own) ::close(fd);
  }
}

// A killed copy leaves its socket file behind, but its lock went with it:
// the next start is the running copy at once, on a socket of its own.
TEST_F(RunningCopyTest, AStaleSocketOfAKilledCopyDoesNotStopTheNextStart) {
  ::close(ListenIn(MadeFolder(folder_)));  // the file stays, nobody listens
  auto next = std::make_unique<RunningCopy>(Options(folder_));
  EXPECT_EQ(next->ClaimFor({}), RunningCopy::Claim::First);
  RunningCopy later(Options(folder_));
  EXPECT_EQ(later.ClaimFor(StartRequest{"/p.mrk"}), RunningCopy::Claim::HandedOver);
}

// What is planted in or for the runtime folder (links, another user's
// files, a folder open to others, something else where the socket goes) is
// refused, named to the operator, and nothing is written through it.
TEST_F(RunningCopyTest, APlantedOrOpenRuntimeFolderIsRefusedByName) {
  const std::string victim = MadeFolder(FreshFolder());
  std::ofstream(victim + "/notes.txt") << "the user's notes\n";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
    const char* refused;  // the path named, after the folder's
    const char* problem;
    bool copyRuns = false;  // the lock held, so that the start asks
  };
  const char* folder = "";
  const char* lock = "/vendrik.lock";
  const char* socket = "/vendrik.sock";
  const bool root = ::geteuid() == 0;
  std::vector<Case> cases = {
      {"folder is a link", [&](const std::string& f) { fs::create_directory_symlink(victim, f); }, folder,
       "it is a link"},
      {"folder open to others",
       [](const std::string& f) {
         fs::create_directories(f);
         fs::permissions(f, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
       },
       folder, "other users may enter it"},
      {"a file where the folder goes", [](const std::string& f) { std::ofstream(f) << "x"; }, folder,
       "it is not a folder"},
      {"lock is a link",
       [&](const std::string& f) { fs::create_symlink(victim + "/notes.txt", MadeFolder(f) + "/vendrik.lock"); }, lock,
       "it is a link"},
      {"a folder where the socket goes", [](const std::string& f) { fs::create_directories(MadeFolder(f) + "/vendrik.sock"); },
       socket, "it is not a socket"},
      {"socket is a link to a listener",
       [&](const std::string& f) { fs::create_symlink(victim + "/vendrik.sock", MadeFolder(f) + "/vendrik.sock"); },
       socket, "it is a link", true},
  };
  if (root) {
    cases.push_back({"folder of another user",
                     [](const std::string& f) { ASSERT_EQ(::chown(MadeFolder(f).c_str(), kNobody, kNobody), 0); },
                     folder, "it belongs to another user"});
    cases.push_back({"lock of another user",
                     [](const std::string& f) {
                       ::close(LockIn(MadeFolder(f)));
                       ASSERT_EQ(::chown((f + "/vendrik.lock").c_str(), kNobody, kNobody), 0);
                     },
                     lock, "it belongs to another user"});
  }
  const int victimListener = ListenIn(victim);
  ASSERT_GE(victimListener, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = FreshFolder();
    c.plant(f);
    const int held = c.copyRuns ? LockIn(f) : -1;
    RunningCopy start(Options(f, 50ms));
    EXPECT_EQ(start.ClaimFor(StartRequest{"/home/op/secret.mrk"}), RunningCopy::Claim::Blocked);
    EXPECT_EQ(start.Notice(), "Vendrik cannot use " + f + c.refused + ": " + c.problem + ".");
    if (held >= 0) ::close(held);
  }
  EXPECT_EQ(ReadFile(victim + "/notes.txt"), "the user's notes\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(victim)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "vendrik.sock"}));
  // The listener behind the planted link never had a connection.
  pollfd watch{victimListener, POLLIN, 0};
  EXPECT_EQ(::poll(&watch, 1, 0), 0);
  ::close(victimListener);
  if (!root) GTEST_SKIP() << "another user's folder and lock need root to make; the rest passed";
}

// Each end of the socket takes the other's user from the kernel: a start
// hands its project to no listener of another user, and a copy answers no
// start of another user.
TEST_F(RunningCopyTest, NeitherEndTrustsAProcessOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root to make";
  {
    // The lock and the socket's file the user's, the listener another's.
    const std::string folder = MadeFolder(FreshFolder());
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int lock = LockIn(folder);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const sockaddr_un address = AddressIn(folder);
      if (lock < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0 ||
          ::listen(fd, 4) != 0 || ::write(pipe[1], "r", 1) != 1) {
        ::_exit(1);
      }
      const int connection = ::accept(fd, nullptr, nullptr);
      char buffer[256];
      char got = 0;
      while (::read(connection, buffer, sizeof buffer) > 0) got = 1;
      [[maybe_unused]] const ssize_t n = ::write(pipe[1], &got, 1);
      ::_exit(0);
    }
    ::close(pipe[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
    RunningCopy later(Options(folder));
    EXPECT_EQ(later.ClaimFor(StartRequest{"/home/op/secret.mrk"}), RunningCopy::Claim::Blocked);
    EXPECT_EQ(later.Notice(),
              "Vendrik cannot use " + folder + "/vendrik.sock: the process listening on it is another user's.");
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
    EXPECT_EQ(byte, 0) << "nothing was sent";
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
  }
  {
    // A start of another user that reaches the copy's socket (through the
    // user's own file rights).
    Requests taken;
    RunningCopyOptions options = Options(folder_);
    options.onRequest = taken.Handler();
    RunningCopy copy(options);
    ASSERT_EQ(copy.ClaimFor({}), RunningCopy::Claim::First);
    const std::string request = EncodeStartRequest(StartRequest{"/tmp/planted.mrk"});
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setresuid(0, kNobody, 0) != 0) ::_exit(1);
      ::setfsuid(0);
      const int fd = Connect(folder_);
      if (fd < 0) ::_exit(1);
      // The copy may have closed the connection already.
      [[maybe_unused]] const ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      const char told = ClosedWithoutAnswer(fd) ? 'n' : 'a';
      [[maybe_unused]] const ssize_t n = ::write(pipe[1], &told, 1);
      ::_exit(0);
    }
    ::close(pipe[1]);
    char told = 0;
    EXPECT_EQ(::read(pipe[0], &told, 1), 1);
    EXPECT_EQ(told, 'n') << "closed without an answer";
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RunningCopy own(Options(folder_));
    EXPECT_EQ(own.ClaimFor(StartRequest{"/home/op/part.mrk"}), RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return !taken.Paths().empty(); }));
    EXPECT_EQ(taken.Paths(), std::vector<std::string>{"/home/op/part.mrk"});
  }
}

// Connections that bring no whole request do not hold the copy: each is
// closed once kRequestWithin has passed on the replaceable clock, and the
// oldest gives way when kMaxConnections are open; whole requests are
// answered all the while.
TEST_F(RunningCopyTest, ConnectionsWithoutAWholeRequestAreClosedAndCapped) {
  auto clock = std::make_shared<platform::SimulatedClock>();
  platform::SetClock(clock);
  Requests taken;
  RunningCopyOptions options = Options(folder_);
  options.onRequest = taken.Handler();
  RunningCopy copy(options);
  ASSERT_EQ(copy.ClaimFor({}), RunningCopy::Claim::First);

  const int half = Connect(folder_);
  ASSERT_GE(half, 0);
  const std::string request = EncodeStartRequest(StartRequest{"/half.mrk"});
  ASSERT_EQ(::write(half, request.data(), request.size() / 2), static_cast<ssize_t>(request.size() / 2));
  RunningCopy whole(Options(folder_));
  EXPECT_EQ(whole.ClaimFor(StartRequest{"/whole.mrk"}), RunningCopy::Claim::HandedOver);
  clock->Advance(std::chrono::duration_cast<std::chrono::microseconds>(CopyListener::kRequestWithin).count());
  EXPECT_TRUE(ClosedWithoutAnswer(half));
  ::close(half);

  std::vector<int> idle;
  for (std::size_t i = 0; i <= CopyListener::kMaxConnections; ++i) {
    idle.push_back(Connect(folder_));
    ASSERT_GE(idle.back(), 0);
  }
  char told[6] = {};
  EXPECT_EQ(::read(idle.front(), told, 5), 5);
  EXPECT_STREQ(told, "FULL\n") << "the oldest gave way";
  RunningCopy next(Options(folder_));
  EXPECT_EQ(next.ClaimFor(StartRequest{"/next.mrk"}), RunningCopy::Claim::HandedOver);
  for (int fd : idle) ::close(fd);
  ASSERT_TRUE(WaitUntil([&] { return taken.Paths().size() == 2; }));
  EXPECT_EQ(taken.Paths(), (std::vector<std::string>{"/whole.mrk", "/next.mrk"}));
}

// A socket file that is gone is made again.
TEST_F(RunningCopyTest, AVanishedSocketFileIsMadeAgain) {
  RunningCopy copy(Options(folder_));
  ASSERT_EQ(copy.ClaimFor({}), RunningCopy::Claim::First);
  fs::remove(copy.SocketPath());
  ASSERT_TRUE(WaitUntil([&] { return fs::symlink_status(copy.SocketPath()).type() == fs::file_type::socket; }));
  RunningCopy later(Options(folder_));
  EXPECT_EQ(later.ClaimFor({}), RunningCopy::Claim::HandedOver);
}

// A copy whose window thread handles no events is named busy, with the time
// since; the start waits on (and runs in its place once it is gone), or,
// when the operator chooses so, ends it, unless it works again meanwhile.
TEST_F(RunningCopyTest, ABusyCopyIsEndedOnlyWhenTheOperatorChoosesSo) {
  auto clock = std::make_shared<platform::SimulatedClock>();
  platform::SetClock(clock);
  std::atomic<std::uint64_t> ticket{0};
  RunningCopyOptions options = Options(folder_);
  options.onRequest = [&](const StartRequest&, std::uint64_t t) { return (ticket = t) != 0; };
  RunningCopy copy(options);
  ASSERT_EQ(copy.ClaimFor({}), RunningCopy::Claim::First);
  clock->Advance(11e6);
  RunningCopyOptions laterOptions = Options(folder_);
  laterOptions.endBusyCopy = [&](int) {
    copy.Beat();  // its window thread works again, and opens the project
    copy.Done(ticket);
    return true;
  };
  EXPECT_EQ(RunningCopy(laterOptions).ClaimFor(StartRequest{"/p.mrk"}), RunningCopy::Claim::HandedOver);

  for (const bool end : {false, true}) {
    const std::string folder = MadeFolder(FreshFolder());
    ChildProcess busy("stuck", folder);
    ASSERT_TRUE(busy.Ready());
    std::vector<int> told;
    RunningCopyOptions options = Options(folder);
    options.endBusyCopy = [&](int seconds) {
      told.push_back(seconds);
      if (!end) ::kill(busy.Pid(), SIGKILL);  // it goes while the start waits
      return end;
    };
    RunningCopy later(options);
    EXPECT_EQ(later.ClaimFor(StartRequest{"/p.mrk"}), RunningCopy::Claim::First) << later.Notice();
    EXPECT_EQ(told, std::vector<int>{static_cast<int>(CopyListener::kBusyAfter.count()) + 1});
    EXPECT_EQ(later.EndedPid(), end ? busy.Pid() : 0);
    EXPECT_NE(busy.EndingSignal(), 0);
  }
}

// Two starts at the same moment: exactly one becomes the running copy, and
// the other's project reaches it.
TEST_F(RunningCopyTest, OfTwoStartsAtTheSameMomentExactlyOneRuns) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::string folder = folder_ + "/" + std::to_string(round);
    std::atomic<int> gate{2};
    Requests taken[2];
    RunningCopy::Claim claims[2];
    std::unique_ptr<RunningCopy> copies[2];
    std::thread starts[2];
    for (int i = 0; i < 2; ++i) {
      RunningCopyOptions options = Options(folder);
      options.onRequest = taken[i].Handler();
      copies[i] = std::make_unique<RunningCopy>(options);
      starts[i] = std::thread([&, i] {
        // Both starts wait here, so their claims meet.
        gate.fetch_sub(1);
        while (gate.load() > 0) std::this_thread::yield();
        claims[i] = copies[i]->ClaimFor(StartRequest{i == 0 ? "/a.mrk" : "/b.mrk"});
      });
    }
    for (std::thread& t : starts) t.join();
    const int runs = claims[0] == RunningCopy::Claim::First ? 0 : 1;
    ASSERT_EQ(claims[runs], RunningCopy::Claim::First);
    ASSERT_EQ(claims[1 - runs], RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return taken[runs].Paths().size() == 1; }));
    EXPECT_EQ(taken[runs].Paths(), std::vector<std::string>{runs == 0 ? "/b.mrk" : "/a.mrk"});
  }
}
