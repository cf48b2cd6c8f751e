// Data folder resolution and atomic file writes inside it (POSIX: write, fsync, rename).
#include "platform/prefs/DataFolder.h"

#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tw {
namespace {

namespace fs = std::filesystem;

// Not owned. SetCurrent sets it and the destructor of the folder it points to clears it, so it
// does not outlive that folder.
DataFolder* g_current = nullptr;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string Errno() { return std::strerror(errno); }

// Reads the whole regular file, at most `maxBytes` of it, into any byte container.
template <typename Container>
bool ReadAll(const fs::path& path, std::string_view name, std::size_t maxBytes, Container& out,
             std::string* error) {
  // Data is read into a separate string and copied to the output only on success, so a failed read
  // leaves the output empty.
  out.clear();
  std::string data, problem;
  if (!ReadRegularFile(path.string(), maxBytes, data, problem)) {
    SetError(error, "cannot read \"" + std::string(name) + "\" (" + path.string() + "): " + problem);
    return false;
  }
  out.assign(data.begin(), data.end());
  return true;
}

}  // namespace

DataFolder::~DataFolder() {
  if (g_current == this) g_current = nullptr;
}

fs::path DataFolder::Resolve(std::string_view overrideDir, std::string& error) {
  if (!overrideDir.empty()) {
    std::error_code ec;
    // Made absolute against the working directory of this moment, so a later change of directory
    // does not move the folder. The normalization below is purely textual: "../save" given in
    // /tmp/run yields /tmp/save.
    fs::path p = fs::absolute(fs::path(overrideDir), ec);
    if (ec) {
      error = "data folder: cannot use \"" + std::string(overrideDir) + "\": " + ec.message();
      return {};
    }
    return p.lexically_normal();
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to HOME instead of failing. With
  // XDG_DATA_HOME=data and HOME=/home/u the result is /home/u/.local/share/torqway.
  if (xdg && *xdg && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "torqway").lexically_normal();
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    error = "data folder: HOME is not set; give one with --data-dir DIR";
    return {};
  }
  if (!fs::path(home).is_absolute()) {
    error = "data folder: HOME (" + std::string(home) +
            ") is not an absolute path; give one with --data-dir DIR";
    return {};
  }
  return (fs::path(home) / ".local" / "share" / "torqway").lexically_normal();
}

bool DataFolder::Open(const fs::path& root, std::string& error) {
  if (root.empty()) {
    error = "data folder: no folder given";
    return false;
  }
  std::error_code ec;
  fs::path abs = fs::absolute(root, ec).lexically_normal();
  // Success is judged by ec and the directory check, not by the return value, which is also false
  // when the folder already exists.
  if (!ec) fs::create_directories(abs, ec);
  if (ec || !fs::is_directory(abs)) {
    error = "data folder: cannot create " + root.string() + ": " +
            (ec ? ec.message() : std::string("a file of that name is in the way"));
    return false;
  }
  // Assigned only after every check has passed, which is what keeps the previous folder in use
  // when Open fails.
  root_ = abs;
  return true;
}

// The gate for file names: the read, write, delete and existence calls all take their path from
// here. It looks only at the text of the name, so a valid name need not exist on disk.
fs::path DataFolder::PathOf(std::string_view name, std::string* error) const {
  auto reject = [&](const char* why) {
    SetError(error, "data folder: rejected file name \"" + std::string(name) + "\": " + why);
    return fs::path();
  };
  if (root_.empty()) {
    SetError(error, "data folder: no data folder is open");
    return {};
  }
  if (name.empty()) return reject("empty");
  // System calls end a path at the first NUL, so they would act on a shorter name than the one
  // checked here.
  if (name.find('\0') != std::string_view::npos) return reject("contains a NUL byte");
  // Joining an absolute path with the / operator discards the left side, so root_ would drop out
  // of the result.
  if (name.front() == '/') return reject("absolute paths are not allowed");
  std::string_view last;
  size_t start = 0;
  // The <= matters for a trailing slash: "a/" gives the part "a", then start is 2, equal to the
  // size, and one more pass yields an empty last part, which is rejected below. With < the name
  // would pass as "a".
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // Whole parts are compared, so "..x" is accepted, while "a/../b" is refused although it would
    // end up inside the folder.
    if (part == "..") return reject("\"..\" would leave the data folder");
    last = part;
    start = end + 1;
  }
  if (last.empty() || last == ".") return reject("does not end in a file name");
  // Empty and "." parts in the middle are harmless and vanish here: "a//./b" becomes "a/b".
  return root_ / fs::path(name).lexically_normal();
}

bool DataFolder::Exists(std::string_view name) const {
  fs::path p = PathOf(name);
  std::error_code ec;
  // The ec overload turns a file system error into false instead of an exception. A rejected name
  // is also just false, with no message.
  return !p.empty() && fs::is_regular_file(p, ec);
}

bool DataFolder::ReadText(std::string_view name, std::string& text, std::string* error,
                          std::size_t maxBytes) const {
  // Cleared before the name is checked, since a rejected name never reaches ReadAll and its clear.
  text.clear();
  fs::path p = PathOf(name, error);
  return !p.empty() && ReadAll(p, name, maxBytes, text, error);
}

bool DataFolder::ReadBytes(std::string_view name, std::vector<std::uint8_t>& bytes,
                           std::string* error, std::size_t maxBytes) const {
  bytes.clear();
  fs::path p = PathOf(name, error);
  return !p.empty() && ReadAll(p, name, maxBytes, bytes, error);
}

bool DataFolder::WriteText(std::string_view name, std::string_view text, std::string* error) const {
  return WriteAtomic(name, text.data(), text.size(), error);
}

bool DataFolder::WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                            std::string* error) const {
  return WriteAtomic(name, bytes.data(), bytes.size(), error);
}

bool DataFolder::WriteAtomic(std::string_view name, const void* data, size_t size,
                             std::string* error) const {
  fs::path target = PathOf(name, error);
  if (target.empty()) return false;
  auto fail = [&](const std::string& reason) {
    SetError(error,
             "cannot write \"" + std::string(name) + "\" (" + target.string() + "): " + reason);
    return false;
  };
  std::error_code ec;
  fs::path dir = target.parent_path();
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message());
  // A file cannot be renamed over a folder, so this is caught before any data is written.
  if (fs::is_directory(target, ec)) return fail("a folder of that name is in the way");

  // The temporary sits beside the target so the rename stays within one file system.
  static std::atomic<unsigned> counter{0};
  // Process id and counter keep concurrent writers apart: the first write by process 4120 to
  // "shots/a.png" uses "shots/.a.png.tmp-4120-0". O_EXCL then makes the open fail if that name
  // already exists.
  fs::path tmp = dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                        "-" + std::to_string(counter++));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail(Errno());
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  // write may accept only part of the data: if it takes 6 of 10 bytes, p moves on by 6 and 4
  // remain. An interrupted call is repeated, and with size 0 the loop is skipped, leaving an empty
  // file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Copied before the cleanup, because close and unlink may overwrite errno.
      std::string reason = Errno();
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(reason);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the new name pointing at empty blocks.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string reason = Errno();
    ::unlink(tmp.c_str());
    return fail(reason);
  }
  // Replaces an existing target in a single step, so no reader finds the name missing or the
  // content partial.
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::string reason = Errno();
    ::unlink(tmp.c_str());
    return fail(reason);
  }
  // Make the rename itself durable; failure here does not undo the completed write.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool DataFolder::Delete(std::string_view name, std::string* error) const {
  fs::path p = PathOf(name, error);
  if (p.empty()) return false;
  std::error_code ec;
  // Checked first because fs::remove would also delete an empty folder.
  if (fs::is_directory(p, ec)) {
    SetError(error,
             "cannot delete \"" + std::string(name) + "\" (" + p.string() + "): it is a folder");
    return false;
  }
  // For an absent file remove returns false with ec clear, so only ec decides failure. It also
  // resets whatever the folder check left in ec.
  fs::remove(p, ec);
  if (ec) {
    SetError(error,
             "cannot delete \"" + std::string(name) + "\" (" + p.string() + "): " + ec.message());
    return false;
  }
  return true;
}

DataFolder& DataFolder::Current() {
  // Callers need no null check: with no current folder they share one that was never opened, whose
  // operations fail with "no data folder is open".
  if (g_current) return *g_current;
  static DataFolder* unset = new DataFolder;  // never destroyed: safe from static destructors
  return *unset;
}

void DataFolder::SetCurrent(DataFolder* folder) { g_current = folder; }

}  // namespace tw
