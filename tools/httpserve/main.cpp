// tw_httpserve [--port N] [--root DIR] [--demo] [--demo-version N]: serves files of a folder
// and/or the demo more-apps catalogue on 127.0.0.1 until interrupted, logging every request.
// The demo's descriptor is /more-apps.json and its icons /icons/N.png.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DemoCatalogue.h"
#include "LocalHttpServer.h"

namespace {

// Returns the exit status 2 so that main can return the call directly. With a null `problem` only
// the usage is printed, as for --help, which then exits with 0.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "tw_httpserve: %s\n", problem);
  std::fprintf(stderr,
               "usage: tw_httpserve [--port N] [--root DIR] [--demo] [--demo-version N]\n"
               "  serves DIR and/or the demo more-apps catalogue on 127.0.0.1 (loopback only)\n");
  return 2;
}

// Takes the whole string or nothing: "80x" stops before its end and "" has no digits, so both
// fail. An overflowing number comes back as the limit of long, which the ranges used here exclude.
// `out` is overwritten even on failure.
bool ParseInt(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  long port = 8642, version = 1;
  std::string root;
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` on to the value, so the loop does not read it as an option next. Null means the
    // option was the last argument.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--port") {
      const char* v = next();
      if (!v || !ParseInt(v, 0, 65535, port)) return Usage("--port needs a port number from 0 to 65535");
    } else if (a == "--root") {
      const char* v = next();
      if (!v || !*v) return Usage("--root needs a folder");
      root = v;
      if (!std::filesystem::is_directory(root)) return Usage(("--root " + root + ": no such folder").c_str());
    } else if (a == "--demo") {
      demo = true;
    } else if (a == "--demo-version") {
      const char* v = next();
      if (!v || !ParseInt(v, -1000000, 1000000, version)) return Usage("--demo-version needs a whole number");
      // Asking for a version implies --demo.
      demo = true;
    } else if (a == "--help" || a == "-h") {
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  if (!demo && root.empty()) return Usage("give --root DIR, --demo or both");

  // The signals are taken by sigwait below, not by a handler.
  sigset_t stop;
  // Blocked before Start(), because a new thread inherits the mask. Otherwise the serving thread
  // could receive the signal, and its default action would end the process before the orderly
  // stop.
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  tw::httpserve::LocalHttpServer server;
  std::string error;
  if (!server.Start(static_cast<std::uint16_t>(port), &error)) {
    std::fprintf(stderr, "tw_httpserve: %s\n", error.c_str());
    return 1;
  }
  if (!root.empty()) server.ServeFolder(root);
  // Taken after Start(), since with --port 0 the real port is known only then.
  const std::string base = server.Url("");
  if (demo) tw::httpserve::ServeDemo(server, static_cast<int>(version));
  // Runs on the serving thread. The flush makes each line appear at once even when the output goes
  // to a pipe or a file.
  server.SetRequestLog([](const std::string& line) {
    std::printf("tw_httpserve: %s\n", line.c_str());
    std::fflush(stdout);
  });
  std::printf("tw_httpserve: serving %s%s at %s/ (loopback only; Ctrl-C stops)\n",
              root.empty() ? "" : root.c_str(), demo ? (root.empty() ? "the demo catalogue" : " and the demo catalogue") : "",
              base.c_str());
  if (demo)
    std::printf("tw_httpserve: descriptor (version %ld): %s/more-apps.json\n", version, base.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop, &sig);
  // Joins the serving thread first, so no request line can follow the last message.
  server.Stop();
  std::printf("tw_httpserve: stopped\n");
  return 0;
}
