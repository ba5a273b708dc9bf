// A start asks the copy that runs before anything else: a copy that answers
// takes the start's project, one that does not answer in time is ended, and a
// copy that is gone (a stale socket, a lock nobody holds) is no copy. The
// copies that answer run on threads of their own with an event loop, as the
// program's window thread answers; a copy on the asking thread itself cannot
// answer, which makes it a hung one.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/CProcessKiller.h"
#include "app/single/RunningCopy.h"
#include "platform/InstallDir.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kExe = "/opt/vendrik/bin/vendrik";

void EnsureQtCore() {
  static int argc = 1;
  static char name[] = "test_app_running_copy";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down in the exit handlers crashes.
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// A folder of its own for each test, short enough for a socket's address.
std::string FreshFolder() {
  static int n = 0;
  const std::string folder = platform::DefaultRuntimeFolder() + "/c" + std::to_string(++n);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The processes a hung copy is looked up and ended in; what "ending" does is
// the test's.
class FakeProcessTable : public ProcessTable {
 public:
  std::string ExecutablePath(int pid) override {
    for (const auto& p : processes) {
      if (p.pid == pid) return p.exePath;
    }
    return {};
  }
  bool Terminate(int pid) override {
    log.push_back("term " + std::to_string(pid));
    if (onTerminate) onTerminate(pid);
    return true;
  }
  bool Kill(int pid) override {
    log.push_back("kill " + std::to_string(pid));
    if (onKill) onKill(pid);
    return true;
  }
  std::vector<ProcessEntry> processes;
  std::vector<std::string> log;
  std::function<void(int)> onTerminate;
  std::function<void(int)> onKill;
};

RunningCopyOptions Options(const std::string& folder, int pid, std::chrono::milliseconds answerWithin,
                           ProcessTable* processes = nullptr) {
  RunningCopyOptions options;
  options.folder = folder;
  options.answerWithin = answerWithin;
  options.processes = processes;
  options.ownPid = pid;
  options.ownExePath = kExe;
  return options;
}

// A start on a thread of its own: it claims, and as the running copy it
// answers on that thread's event loop until stopped.
class StartThread {
 public:
  StartThread(RunningCopyOptions options, std::string project)
      : options_(std::move(options)), project_(std::move(project)) {}
  ~StartThread() { Stop(); }

  void Run(std::atomic<int>* gate = nullptr) {
    thread_ = std::thread([this, gate] {
      if (gate != nullptr) {
        // Both starts wait here, so their claims meet.
        gate->fetch_sub(1);
        while (gate->load() > 0) std::this_thread::yield();
      }
      QEventLoop loop;  // the thread's event dispatcher, for the copy's socket
      RunningCopy copy(options_);
      copy.SetRequestHandler([this](const StartRequest& request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request.path);
      });
      const RunningCopy::Claim claim = copy.ClaimFor(StartRequest{project_});
      claim_ = static_cast<int>(claim);
      if (claim != RunningCopy::Claim::First) return;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop_.load()) loop.quit();
      });
      poll.start(2);
      loop.exec();
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Claimed() const { return claim_.load() >= 0; }
  RunningCopy::Claim Result() const { return static_cast<RunningCopy::Claim>(claim_.load()); }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  RunningCopyOptions options_;
  std::string project_;
  std::thread thread_;
  std::atomic<int> claim_{-1};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

class RunningCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtCore();
    folder_ = FreshFolder();
  }
  std::string folder_;
};

}  // namespace

TEST_F(RunningCopyTest, ALaterStartHandsItsProjectToTheRunningCopyAndEnds) {
  StartThread first(Options(folder_, 4001, 60s), "");
  first.Run();
  ASSERT_TRUE(WaitUntil([&] { return first.Claimed(); }));
  ASSERT_EQ(first.Result(), RunningCopy::Claim::First);
  EXPECT_EQ(ReadFile(folder_ + "/vendrik.lock"), "4001\n");
  // The socket is the user's alone.
  EXPECT_EQ(fs::status(folder_ + "/vendrik.sock").type(), fs::file_type::socket);
  EXPECT_EQ(fs::status(folder_ + "/vendrik.sock").permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);

  FakeProcessTable table;
  table.processes = {{4001, kExe}};
  for (const std::string project : {"/home/op/part.mrk", ""}) {
    RunningCopy later(Options(folder_, 4002, 60s, &table));
    EXPECT_EQ(later.ClaimFor(StartRequest{project}), RunningCopy::Claim::HandedOver);
    EXPECT_FALSE(later.IsFirst());
  }
  EXPECT_TRUE(table.log.empty()) << "a copy that answers is never ended";
  ASSERT_TRUE(WaitUntil([&] { return first.Requests().size() == 2; }));
  EXPECT_EQ(first.Requests(), (std::vector<std::string>{"/home/op/part.mrk", ""}));
  EXPECT_EQ(ReadFile(folder_ + "/vendrik.lock"), "4001\n");
}

// The copy on this thread holds the lock and its socket takes the connection,
// but nobody answers: after the (short) answer time it is told to end, and
// one that does not end then (a stopped one) is killed. This start runs in
// its place.
TEST_F(RunningCopyTest, ACopyThatDoesNotAnswerIsEndedAndTheStartTakesItsPlace) {
  for (const bool endsWhenTold : {true, false}) {
    SCOPED_TRACE(endsWhenTold);
    auto hung = std::make_unique<RunningCopy>(Options(folder_, 4001, 60s));
    ASSERT_EQ(hung->ClaimFor({}), RunningCopy::Claim::First);
    FakeProcessTable table;
    table.processes = {{4001, "/home/op/build/app/vendrik"}};  // another build of the program
    // Its process goes, and its lock with it.
    (endsWhenTold ? table.onTerminate : table.onKill) = [&](int) { hung.reset(); };
    RunningCopy later(Options(folder_, 4002, 50ms, &table));
    EXPECT_EQ(later.ClaimFor(StartRequest{"/home/op/part.mrk"}), RunningCopy::Claim::First);
    const std::vector<std::string> ended =
        endsWhenTold ? std::vector<std::string>{"term 4001"} : std::vector<std::string>{"term 4001", "kill 4001"};
    EXPECT_EQ(table.log, ended);
    EXPECT_EQ(later.EndedPid(), 4001);
    EXPECT_EQ(ReadFile(later.LockPath()), "4002\n");
    EXPECT_EQ(fs::status(later.SocketPath()).type(), fs::file_type::socket);
  }
}

// Under the id in the lock runs something else (or nothing readable): it is
// not ended, and this start does not run beside the copy.
TEST_F(RunningCopyTest, AHungCopyIsEndedOnlyWhenItsIdIsThisProgramsAndNotThisStart) {
  RunningCopy hung(Options(folder_, 4001, 60s));
  ASSERT_EQ(hung.ClaimFor({}), RunningCopy::Claim::First);
  FakeProcessTable table;
  for (const std::vector<ProcessEntry>& processes :
       {std::vector<ProcessEntry>{{4001, "/usr/bin/test_app_later_start"}}, std::vector<ProcessEntry>{{4001, ""}},
        std::vector<ProcessEntry>{}}) {
    table.processes = processes;
    RunningCopy later(Options(folder_, 4002, 20ms, &table));
    EXPECT_EQ(later.ClaimFor({}), RunningCopy::Claim::Blocked);
    EXPECT_EQ(later.Notice(), "Vendrik is running already but does not answer.");
  }
  RunningCopy noTable(Options(folder_, 4002, 20ms, nullptr));
  EXPECT_EQ(noTable.ClaimFor({}), RunningCopy::Claim::Blocked);
  table.processes = {{4001, kExe}};
  RunningCopy self(Options(folder_, 4001, 20ms, &table));
  EXPECT_EQ(self.ClaimFor({}), RunningCopy::Claim::Blocked) << "never itself";
  // Holding the lock without listening (its socket failed, or it is on its
  // way out): not hung, so not ended, however long it takes.
  hung.StopAnswering();
  RunningCopy notListening(Options(folder_, 4002, 20ms, &table));
  EXPECT_EQ(notListening.ClaimFor({}), RunningCopy::Claim::Blocked);
  EXPECT_TRUE(table.log.empty());
  EXPECT_EQ(ReadFile(hung.LockPath()), "4001\n");
}

// A killed copy leaves its socket file and its id behind, but its lock went
// with it: the next start is the running copy at once, and nothing is ended.
TEST_F(RunningCopyTest, AStaleSocketAndIdOfAKilledCopyDoNotStopTheNextStart) {
  {
    std::ofstream(folder_ + "/vendrik.lock") << "4001\n";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder_ + "/vendrik.sock";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);  // the file stays, nobody listens
  }
  FakeProcessTable table;
  table.processes = {{4001, kExe}};
  auto next = std::make_unique<RunningCopy>(Options(folder_, 4002, 60s, &table));
  EXPECT_EQ(next->ClaimFor({}), RunningCopy::Claim::First);
  EXPECT_TRUE(table.log.empty());
  EXPECT_EQ(ReadFile(next->LockPath()), "4002\n");
  next.reset();

  // And a copy answers on the socket that took the stale one's place.
  StartThread first(Options(folder_, 4003, 60s), "");
  first.Run();
  ASSERT_TRUE(WaitUntil([&] { return first.Claimed(); }));
  ASSERT_EQ(first.Result(), RunningCopy::Claim::First);
  RunningCopy later(Options(folder_, 4004, 60s, &table));
  EXPECT_EQ(later.ClaimFor(StartRequest{"/p.mrk"}), RunningCopy::Claim::HandedOver);
}

// Two starts at the same moment: exactly one becomes the running copy, and
// the other's project reaches it.
TEST_F(RunningCopyTest, OfTwoStartsAtTheSameMomentExactlyOneRuns) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::string folder = folder_ + "/" + std::to_string(round);
    fs::create_directories(folder);
    std::atomic<int> gate{2};
    StartThread a(Options(folder, 5001, 60s), "/a.mrk");
    StartThread b(Options(folder, 5002, 60s), "/b.mrk");
    a.Run(&gate);
    b.Run(&gate);
    ASSERT_TRUE(WaitUntil([&] { return a.Claimed() && b.Claimed(); }));
    const bool aRuns = a.Result() == RunningCopy::Claim::First;
    StartThread& runs = aRuns ? a : b;
    StartThread& other = aRuns ? b : a;
    ASSERT_EQ(runs.Result(), RunningCopy::Claim::First);
    ASSERT_EQ(other.Result(), RunningCopy::Claim::HandedOver);
    ASSERT_TRUE(WaitUntil([&] { return runs.Requests().size() == 1; }));
    EXPECT_EQ(runs.Requests(), std::vector<std::string>{aRuns ? "/b.mrk" : "/a.mrk"});
    EXPECT_EQ(ReadFile(folder + "/vendrik.lock"), aRuns ? "5001\n" : "5002\n");
  }
}
