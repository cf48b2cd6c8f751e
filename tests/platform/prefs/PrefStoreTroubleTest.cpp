// Saves in trouble: a read-only folder and a full disk (made for real in a child process) still
// show the saved values and say once that progress will not be saved; files of other programs,
// empty files and saves from before the application id; writes that must land together.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/prefs/PrefSalvage.h"
#include "platform/prefs/PrefStore.h"
#include "support/TestSupport.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` in a child process and returns its text: "" or "ok: <note>" for success, else
// what went wrong. Lets a test drop privileges or mount a filesystem of its own.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string result = body();
    if (result.empty()) result = "ok";
    ssize_t ignored = write(fds[1], result.data(), result.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died: " + out;
  if (out.rfind("ok", 0) == 0) {
    if (out.size() > 2) std::printf("[ note     ] %s\n", out.c_str() + 4);
    return "";
  }
  return out.empty() ? "the child reported nothing" : out;
}

// A save with a bank, a string and a float, closed cleanly.
void WriteSave(const std::string& path) {
  PrefStore s;
  s.Open(path);
  s.SetInt("MoneyInBank", 500);
  s.SetString("Car0Color", "Red");
  s.SetFloat("SfxVolume", 0.5f);
}

// Checks, inside the child, that the store shows the save and says it will not keep changes.
std::string ExpectReadableButUnsaved(const std::string& path) {
  PrefStore s;
  std::vector<std::string> told;
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  const bool persistent = s.Open(path);
  s.SetUnsavedListener([&](const std::string& reason) { told.push_back(reason); });
  Log::SetSink({});
  if (persistent) return "the store claims the file is in use";
  if (s.GetInt("MoneyInBank", -1) != 500 || s.GetString("Car0Color") != "Red" ||
      s.GetFloat("SfxVolume") != 0.5f)
    return "the saved values do not read (bank " + std::to_string(s.GetInt("MoneyInBank", -1)) +
           ")";
  if (told.size() != 1 || told[0].empty() || s.UnsavedReason().empty())
    return "the player was not told once";
  if (errors.size() != 1 || errors[0].find("progress will not be saved") == std::string::npos)
    return "the log does not say it once: " + (errors.empty() ? "" : errors[0]);
  // Changes work for the session and never reach the file.
  if (!s.SetInt("MoneyInBank", 900) || s.GetInt("MoneyInBank") != 900)
    return "the session cannot change a value";
  return "";
}

class PrefTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override { Log::SetSink({}); }
  std::string DbPath() const { return (dir.path() / "prefs.db").string(); }
  test::TempDir dir;
  std::vector<std::string> errors;
};

TEST_F(PrefTroubleTest, ReadOnlyFolderShowsTheSaveAndSaysItWillNotBeSaved) {
  WriteSave(DbPath());
  const std::string before = ReadFile(DbPath());
  ::chmod(dir.path().c_str(), 0755);
  std::string how;
  const std::string result = InChild([&]() -> std::string {
    // Root writes anywhere: become an unprivileged user. Anyone else: take the write bit away.
    if (geteuid() == 0) {
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        return "cannot drop root privileges (no CAP_SETUID)";
    } else if (::chmod(dir.path().c_str(), 0555) != 0) {
      return "cannot make the folder read-only";
    }
    // The condition must be real, or the test proves nothing.
    int fd = ::open((dir.path() / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) return "the folder is still writable";
    std::string r = ExpectReadableButUnsaved(DbPath());
    return r.empty() ? "ok: read-only folder as uid " + std::to_string(geteuid()) : r;
  });
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result, "");
  EXPECT_EQ(ReadFile(DbPath()), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "files were left";
}

// Makes `dir` a full filesystem for this (child) process: a small tmpfs of its own, mounted in
// a private mount namespace (as root, or through a user namespace), filled up. Where no mount
// is possible, a file-size limit stops every file from growing, which is what a full disk does
// to the store. `how` says which; `prepare` runs before the filling.
std::string MakeFull(const fs::path& dir, const std::function<void()>& prepare, std::string& how) {
  bool mounted = false;
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    if (uid != 0) {  // map ourselves in the new user namespace
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    }
    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") == 0;
  }
  prepare();
  if (mounted) {
    how = "a full 512 KiB tmpfs";
    std::ofstream filler(dir / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
    int fd = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) {
      ssize_t n = ::write(fd, block.data(), block.size());
      ::close(fd);
      if (n > 0) return "the tmpfs is not full";
    }
    return "";
  }
  how = "a file-size limit (no mount possible)";
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{1, 1};
  for (const auto& e : fs::directory_iterator(dir))
    limit.rlim_cur = limit.rlim_max = std::max<rlim_t>(limit.rlim_cur, fs::file_size(e.path()));
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit file sizes";
  return "";
}

TEST_F(PrefTroubleTest, FullDiskShowsTheSaveAndSaysItWillNotBeSaved) {
  std::string how;
  const std::string result = InChild([&]() -> std::string {
    std::string problem = MakeFull(
        dir.path(), [&] { WriteSave(DbPath()); }, how);
    if (!problem.empty()) return problem;
    std::string r = ExpectReadableButUnsaved(DbPath());
    return r.empty() ? "ok: full disk made with " + how : r + " (with " + how + ")";
  });
  EXPECT_EQ(result, "");
}

TEST_F(PrefTroubleTest, DiskFillingUpMidSessionKeepsTheSessionsValues) {
  const std::string result = InChild([&]() -> std::string {
    PrefStore s;
    std::vector<std::string> told;
    std::string how;
    std::string problem = MakeFull(
        dir.path(),
        [&] {
          s.Open(DbPath());
          s.SetInt("MoneyInBank", 500);
          s.SetUnsavedListener([&](const std::string& reason) { told.push_back(reason); });
        },
        how);
    if (!problem.empty()) return problem;
    if (!s.IsPersistent()) return "the store never had its file";
    Log::SetSink([](LogLevel, std::string_view) {});
    // Enough to need new pages of the WAL.
    const bool stored = s.SetString("Big", std::string(64 * 1024, 'b'));
    if (s.IsPersistent() || told.size() != 1) return "the write did not fail (with " + how + ")";
    const bool banked = s.SetInts({{"MoneyInBank", 734}, {"S2_HighwayHighScore", 120}});
    Log::SetSink({});
    if (!stored || !banked) return "the writes failed outright (with " + how + ")";
    if (s.GetString("Big").size() != 64 * 1024 || s.GetInt("MoneyInBank") != 734 ||
        s.GetInt("S2_HighwayHighScore") != 120)
      return "the session lost what it wrote";
    if (told.size() != 1) return "the player was told " + std::to_string(told.size()) + " times";
    return "ok: full disk made with " + how;
  });
  EXPECT_EQ(result, "");
}

TEST_F(PrefTroubleTest, AnotherProgramsDatabaseIsMovedAsideUntouched) {
  const struct {
    const char* name;
    const char* sql;
  } cases[] = {
      {"other tables",
       "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
       "INSERT INTO users VALUES(1, 'x')"},
      {"our table and more",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT "
       "ROWID; CREATE TABLE extra(a)"},
      {"another application id",
       "PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT "
       "PRIMARY KEY NOT NULL, value) WITHOUT ROWID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = ReadFile(DbPath());
    errors.clear();
    PrefStore s;
    EXPECT_TRUE(s.Open(DbPath()));
    EXPECT_TRUE(s.List().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("is not a save of this game"), std::string::npos) << errors[0];
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("prefs.db.foreign-", 0) == 0)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), before);
  }
}

TEST_F(PrefTroubleTest, SavesFromBeforeTheApplicationIdAreAdoptedAndStamped) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  // Exactly what earlier versions of the game made.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; CREATE TABLE IF NOT EXISTS prefs(key TEXT "
                         "PRIMARY KEY NOT NULL, value) WITHOUT ROWID; PRAGMA user_version = 1; "
                         "INSERT INTO prefs VALUES('MoneyInBank', 4321)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    EXPECT_EQ(s.GetInt("MoneyInBank"), 4321);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), prefs::kApplicationId);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(PrefTroubleTest, AZeroByteFileIsANewStoreAndSaysSo) {
  std::ofstream(DbPath()).flush();
  PrefStore s;
  EXPECT_TRUE(s.Open(DbPath()));
  EXPECT_TRUE(s.SetInt("MoneyInBank", 1));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is an empty file"), std::string::npos) << errors[0];
}

TEST_F(PrefTroubleTest, LongValuesOnOverflowPagesAreSalvagedPastADamagedPage) {
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    for (int i = 0; i < 40; ++i)
      s.SetString("long" + std::to_string(100 + i),
                  std::string(9000 + i, static_cast<char>('a' + i % 26)));
  }
  const std::string image = ReadFile(DbPath());
  const auto all = prefs::RowsFromPages(image, 2);
  ASSERT_EQ(all.size(), 40u);
  EXPECT_EQ(all[7].stringValue, std::string(9007, 'h'));
  // Garble the last page: a tail of an overflow chain, or a leaf.
  std::string damaged = image;
  std::fill(damaged.end() - 4096, damaged.end(), '\xAB');
  std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << damaged;
  errors.clear();
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  const auto kept = s.List();
  EXPECT_GE(kept.size(), 38u);
  for (const auto& e : kept) {
    const int i = std::stoi(e.key.substr(4)) - 100;
    EXPECT_EQ(e.stringValue, std::string(9000 + i, static_cast<char>('a' + i % 26))) << e.key;
  }
}

TEST_F(PrefTroubleTest, IntsWrittenTogetherLandTogether) {
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  ASSERT_TRUE(s.SetInts({{"MoneyInBank", 734}, {"S2_HighwayHighScore", 120}}));
  PrefStore other;
  ASSERT_TRUE(other.Open(DbPath()));
  EXPECT_EQ(other.GetInt("MoneyInBank"), 734);
  EXPECT_EQ(other.GetInt("S2_HighwayHighScore"), 120);
}

TEST(PrefLines, BytesThatAreNotUtf8AreEscaped) {
  PrefEntry e;
  e.key = "K\xFF\xFE";
  e.type = PrefType::String;
  e.stringValue =
      "Gr\xC3\xB6\xC3\x9F"
      "e \xC3";  // "Größe " and a cut sequence
  EXPECT_EQ(FormatPrefLine(e),
            "\"K\\xFF\\xFE\" string \"Gr\xC3\xB6\xC3\x9F"
            "e \\xC3\"");
  e.key = "caf\xC3\xA9";           // valid UTF-8 needs no quotes
  e.stringValue = "\xED\xA0\x80";  // a surrogate is not UTF-8
  EXPECT_EQ(FormatPrefLine(e), "caf\xC3\xA9 string \"\\xED\\xA0\\x80\"");
}

}  // namespace
}  // namespace tw
