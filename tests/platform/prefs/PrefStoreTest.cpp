// Preference store: values and types, durability across reopen and a killed writer, recovery
// from damaged files, fallback to memory, and keys that must never be taken as SQL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "support/TestSupport.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs PrefStore against real database files in a temporary folder that each fixture test gets for
// itself. SetUp collects the log's Error lines, so a test can demand silence from a healthy file
// and exactly one line about a damaged or unusable one. Tests of durability write, let the store
// close or kill the process that owns it, then open the same path again and compare. The damage
// tests change the file's bytes between two openings and use AsideFiles to find what the store
// moved away. Stores that cannot use their file are expected to go on working in memory.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  // The sink captures this, so it must be taken out before the fixture is destroyed; a later log
  // line would otherwise write into a dead vector.
  void TearDown() override { Log::SetSink({}); }

  std::string DbPath() const { return (dir.path() / "prefs.db").string(); }

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      // rfind with position 0 tests for a prefix: it gives 0 only if the name starts with the
      // text. Whatever follows the prefix is left open.
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0)
        found.push_back(e.path());
    }
    return found;
  }

  test::TempDir dir;
  std::vector<std::string> errors;
};

// Binary mode keeps every byte as it is, so two results can be compared to show that a file was
// not touched.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Opening for both reading and writing keeps the rest of the file; an output stream alone would
// cut it to nothing first. The file must already exist.
void PatchFile(const fs::path& p, size_t offset, const std::string& bytes) {
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PrefStoreTest, RoundTripsEveryType) {
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  const int ints[] = {0, 1, -1, 734, INT_MAX, INT_MIN};
  for (int v : ints) {
    ASSERT_TRUE(s.SetInt("i", v));
    // The default 99 is not among the values, so a lost write cannot pass for a stored one.
    EXPECT_EQ(s.GetInt("i", 99), v);
  }
  // The list includes the smallest positive and the largest finite float, which a text form with
  // too few digits or a narrow range would change.
  const float floats[] = {
      0.0f, 1.0f, 0.1f, -3.25f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    ASSERT_TRUE(s.SetFloat("f", v));
    EXPECT_EQ(s.GetFloat("f", 99.0f), v);
  }
  // NaN is not equal to itself, so it cannot go through the loop above. The default of 1 shows
  // that the NaN was really read back.
  ASSERT_TRUE(s.SetFloat("f", std::nanf("")));
  EXPECT_TRUE(std::isnan(s.GetFloat("f", 1.0f)));
  EXPECT_EQ(s.TypeOf("f"), PrefType::Float);
  // The s suffix keeps the text after the NUL; a plain literal would end there and test nothing.
  const std::string strings[] = {
      "", "  ", "Red", "Größe 🚗", "line\nbreak", "nul\0inside"s, std::string(100000, 'x')};
  for (const auto& v : strings) {
    ASSERT_TRUE(s.SetString("s", v));
    EXPECT_EQ(s.GetString("s", "default"), v);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefStoreTest, SettingAnotherTypeReplacesTheValue) {
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  s.SetInt("k", 5);
  s.SetString("k", "five");
  EXPECT_EQ(s.TypeOf("k"), PrefType::String);
  EXPECT_EQ(s.GetString("k"), "five");
  // The key holds a single value of a single type. Once it is text, the old integer 5 is gone and
  // the integer getter falls back to its default.
  EXPECT_EQ(s.GetInt("k", -1), -1);
  s.SetFloat("k", 5.5f);
  EXPECT_EQ(s.TypeOf("k"), PrefType::Float);
  EXPECT_EQ(s.GetFloat("k"), 5.5f);
  EXPECT_EQ(s.GetString("k", "none"), "none");
  s.SetInt("k", 6);
  EXPECT_EQ(s.GetInt("k"), 6);
  EXPECT_EQ(s.GetFloat("k", -2.0f), -2.0f);
  // Four writes of three types leave one entry, so a new type replaces the row instead of adding a
  // second one.
  EXPECT_EQ(s.List().size(), 1u);
}

TEST_F(PrefStoreTest, GettersGiveTheDefaultForAbsentKeysAndOtherTypes) {
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  EXPECT_EQ(s.GetFloat("absent", 1.0f), 1.0f);
  EXPECT_EQ(s.GetString("absent", "dflt"), "dflt");
  EXPECT_EQ(s.GetString("absent"), "");
  EXPECT_FALSE(s.TypeOf("absent").has_value());
  s.SetInt("int", 1);
  s.SetFloat("float", 2.0f);
  s.SetString("string", "3");
  EXPECT_EQ(s.GetFloat("int", -1.0f), -1.0f);  // no conversion from int to float
  EXPECT_EQ(s.GetString("int", "d"), "d");
  EXPECT_EQ(s.GetInt("float", -1), -1);
  EXPECT_EQ(s.GetString("float", "d"), "d");
  EXPECT_EQ(s.GetInt("string", -1), -1);  // "3" is not read as a number
  EXPECT_EQ(s.GetFloat("string", -1.0f), -1.0f);
}

TEST_F(PrefStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  EXPECT_FALSE(s.HasKey("MoneyInBank"));
  s.SetInt("MoneyInBank", 0);  // a stored zero is still a key
  s.SetString("Car0Color", "");
  s.SetFloat("SfxVolume", 1.0f);
  EXPECT_TRUE(s.HasKey("MoneyInBank"));
  EXPECT_TRUE(s.HasKey("Car0Color"));
  EXPECT_TRUE(s.DeleteKey("MoneyInBank"));
  EXPECT_FALSE(s.HasKey("MoneyInBank"));
  // Deleting a key that does not exist succeeds: what counts is that the key is absent afterwards.
  EXPECT_TRUE(s.DeleteKey("never-there"));
  EXPECT_TRUE(s.HasKey("SfxVolume"));
  EXPECT_TRUE(s.DeleteAll());
  EXPECT_FALSE(s.HasKey("SfxVolume"));
  EXPECT_FALSE(s.HasKey("Car0Color"));
  EXPECT_TRUE(s.List().empty());
  EXPECT_TRUE(s.SetInt("after", 1));  // the store still works after clearing
  EXPECT_EQ(s.GetInt("after"), 1);
}

TEST_F(PrefStoreTest, ValuesSurviveReopening) {
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_EQ(s.Path(), DbPath());
    s.SetInt("FirstGameRun", 1);
    s.SetFloat("MusicVolume", 0.0f);
    s.SetString("Car0Color", "  ");
    s.SetInt("gone", 3);
    s.DeleteKey("gone");
  }
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  EXPECT_EQ(s.GetInt("FirstGameRun"), 1);
  // The default differs from the stored zero, so the zero can only come from the file.
  EXPECT_EQ(s.GetFloat("MusicVolume", 1.0f), 0.0f);
  EXPECT_EQ(s.GetString("Car0Color"), "  ");
  EXPECT_FALSE(s.HasKey("gone"));
  // Close drops the file; opening again finds the values.
  s.Close();
  EXPECT_FALSE(s.IsPersistent());
  // A closed store does not go on answering from values it read earlier.
  EXPECT_FALSE(s.HasKey("FirstGameRun"));
  // Durability is chosen at each opening, so a file written under one setting must open under
  // another.
  ASSERT_TRUE(s.Open(DbPath(), PrefDurability::PowerLoss));
  EXPECT_EQ(s.GetInt("FirstGameRun"), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefStoreTest, TwoOpenersOfOneFileSeeEachOthersWrites) {
  // The save tool may edit the file while the game has it open.
  PrefStore game, tool;
  ASSERT_TRUE(game.Open(DbPath()));
  ASSERT_TRUE(tool.Open(DbPath()));
  game.SetInt("MoneyInBank", 100);
  EXPECT_EQ(tool.GetInt("MoneyInBank"), 100);
  tool.SetInt("MoneyInBank", 10000000);
  tool.DeleteKey("tiltPlayTimes");
  // The first store wrote 100 itself and must now report 10000000, so it may not answer from a
  // copy of its own last write.
  EXPECT_EQ(game.GetInt("MoneyInBank"), 10000000);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefStoreTest, OddKeysAreStoredExactlyAndNeverRunAsSql) {
  const std::string keys[] = {
      "",
      "'",
      "\"",
      "'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs; --",
      "%s%n",
      "\\",
      "a b",
      "Größe🚗",
      "tab\there",
      "a",
      "a\0b"s,
      "\n",
      std::string(5000, 'k'),
  };
  PrefStore s;
  ASSERT_TRUE(s.Open(DbPath()));
  // Every key is stored with its own index as the value, so two keys that were merged or cut short
  // would give a wrong number. The key at index 3, for example, must still give 3 after the file
  // is reopened.
  for (size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(s.SetInt(keys[i], static_cast<int>(i)));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int>(i)) << "key #" << i;
  }
  EXPECT_EQ(s.List().size(), std::size(keys));
  // "a" and "a\0b" look the same to code that stops at a NUL. Deleting the first must leave the
  // second, which is why the reopened list is just one shorter.
  s.DeleteKey("a");
  EXPECT_TRUE(s.HasKey("a\0b"s));  // a key is its bytes, not a C string
  EXPECT_FALSE(s.HasKey("a"));
  s.Close();
  PrefStore again;
  ASSERT_TRUE(again.Open(DbPath()));
  EXPECT_EQ(again.GetInt("'; DROP TABLE prefs; --", -1), 3);
  EXPECT_EQ(again.GetInt("", -1), 0);
  EXPECT_EQ(again.List().size(), std::size(keys) - 1);
}

TEST_F(PrefStoreTest, ListIsOrderedAndFormatsOneLinePerKey) {
  // This store is never opened; it still takes and lists values, kept in memory.
  PrefStore s;
  s.SetString("b key", "two words");
  s.SetInt("MoneyInBank", 5000);
  s.SetFloat("SfxVolume", 1.0f);
  s.SetFloat("a", 0.1f);
  s.SetFloat("big", 1e7f);
  s.SetString("Car0Color", "Red");
  s.SetString("", "");
  s.SetString("multi\nline", "q\"\\\x01");
  std::vector<std::string> lines;
  for (const auto& e : s.List()) lines.push_back(FormatPrefLine(e));
  // Keys come in byte order: the empty key first, capitals before small letters, and "b key"
  // before "big" because a space sorts before "i". Empty text and text with spaces, quotes or
  // control characters is quoted and escaped, while plain words stay bare, so every entry fits on
  // one line.
  const std::vector<std::string> expected = {
      R"("" string "")",      "Car0Color string Red",
      "MoneyInBank int 5000", "SfxVolume float 1",
      "a float 0.1",          R"("b key" string "two words")",
      "big float 1E+07",      R"("multi\nline" string "q\"\\\x01")",
  };
  EXPECT_EQ(lines, expected);
}

TEST(PrefEntry, FloatTextReadsBackAsTheSameFloat) {
  // One third has no finite decimal or binary form, and 16777217 is one above 2^24, which a float
  // cannot hold, so it is already rounded to 16777216 here. The text needs enough digits to lead
  // back to the very same bits.
  const float values[] = {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-45f, 3.4028235e38f, -2.5f, 734.7f};
  for (float v : values) {
    PrefEntry e;
    e.type = PrefType::Float;
    e.floatValue = v;
    EXPECT_EQ(std::strtof(e.ValueText().c_str(), nullptr), v) << e.ValueText();
  }
}

// Reads exactly one report from the child; false at end of stream.
bool ReadReport(int fd, int& value) {
  char buf[sizeof(int)];
  size_t got = 0;
  // A read from a pipe may return fewer bytes than asked for, so the parts are collected until one
  // int is complete.
  while (got < sizeof buf) {
    ssize_t n = read(fd, buf + got, sizeof buf - got);
    // Zero means that every write end is closed, and a negative result is an error. Either way a
    // half-received number is dropped and value stays unchanged.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  std::memcpy(&value, buf, sizeof value);
  return true;
}

struct KillCase {
  PrefDurability durability;
  int reportsBeforeKill;
};

// GoogleTest finds this function by its parameter type and uses it to show the case in messages;
// without it the raw bytes would be printed.
void PrintTo(const KillCase& c, std::ostream* os) {
  *os << (c.durability == PrefDurability::Crash ? "Crash" : "PowerLoss") << ", kill after "
      << c.reportsBeforeKill << " reports";
}

class PrefStoreKillTest : public PrefStoreTest, public ::testing::WithParamInterface<KillCase> {};

// The child stores values and reports each finished round through a pipe; the parent kills it and
// checks that everything reported is in the file. More may be there than was reported, but never
// less.
TEST_P(PrefStoreKillTest, KilledWriterKeepsEveryReportedWrite) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string path = DbPath();
  const auto durability = GetParam().durability;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    // The store is opened after the fork, inside the child, because an SQLite connection must not
    // be carried from one process into another.
    PrefStore s;
    if (!s.Open(path, durability)) _exit(3);
    // Round i writes three values in a fixed order: its own key with i * 7, the counter, then the
    // text. The checks at the end rely on this order.
    for (int i = 0;; ++i) {
      // Each report is sent only after its writes returned.
      if (!s.SetInt("k" + std::to_string(i), i * 7) || !s.SetInt("counter", i) ||
          !s.SetString("last", "write " + std::to_string(i))) {
        _exit(4);
      }
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
    }
  }
  // As long as the parent held a write end, ReadReport would never see the end of the stream and
  // the draining loop below would hang.
  close(fds[1]);
  int last = -1, value = 0;
  while (last + 1 < GetParam().reportsBeforeKill && ReadReport(fds[0], value)) last = value;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while (ReadReport(fds[0], value)) last = value;  // reports sent before the kill landed
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
  // Reports count from 0, so after 300 of them last is at least 299.
  ASSERT_GE(last + 1, GetParam().reportsBeforeKill);

  PrefStore s;
  ASSERT_TRUE(s.Open(path));
  // The message is built only if the expectation fails, and then there is at least one entry, so
  // front() is valid.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(AsideFiles().empty());
  for (int i = 0; i <= last; ++i) ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i * 7) << i;
  // Writes of the round after the last report may have landed too; none reported may be missing.
  int counter = s.GetInt("counter", -1);
  // The kill may fall after a round's writes but before its report. With 299 as the last report,
  // the counter may be 299 or 300.
  EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after report " << last;
  std::string lastText = s.GetString("last");
  // The text is written after the counter, so it may already be from the next round only if the
  // counter is too. With the counter still at last, a newer text would mean that writes landed out
  // of order.
  EXPECT_TRUE(lastText == "write " + std::to_string(last) ||
              (counter == last + 1 && lastText == "write " + std::to_string(last + 1)))
      << lastText << " after report " << last;
}

INSTANTIATE_TEST_SUITE_P(Durability, PrefStoreKillTest,
                         ::testing::Values(KillCase{PrefDurability::Crash, 300},
                                           KillCase{PrefDurability::PowerLoss, 40}),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, so it must be
                           // unique in the suite and made of letters and digits.
                           return info.param.durability == PrefDurability::Crash ? "Crash"
                                                                                 : "PowerLoss";
                         });

struct DamageCase {
  const char* name;
  // Turns a good database file into a damaged one; gets the file path.
  void (*damage)(const fs::path&);
  int minKept;  // of the 300 keys, at least this many are salvaged
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefStoreDamageTest : public PrefStoreTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefStoreDamageTest, DamagedFileIsMovedAsideAndANewStoreStarts) {
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    // 300 values of 200 bytes come to about 60 KB, so the table is spread over many pages and the
    // loss of one leaves most rows readable.
    for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }  // closing checkpoints everything into the main file
  // A remaining log could supply intact pages in place of the ones about to be damaged, and the
  // test would then prove nothing.
  ASSERT_FALSE(fs::exists(DbPath() + "-wal"));
  GetParam().damage(DbPath());
  // Taken after the damage and before the store opens the file, so that the copy moved aside can
  // be compared byte for byte.
  const std::string damagedBytes = ReadFile(DbPath());

  PrefStore s;
  EXPECT_TRUE(s.Open(DbPath()));
  EXPECT_TRUE(s.IsPersistent());
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), damagedBytes);  // kept as it was, for inspection
  // One damaged file gives one message on one line, naming both the original path and the place it
  // was moved to.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(DbPath()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

  // What could be read was kept, with its values, and the log says how much.
  const auto kept = s.List();
  EXPECT_GE(static_cast<int>(kept.size()), GetParam().minKept);
  EXPECT_NE(errors[0].find(fmt::format("with {} of its keys", kept.size())), std::string::npos)
      << errors[0];
  // Salvage may lose rows but must not invent or garble any: each kept entry has to be one of
  // those written, with its full value.
  for (const auto& e : kept) {
    EXPECT_EQ(e.key.rfind("key", 0), 0u) << e.key;
    EXPECT_EQ(e.stringValue, std::string(200, 'v')) << e.key;
  }
  // The replacement is an ordinary store. It takes a new key, and opening it again finds that key
  // beside the salvaged ones, logs nothing and moves no second file aside.
  EXPECT_TRUE(s.SetInt("MoneyInBank", 10));
  s.Close();
  errors.clear();
  ASSERT_TRUE(s.Open(DbPath()));
  EXPECT_EQ(s.GetInt("MoneyInBank"), 10);
  EXPECT_EQ(s.List().size(), kept.size() + 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(AsideFiles().size(), 1u);
}

// Each case damages the file in a different place: all of it, the start of the header, 4096 bytes
// in the table's pages, or the stored definition. The last number is the least that must be saved;
// 270 leaves room for the rows of the one lost page.
INSTANTIATE_TEST_SUITE_P(
    Damage, PrefStoreDamageTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const fs::path& p) { WriteFile(p, std::string(10000, 'G') + "garbage"); },
                   0},
        // The pages are intact: everything is read from them.
        DamageCase{"BadHeader", [](const fs::path& p) { PatchFile(p, 0, "Not SQLite fmt!"); },
                   300},
        // One leaf page of about twenty rows is lost; the rest is read on both sides of it.
        DamageCase{"DamagedPage",
                   [](const fs::path& p) { PatchFile(p, 4096 * 2, std::string(4096, '\xAB')); },
                   270},
        DamageCase{"BadSchema",
                   [](const fs::path& p) {
                     // The stored table definition no longer matches its name.
                     std::string bytes = ReadFile(p);
                     auto at = bytes.find("TABLE prefs(");
                     // In a lambda this assertion leaves only the lambda, not the test. The file
                     // would then stay undamaged, and the test would go on with the failure
                     // already recorded.
                     ASSERT_NE(at, std::string::npos);
                     // Both texts are 12 bytes long, so nothing after them shifts and only the
                     // table's name in the definition is wrong.
                     bytes.replace(at, 12, "TABLE xyzab(");
                     WriteFile(p, bytes);
                   },
                   300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, UnwritableLocationFallsBackToMemory) {
  WriteFile(dir.path() / "file", "x");
  // The first path needs a folder where a plain file stands, and the second is itself a folder; no
  // database can be created at either.
  const std::string paths[] = {(dir.path() / "file" / "prefs.db").string(), dir.str()};
  for (const auto& path : paths) {
    errors.clear();
    PrefStore s;
    EXPECT_FALSE(s.Open(path)) << path;
    EXPECT_FALSE(s.IsPersistent());
    // An empty path tells a caller that the values live in memory only, and Open has already
    // returned false.
    EXPECT_TRUE(s.Path().empty());
    ASSERT_EQ(errors.size(), 1u) << path;
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_TRUE(s.SetInt("MoneyInBank", 42));
    EXPECT_EQ(s.GetInt("MoneyInBank"), 42);
  }
  EXPECT_EQ(ReadFile(dir.path() / "file"), "x");
}

TEST_F(PrefStoreTest, FileFromANewerVersionIsLeftUntouched) {
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    s.SetInt("MoneyInBank", 99);
  }
  // The field is four bytes with the highest first, so this stores 7. The length is given because
  // the literal begins with NUL bytes.
  PatchFile(DbPath(), 60, std::string("\0\0\0\x07", 4));  // the header's user version
  const std::string before = ReadFile(DbPath());
  PrefStore s;
  EXPECT_FALSE(s.Open(DbPath()));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("newer"), std::string::npos) << errors[0];
  // A newer file is not a damaged one, so it must stay in place and not be moved aside or
  // replaced.
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(s.GetInt("MoneyInBank"), 99);  // still readable from a copy in memory
  s.SetInt("MoneyInBank", 1);              // goes to memory, never over the newer file
  s.Close();
  // Compared after Close, so a write that is held back until closing would show up as well.
  EXPECT_EQ(ReadFile(DbPath()), before);
}

TEST_F(PrefStoreTest, CurrentIsAlwaysUsable) {
  PrefStore::Current().SetInt("probe", 1);  // the fallback store works before any is set
  EXPECT_EQ(PrefStore::Current().GetInt("probe"), 1);
  EXPECT_FALSE(PrefStore::Current().IsPersistent());
  // Remembered by address, to check later that the very same fallback store comes back and not a
  // fresh one.
  PrefStore* fallback = &PrefStore::Current();
  {
    PrefStore s;
    ASSERT_TRUE(s.Open(DbPath()));
    PrefStore::SetCurrent(&s);
    EXPECT_EQ(&PrefStore::Current(), &s);
    PrefStore::Current().SetInt("MoneyInBank", 5);
    EXPECT_EQ(s.GetInt("MoneyInBank"), 5);
  }
  EXPECT_EQ(&PrefStore::Current(), fallback);  // a destroyed store is never current
  // The fallback store outlives this test, so its probe key is removed to keep it from later tests
  // in the same process.
  PrefStore::Current().DeleteAll();
}

}  // namespace
}  // namespace tw
