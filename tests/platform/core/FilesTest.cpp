// Outside paths: reads take regular files only and stop at their cap; writes replace nothing but
// a regular file, never create folders and never leave a half-written file behind.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Files.h"
#include "support/TestSupport.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Runs the file functions over the kinds of thing a path can name and checks result, message and
// what is left on disk. Every test builds a fresh Zoo in a temporary folder; two tests walk tables
// of paths through the functions, and the others write and read back. Slurp reads with a plain
// stream, so contents are checked without the code under test. The tests need a POSIX system with
// FIFOs, Unix sockets and the nodes under /dev, /dev/full among them.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder holding one of every kind of thing a path can name.
struct Zoo {
  // Declared before the paths, so it exists when they are built. The destructor body closes the
  // socket before this folder is destroyed.
  test::TempDir dir;
  fs::path file, empty, folder, fifo, socket, link, dangling;
  int socketFd = -1;
  Zoo() {
    file = dir.path() / "file.txt";
    std::ofstream(file) << "twelve bytes";
    empty = dir.path() / "empty";
    // Opening the stream creates the file; nothing is written, so it stays at zero bytes.
    std::ofstream(empty).flush();
    folder = dir.path() / "folder";
    fs::create_directory(folder);
    fifo = dir.path() / "fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    socket = dir.path() / "sock";
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf stays within sun_path and ends it with a zero byte.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    // bind is what makes the socket appear in the folder; nobody has to listen on it for the path
    // to have that kind.
    EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    link = dir.path() / "link";
    fs::create_symlink(file, link);
    dangling = dir.path() / "dangling";
    fs::create_symlink(dir.path() / "nowhere", dangling);
  }
  ~Zoo() { ::close(socketFd); }
};

TEST(Files, ReadTakesRegularFilesUpToTheirCap) {
  Zoo z;
  // The cap is inclusive: 12 bytes pass at 12 and fail at 11, and an empty file passes at 0. A
  // link counts as its target. /dev/zero has no end and a FIFO without a writer can block on
  // opening, so these must be refused by kind, not by reading.
  struct Case {
    std::string path;
    std::size_t cap;
    bool ok;
    std::string problem;  // a part of the one-line problem
  } cases[] = {
      {z.file.string(), 100, true, ""},
      {z.file.string(), 12, true, ""},
      {z.file.string(), 11, false, "file of 12 bytes is larger than the limit of 11 bytes"},
      {z.empty.string(), 0, true, ""},
      {z.link.string(), 100, true, ""},
      {(z.dir.path() / "missing").string(), 100, false, "no such file"},
      {z.dangling.string(), 100, false, "no such file"},
      {z.folder.string(), 100, false, "folder"},
      {z.fifo.string(), 100, false, "FIFO"},
      {z.socket.string(), 100, false, "socket"},
      {"/dev/zero", 1u << 20, false, "device"},
      {"/dev/null", 100, false, "device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with old text, so the failing cases prove that out is emptied and not merely left
    // alone.
    std::string out = "stale", problem;
    EXPECT_EQ(ReadRegularFile(c.path, c.cap, out, problem), c.ok) << problem;
    if (c.ok) {
      EXPECT_EQ(out, c.path == z.empty.string() ? "" : "twelve bytes");
    } else {
      EXPECT_TRUE(out.empty());
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
  }
}

TEST(Files, OutputGoesOnlyToRegularFilesOrNewNamesInExistingFolders) {
  Zoo z;
  struct Case {
    std::string path;
    bool ok;
    std::string problem;
  } cases[] = {
      {z.file.string(), true, ""},
      {(z.dir.path() / "new.png").string(), true, ""},
      {z.link.string(), true, ""},
      {z.folder.string(), false, "folder"},
      {z.folder.string() + "/", false, "folder"},
      {z.fifo.string(), false, "FIFO"},
      {z.socket.string(), false, "socket"},
      {"/dev/full", false, "device"},
      {"/dev/null", false, "device"},
      {z.dangling.string(), false, "link to nothing"},
      {(z.dir.path() / "no" / "such" / "shot.png").string(), false, "does not exist"},
      {(z.file / "below-a-file.png").string(), false, "is a file"},
      {"", false, "no file name"},
  };
  // The check, the whole write and the stream must agree on every path, so a caller may check
  // early and write later by either route.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string problem;
    EXPECT_EQ(CheckOutputPath(c.path, problem), c.ok) << problem;
    if (!c.ok) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    // Cleared so that a message from the check cannot pass for one from the write.
    problem.clear();
    EXPECT_EQ(WriteFileWhole(c.path, "PNG", problem), c.ok) << problem;
    std::FILE* f = OpenOutputStream(c.path, false, problem);
    EXPECT_EQ(f != nullptr, c.ok) << problem;
    if (f) std::fclose(f);
  }
  // Nothing that was refused changed kind, and no folder was made.
  EXPECT_TRUE(fs::is_fifo(z.fifo));
  EXPECT_TRUE(fs::is_socket(z.socket));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_directory(z.folder));
  EXPECT_TRUE(fs::is_empty(z.folder));
  EXPECT_FALSE(fs::exists(z.dir.path() / "no"));
  // is_symlink looks at the link itself, so this holds although its target does not exist.
  EXPECT_TRUE(fs::is_symlink(z.dangling));
}

TEST(Files, WholeWritesReplaceTheFileAndKeepLinks) {
  Zoo z;
  std::string problem;
  ASSERT_TRUE(WriteFileWhole(z.link.string(), "through the link", problem)) << problem;
  // The new text has to land in the target; putting a new file in place of the link would leave a
  // plain file here.
  EXPECT_TRUE(fs::is_symlink(z.link));
  EXPECT_EQ(Slurp(z.file), "through the link");
  ::chmod(z.file.c_str(), 0600);
  ASSERT_TRUE(WriteFileWhole(z.file.string(), "", problem)) << problem;
  EXPECT_EQ(fs::file_size(z.file), 0u);
  // The mode was set to 0600 just before, so this shows that replacing the contents keeps the
  // permissions instead of falling back to default ones.
  EXPECT_EQ(fs::status(z.file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // No name containing ".part-" may remain in the folder once the writes have finished.
  for (const auto& e : fs::directory_iterator(z.dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

TEST(Files, StreamsTruncateOrAppend) {
  Zoo z;
  std::string problem;
  std::FILE* f = OpenOutputStream(z.file.string(), true, problem);
  ASSERT_NE(f, nullptr) << problem;
  std::fputs(", more", f);
  // Closing flushes the buffered text; read before this, the file could still look unchanged.
  std::fclose(f);
  EXPECT_EQ(Slurp(z.file), "twelve bytes, more");
  f = OpenOutputStream(z.file.string(), false, problem);
  ASSERT_NE(f, nullptr) << problem;
  // Shorter than the old contents, so a tail left by a missing truncation would show.
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_EQ(Slurp(z.file), "new");
}

}  // namespace
}  // namespace tw
