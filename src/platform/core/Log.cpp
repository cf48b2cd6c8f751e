// Log output: one line per call, flushed at once so that a killed process keeps its last lines.
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Files.h"

namespace tw {
namespace {
FILE* g_file = nullptr;
bool g_echo = true;
std::function<void(LogLevel, std::string_view)> g_sink;
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  const char* prefix = level == LogLevel::Error ? "error: " : "";
  if (level == LogLevel::Error || g_echo) {
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  if (g_file) {
    std::fprintf(g_file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(g_file);
  }
  if (g_sink) g_sink(level, line);
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  // A FIFO or a device in place of the log must neither hang the game nor receive its lines.
  std::string problem;
  g_file = OpenOutputStream(path, true, problem);
  if (!g_file) Error("log: {}: {}; the log goes to standard error only", path, problem);
  return g_file != nullptr;
}

void Log::CloseFile() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void Log::SetEcho(bool echoInfo) { g_echo = echoInfo; }
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) { g_sink = std::move(sink); }

}  // namespace tw
