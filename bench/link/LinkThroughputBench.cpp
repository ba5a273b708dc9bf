// Move records per second through the whole link (controller commands,
// property view, writer and reader threads, a pty) to the simulated board
// pacing its bytes at 19200 baud. Stop-and-wait caps plain moves at 320 a
// second (5 bytes out, 1 back, 10 bits a byte) and framed ones at 192
// (6 out, 4 back).
//
// The rest of a record's time is the hand-overs between threads and across
// the pty. On a virtual machine whose processors are idle each one wakes a
// halted processor (some tens of microseconds); with every processor busy the
// same road costs a third of that, so compare figures taken alike. Short busy
// waits before blocking (writer, request waiter, simulator reader) were
// measured and made both figures worse: a spinning thread holds a processor
// the woken threads would have run on, and the guest packs its threads.
//
// Wall time swings with the machine's load (on a shared machine a record took
// from 75 to 190 us between runs of one build), so the counters also report
// the processor time of the whole process (every thread: controller, UI,
// link, simulated board) and its context switches per record. The
// fixed-count case streams the same 4096 records every run, for instruction
// counts and system calls, which load does not move:
//   valgrind --tool=callgrind vendrik_link_bench --benchmark_filter=Counted
//   strace -f -c vendrik_link_bench --benchmark_filter=Counted
// A record costs 2 poll, 2 read, 2 write and about 11 futex calls. The checks
// for a lost port and for the stop keys add none of them and no lock: the
// port's loss comes with the result of a read, poll or write the link makes
// anyway, and a wait reads the stop bits and is woken by its request's
// lifelong stop watch.
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "document/geometry/SharedState.h"
#include "marking/link/CControllerLink.h"
#include "marking/link/LinkMessages.h"
#include "platform/Prompt.h"
#include "properties/link/CProperityView.h"
#include "tests/marking/link/LinkTestSupport.h"
#include "tools/boardsim/BoardSimRunner.h"
#include "tools/boardsim/BoardSimulator.h"

namespace {

// Processor time and context switches of every thread of the process so far.
struct ProcessUsage {
  double cpuMicros = 0;
  double switches = 0;
  static ProcessUsage Now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + static_cast<double>(t.tv_usec); };
    return {micros(u.ru_utime) + micros(u.ru_stime), static_cast<double>(u.ru_nvcsw + u.ru_nivcsw)};
  }
};

void MoveStream(benchmark::State& state, boardsim::Variant variant, bool pace, double cap) {
  boardsim::BoardSimulator board(boardsim::BoardConfig{variant});
  boardsim::BoardSimRunner runner(board);
  if (!runner.Start({}, pace)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  UiThread ui;
  CProperityView::Options options;
  options.discovery = std::make_shared<platform::serial::FixedSerialDiscovery>(
      std::vector<platform::serial::SerialCandidate>{{1, runner.DevicePath()}});
  options.boardType = [] { return 1; };
  options.dataFolder = std::filesystem::temp_directory_path().string();
  CProperityView view(std::move(options));
  UiThread::Window viewWindow(ui, [&](const platform::Message& m) { view.HandleMessage(m); });
  view.SetSelfTarget(&viewWindow);
  std::unique_ptr<CControllerLink> controller;
  UiThread::Window controllerWindow(ui, [&](const platform::Message& m) {
    if (m.msg == WM_COM_REQUEST) controller->OnComReply(m);
  });
  controller = std::make_unique<CControllerLink>(&view, &controllerWindow);
  ui.Invoke([&] { view.OnInitialUpdate(nullptr); });
  for (int i = 0; i < 500 && view.GetProtocolVariant() < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Let the framed board's set-up reply finish before the stream starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (view.GetProtocolVariant() < 0 || !controller->SendMarkBegin()) {
    state.SkipWithError("the board did not answer");
    return;
  }
  std::int64_t records = 0;
  const ProcessUsage before = ProcessUsage::Now();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      if (!controller->SendMove(static_cast<std::uint16_t>(i + 1), 2, 0x80)) {
        state.SkipWithError("a move failed");
        break;
      }
    }
    records += 64;
  }
  const ProcessUsage after = ProcessUsage::Now();
  state.SetItemsProcessed(records);
  if (records > 0) {
    const double n = static_cast<double>(records);
    state.counters["cpu_us_per_record"] = (after.cpuMicros - before.cpuMicros) / n;
    state.counters["switches_per_record"] = (after.switches - before.switches) / n;
  }
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  if (cap > 0) state.counters["of_line_cap"] = benchmark::Counter(static_cast<double>(records) / cap, benchmark::Counter::kIsRate);
  controller->SendStreamEnd();
  ui.Invoke([&] { view.OnDestroy(); });
  ui.Stop();
  runner.Stop();
}

void BM_PlainMovesAtLineRate(benchmark::State& state) { MoveStream(state, boardsim::Variant::Plain, true, 320.0); }
void BM_FramedMovesAtLineRate(benchmark::State& state) { MoveStream(state, boardsim::Variant::Framed, true, 192.0); }
void BM_PlainMovesUnpaced(benchmark::State& state) { MoveStream(state, boardsim::Variant::Plain, false, 0); }
void BM_FramedMovesUnpaced(benchmark::State& state) { MoveStream(state, boardsim::Variant::Framed, false, 0); }

}  // namespace

BENCHMARK(BM_PlainMovesAtLineRate)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FramedMovesAtLineRate)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PlainMovesUnpaced)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_FramedMovesUnpaced)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
// 64 x 64 records, the same every run.
BENCHMARK(BM_PlainMovesUnpaced)->Name("BM_PlainMovesCounted")->Unit(benchmark::kMillisecond)->Iterations(64)->UseRealTime();

BENCHMARK_MAIN();
