// The save file: any bytes as prefs.db, opened the way the game opens it (checks, salvage of a
// damaged file, moving aside, reading into memory), listed and closed. Every line the store logs
// must be one line.
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

TW_FUZZ_TARGET(prefs) {
  static const std::string dir = tw::fuzz::ScratchDir("prefs");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(e.path(), ec);
  const std::string path = dir + "/prefs.db";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<std::string> lines;
  tw::Log::SetSink([&](tw::LogLevel, std::string_view line) { lines.emplace_back(line); });
  {
    tw::PrefStore store;
    store.Open(path);
    for (const tw::PrefEntry& e : store.List())
      tw::fuzz::ExpectOneLine(tw::FormatPrefLine(e), "a listed key");
    store.SetInt("MoneyInBank", 1);
  }
  tw::Log::SetSink({});
  for (const std::string& l : lines) tw::fuzz::ExpectOneLine(l, "a log line");
}
