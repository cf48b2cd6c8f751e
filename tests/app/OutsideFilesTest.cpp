// Files named on the command line: the game writes only over regular files or new files in
// existing folders, reads only regular files up to their cap, and says what is wrong in one line.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

using tw::test::RunTorqway;
namespace fs = std::filesystem;

namespace {

std::string Fixture() { return tw::test::SourceDir() + "/tests/fixtures/app"; }

// Counting newlines shows both that something was said and that it was not spread over several
// lines.
void ExpectOneLine(const tw::test::RunResult& r) {
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Every kind of thing that is not a regular file, to be refused as an output or an input.
struct Hostile {
  // Must stay the first member: the paths below are initialised from it in declaration order. It
  // is also destroyed last, after the destructor has closed the socket.
  tw::test::TempDir dir;
  fs::path fifo = dir.path() / "fifo", folder = dir.path() / "folder", socket = dir.path() / "sock";
  int socketFd = -1;
  Hostile() {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folder);
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    // Binding is what creates the socket's entry in the folder; nothing needs to listen on it for
    // the path to be of the socket kind.
    EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~Hostile() { ::close(socketFd); }
  struct Target {
    std::string path, kind;
  };
  // Pairs each path with a fragment its error message must contain. The last one is not an
  // existing thing of the wrong kind but a file whose parent folder is missing.
  std::vector<Target> Targets() const {
    return {{fifo.string(), "FIFO"},
            {folder.string(), "folder"},
            {socket.string(), "socket"},
            {"/dev/full", "device"},
            {"/dev/null", "device"},
            {(dir.path() / "missing" / "shot.png").string(), "does not exist"}};
  }
};

TEST(OutsideFiles, ScreenshotAndTraceRefuseAnythingButAFileWithUsageStatus) {
  Hostile h;
  for (const auto& t : h.Targets()) {
    SCOPED_TRACE(t.path);
    // --frames goes with --screenshot because the command-line table in AppTest.cpp refuses
    // --screenshot alone, which would be an error for another reason than the path.
    auto shot = RunTorqway({"--frames", "1", "--screenshot", t.path, "--data-dir", h.dir.str()});
    EXPECT_EQ(shot.status, 2);
    EXPECT_NE(shot.err.find("--screenshot " + t.path + ": "), std::string::npos) << shot.err;
    EXPECT_NE(shot.err.find(t.kind), std::string::npos) << shot.err;
    ExpectOneLine(shot);
    auto trace = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", h.dir.str(),
                             "--seconds", "0.1", "--trace", t.path});
    EXPECT_EQ(trace.status, 2);
    EXPECT_NE(trace.err.find("--trace " + t.path + ": "), std::string::npos) << trace.err;
    ExpectOneLine(trace);
  }
  // Each is still what it was, and no folder was made.
  EXPECT_TRUE(fs::is_fifo(h.fifo));
  // Still empty, so no output was placed inside the folder under some name of its own.
  EXPECT_TRUE(fs::is_empty(h.folder));
  EXPECT_TRUE(fs::is_socket(h.socket));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists(h.dir.path() / "missing"));
}

TEST(OutsideFiles, TraceReplacesARegularFile) {
  tw::test::TempDir dir;
  const fs::path trace = dir.path() / "trace.csv";
  std::ofstream(trace) << "old contents that are longer than nothing\n";
  auto r = RunTorqway({"sim", "--content-dir", Fixture(), "--data-dir", dir.str(), "--seconds",
                       "0.1", "--trace", trace.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(trace);
  std::string first;
  std::getline(in, first);
  // The old file began with other text, so finding the header at position 0 shows that the trace
  // was written from the start of the file and not appended.
  EXPECT_EQ(first.rfind("step,time", 0), 0u) << first;
}

TEST(OutsideFiles, InputReadsOnlyRegularFilesUpToItsCap) {
  Hostile h;
  const fs::path big = h.dir.path() / "big.txt";
  {
    // The inner scope closes the stream, so the whole file is on disk before the runs below read
    // it.
    std::ofstream out(big);
    std::string line = "0 key Up down\n";
    // Writes just past the cap. The line is 14 bytes and 8388608 / 14 rounds down to 599186; the
    // `<=` adds one more pass, giving 599187 lines or 8388618 bytes, 10 over the limit.
    for (size_t n = 0; n <= (8u << 20) / line.size(); ++n) out << line;
  }
  struct Case {
    std::string path, problem;
  } cases[] = {
      {"/dev/zero", "it is a device, not a file"},
      {h.fifo.string(), "it is a FIFO (named pipe), not a file"},
      {h.folder.string(), "it is a folder, not a file"},
      {h.socket.string(), "it is a socket, not a file"},
      {(h.dir.path() / "none.txt").string(), "no such file"},
      {big.string(), "is larger than the limit of 8388608 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A plain read would never finish on some of these: /dev/zero has no end, and opening a FIFO
    // for reading normally waits for a writer. The program has to look at the kind of file first.
    auto r = RunTorqway(
        {"sim", "--content-dir", Fixture(), "--data-dir", h.dir.str(), "--input", c.path});
    // An input that cannot be read exits with 1, whereas a bad output path in the test above
    // counts as a usage error and exits with 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("torqway: " + c.path + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    ExpectOneLine(r);
  }
}

TEST(OutsideFiles, LogInPlaceOfAFifoNeitherHangsNorIsWritten) {
  tw::test::TempDir dir;
  const fs::path log = dir.path() / "torqway.log";
  // The FIFO stands where the log belongs, and nobody reads from it, so an ordinary open for
  // writing would block.
  ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
  auto r = RunTorqway({"--data-dir", dir.str(), "prefs", "list"});
  // Losing the log is reported on the error stream but does not fail the command.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("torqway.log: it is a FIFO"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_fifo(log));
}

}  // namespace
