// POSIX file access for outside paths: stat before open so that nothing but a regular file is
// ever opened for reading or writing, non-blocking opens, and write-then-rename replacement.
#include "platform/core/Files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace tw {
namespace {

namespace fs = std::filesystem;

std::string Errno(int e) { return std::strerror(e); }

// What a non-regular file is, as the end of "it is ...".
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// close may overwrite errno, so the value of the earlier failure is put back afterwards.
void CloseKeepingErrno(int fd) {
  int e = errno;
  ::close(fd);
  errno = e;
}

// write may take only part of the bytes, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the cause, which WriteFileWhole
// saves. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string SizeProblem(unsigned long long size, std::size_t maxBytes) {
  return fmt::format("file of {} bytes is larger than the limit of {} bytes", size, maxBytes);
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& problem) {
  // Cleared before the checks, so a refused path does not leave the caller with old contents.
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    problem = errno == ENOENT ? "no such file" : "cannot be read: " + Errno(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = KindOf(st.st_mode);
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    problem = SizeProblem(static_cast<unsigned long long>(st.st_size), maxBytes);
    return false;
  }
  // Non-blocking, so that a FIFO swapped in after the check cannot hang the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot be read: " + Errno(errno);
    return false;
  }
  // The path may name another file than the one stat saw, so the type is checked again on the open
  // descriptor, which can no longer change to a different file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = KindOf(st.st_mode);
    ::close(fd);
    return false;
  }
  // The size is only a first guess: the loop below grows the buffer if the file is longer, and the
  // last resize trims it if shorter.
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // One byte past the size seen: a file that grew past the limit meanwhile is still refused.
  for (;;) {
    // With maxBytes 100 and a file of 40 bytes, the full buffer grows to min(101, 65576) = 101,
    // the next read returns 0 and the loop ends with got = 40. Had the file grown to 150
    // meanwhile, got would reach 101, the loop would stop here and the size check below would
    // refuse it.
    if (got == out.size()) {
      if (out.size() > maxBytes) break;
      out.resize(std::min(maxBytes + 1, out.size() + 65536));
    }
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot be read: " + Errno(errno);
      CloseKeepingErrno(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    out.clear();
    problem = SizeProblem(got, maxBytes);
    return false;
  }
  out.resize(got);
  return true;
}

bool CheckOutputPath(const std::string& path, std::string& problem) {
  if (path.empty()) {
    problem = "no file name given";
    return false;
  }
  if (path.back() == '/') {
    problem = "it names a folder, not a file";
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // Permissions are not looked at, so true does not promise that a later open succeeds.
    if (S_ISREG(st.st_mode)) return true;
    problem = KindOf(st.st_mode);
    return false;
  }
  if (errno != ENOENT) {
    problem = errno == ENOTDIR ? "a part of the path is a file, not a folder"
                               : "cannot be reached: " + Errno(errno);
    return false;
  }
  // stat follows links and found nothing, so if lstat does find an entry under this name, it is a
  // link whose target is missing.
  if (::lstat(path.c_str(), &st) == 0) {
    problem = "it is a link to nothing";
    return false;
  }
  fs::path parent = fs::path(path).parent_path();
  // A bare name such as "out.txt" has an empty parent, which stat would reject; it means the
  // current folder.
  if (parent.empty()) parent = ".";
  if (::stat(parent.c_str(), &st) != 0) {
    problem =
        errno == ENOENT || errno == ENOTDIR
            ? fmt::format("the folder {} does not exist", parent.string())
            : fmt::format("the folder {} cannot be reached: {}", parent.string(), Errno(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    problem = fmt::format("{} is not a folder", parent.string());
    return false;
  }
  return true;
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& problem) {
  if (!CheckOutputPath(path, problem)) return false;
  // Through a link, the file it names is replaced and the link kept.
  std::string target = path;
  struct stat st {};
  bool existed = ::stat(path.c_str(), &st) == 0;
  // Keeps the permission bits with set-user-id, set-group-id and sticky, but not the file type.
  const mode_t oldMode = existed ? (st.st_mode & 07777) : 0;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    std::error_code ec;
    // Resolved so that rename replaces the file and not the link, and so that the temporary file
    // lies in the real target's folder: rename cannot cross file systems.
    target = fs::canonical(path, ec).string();
    if (ec) {
      problem = "the link cannot be followed: " + ec.message();
      return false;
    }
  }
  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    // For target "a.txt" and the random number 0x1f this gives "a.txt.part-0000001f".
    tmp = fmt::format("{}.part-{:08x}", target, rd());
    // O_EXCL makes the open fail if the name is taken, so another file is never overwritten. Only
    // that failure is worth a new number; any other ends the loop, with errno left for the
    // message.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    problem = "cannot be written: " + Errno(errno);
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on a
  // file with missing contents.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // The temporary file is a new one with default permissions, so the old file's mode has to be
  // carried over by hand.
  if (ok && existed) ::fchmod(fd, oldMode);
  // Saved now because the close and unlink calls below may change errno before the message is
  // built.
  int writeErrno = errno;
  // Some file systems report a write error only at close, so its failure counts too, unless an
  // earlier error is already held.
  if (::close(fd) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  // The target may have been swapped for something else meanwhile: never rename over that.
  if (ok && ::lstat(target.c_str(), &lst) == 0 && !S_ISREG(lst.st_mode)) {
    ::unlink(tmp.c_str());
    problem = KindOf(lst.st_mode);
    return false;
  }
  // Rename swaps the name in one step: another process opening the target gets either the old file
  // or the complete new one.
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    writeErrno = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    problem = "cannot be written: " + Errno(writeErrno);
    return false;
  }
  return true;
}

std::FILE* OpenOutputStream(const std::string& path, bool append, std::string& problem) {
  if (!CheckOutputPath(path, problem)) return nullptr;
  // O_TRUNC is left out on purpose: the file is emptied only after fstat has shown it to be
  // regular. O_NONBLOCK makes opening a FIFO without a reader fail instead of waiting.
  int fd = ::open(path.c_str(),
                  O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                  0666);
  if (fd < 0) {
    problem = "cannot be written: " + Errno(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = KindOf(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  // Non-blocking mode was needed only for the open, so the stream gets a descriptor with it
  // switched off.
  if ((!append && ::ftruncate(fd, 0) != 0) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    problem = "cannot be written: " + Errno(errno);
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close. Mode "w" does not truncate here, as fdopen leaves the file's contents alone.
  std::FILE* f = ::fdopen(fd, append ? "a" : "w");
  if (!f) {
    problem = "cannot be written: " + Errno(errno);
    ::close(fd);
  }
  return f;
}

}  // namespace tw
