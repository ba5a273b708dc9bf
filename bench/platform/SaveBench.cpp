// Costs of a project save and of the look for a cut-off save's copy that
// every open makes: a save by rename, a save in place (a file with a second
// hard link: its whole copy is written and synced first, so twice the bytes
// go to the disk), and the look in a folder of many other files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFileWriter.h"
#include "platform/KeptCopies.h"

namespace {

namespace fs = std::filesystem;

// A folder of the user's own, closed to others, so copies lie beside the file.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vendrik-save-bench.XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    ::chmod(path.c_str(), 0700);
  }
  ~Folder() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('0' + i % 61);
  return bytes;
}

void Save(benchmark::State& state, bool inPlace) {
  const Folder folder;
  const std::string path = folder.File("layout.mrk");
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)) << 20);
  std::ofstream(path) << "old";
  if (inPlace) fs::create_hard_link(path, folder.File("second-name.mrk"));
  for (auto _ : state) {
    platform::AtomicFileWriter writer(path);
    if (!writer.Write(bytes.data(), bytes.size())) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_SaveByRename(benchmark::State& state) { Save(state, false); }
void BM_SaveInPlaceWithItsCopy(benchmark::State& state) { Save(state, true); }
BENCHMARK(BM_SaveByRename)->ArgName("MB")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveInPlaceWithItsCopy)->ArgName("MB")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLooksForACopy(benchmark::State& state) {
  const Folder folder;
  const std::string path = folder.File("layout.mrk");
  std::ofstream(path) << Bytes(64 << 10);
  for (int i = 0; i < state.range(0); ++i) std::ofstream(folder.File("other" + std::to_string(i) + ".mrk")) << "x";
  std::string bytes;
  for (auto _ : state) benchmark::DoNotOptimize(platform::KeptCopies::ToOffer(path, bytes));
}
BENCHMARK(BM_OpenLooksForACopy)->ArgName("files")->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
