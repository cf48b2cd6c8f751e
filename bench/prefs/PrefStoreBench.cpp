// Prints the cost of one preference write and read, of opening a filled store, and of one atomic
// data-folder write, each on a fresh temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder for one benchmark run, removed afterwards. TMPDIR chooses the disk measured.
struct BenchDir {
  fs::path path;
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "torqway-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void SetInt(benchmark::State& state) {
  BenchDir dir;
  tw::PrefStore store;
  auto durability = state.range(0) ? tw::PrefDurability::PowerLoss : tw::PrefDurability::Crash;
  if (!store.Open((dir.path / "prefs.db").string(), durability)) state.SkipWithError("open failed");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("MoneyInBank", ++i));
  state.SetLabel(state.range(0) ? "durable against power loss"
                                : "durable against a killed process");
}
BENCHMARK(SetInt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void GetInt(benchmark::State& state) {
  BenchDir dir;
  tw::PrefStore store;
  if (!store.Open((dir.path / "prefs.db").string())) state.SkipWithError("open failed");
  for (int i = 0; i < 200; ++i) store.SetInt("car" + std::to_string(i) + "Speed", i);
  const bool hit = state.range(0) != 0;
  const std::string key = hit ? "car100Speed" : "absentKey";
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key, -1));
  state.SetLabel(hit ? "stored key" : "absent key");
}
BENCHMARK(GetInt)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Start-up cost: open, check and prepare a store holding a full game's keys.
void OpenFilledStore(benchmark::State& state) {
  BenchDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  {
    tw::PrefStore store;
    store.Open(path);
    for (int i = 0; i < 300; ++i) store.SetInt("key" + std::to_string(i), i);
  }
  for (auto _ : state) {
    tw::PrefStore store;
    benchmark::DoNotOptimize(store.Open(path));
  }
}
BENCHMARK(OpenFilledStore)->Unit(benchmark::kMicrosecond);

void DataFolderWrite(benchmark::State& state) {
  BenchDir dir;
  tw::DataFolder folder;
  std::string error;
  if (!folder.Open(dir.path, error)) state.SkipWithError(error.c_str());
  const std::string text(static_cast<size_t>(state.range(0)), 'j');
  for (auto _ : state) benchmark::DoNotOptimize(folder.WriteText("CustomAdsFile.json", text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(DataFolderWrite)->Arg(2 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
