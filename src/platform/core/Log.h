// The platform log: plain text lines at a normal or an error level, to standard error and to a
// log file in the data folder once one is opened.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace tw {

enum class LogLevel { Info, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view line);
  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }
  // Appends every later line to this file (created if missing). Returns false if it cannot.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  // Normal-level lines go to standard error only when this is on (errors always do).
  static void SetEcho(bool echoInfo);
  // Test hook: sees every line after it is written. Pass an empty function to remove.
  static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
};

}  // namespace tw
