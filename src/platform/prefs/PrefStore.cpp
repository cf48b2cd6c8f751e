// SQLite back-end of the preference store: one table of key -> value, where the value's SQLite
// storage class is its type (INTEGER int, REAL float, TEXT string; NULL is a NaN float). Files
// carry the game's application id; a file that is not ours is moved aside untouched, a damaged
// one is salvaged first, and one that cannot be written is read into memory.
#include "platform/prefs/PrefStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/PrefSalvage.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 3000;  // another process (the prefs tool) may hold the write lock

PrefStore* g_current = nullptr;

const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Ok: in use. Damaged: salvage, move aside, start anew. Foreign: a database of another program,
// moved aside untouched. Failed: the file cannot be written; its values are read into memory.
enum class OpenOutcome { Ok, Damaged, Foreign, Failed };

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::Ok;
  std::string reason;
};

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a statement that yields at most one interesting text (a pragma); returns the SQLite code.
int QueryText(sqlite3* db, const char* sql, std::string* firstText) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      *firstText = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string s = sqlite3_errstr(rc);
  if (db) {
    const char* m = sqlite3_errmsg(db);
    if (m && s != m) s += std::string(": ") + m;
  }
  return s;
}

// SQLite's multi-line texts (quick_check's report) on one line.
std::string OneLineText(std::string s) {
  for (size_t at; (at = s.find('\n')) != std::string::npos;) s.replace(at, 1, "; ");
  for (char& c : s)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return s;
}

// Failures that mean the file will not take writes (as opposed to a busy lock or a bad key).
bool IsUnwritableCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOLFS:
      return true;
    default:
      return false;
  }
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the file and its WAL companions out of the way, keeping them for inspection.
bool MoveAside(const std::string& path, const char* why, std::string& aside, std::string& error) {
  std::string base = path + "." + why + "-" + Timestamp();
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec2;
    if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, aside + suffix, ec2);
    if (ec2) fs::remove(path + suffix, ec2);  // a stale companion must not meet the new file
  }
  return true;
}

std::string ShortestFloatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::string s = buf;
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

// The length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when the byte there does
// not start one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
  if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
  if (c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
  if (c == 0xF4 && b(i + 1) >= 0x90) return 0;  // past U+10FFFF
  return n;
}

bool NeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\\') return true;
    size_t n = Utf8Length(s, i);
    if (n == 0) return true;
    i += n;
  }
  return false;
}

std::string Quoted(std::string_view s) {
  if (!NeedsQuotes(s)) return std::string(s);
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      default:
        break;
    }
    const size_t n = c < ' ' || c == 0x7f ? 0 : Utf8Length(s, i);
    if (n == 0) {
      // Control characters and bytes that are not UTF-8 are written as escapes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
  return out;
}

// Binds bytes as text. A non-null pointer even when empty, so '' is bound rather than NULL; sizes
// past int are refused instead of being cut to a wrong length.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  static const char empty = 0;
  if (text.size() > static_cast<size_t>(INT32_MAX)) return SQLITE_TOOBIG;
  return sqlite3_bind_text(stmt, index, text.empty() ? &empty : text.data(),
                           static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets and unbinds a statement when a call is done with it, so bound key buffers never dangle.
struct StmtUse {
  sqlite3_stmt* stmt;
  explicit StmtUse(sqlite3_stmt* s) : stmt(s) {}
  ~StmtUse() {
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
};

}  // namespace

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::string PrefEntry::ValueText() const {
  switch (type) {
    case PrefType::Int:
      return std::to_string(intValue);
    case PrefType::Float:
      return ShortestFloatText(floatValue);
    case PrefType::String:
      return stringValue;
  }
  return {};
}

std::string FormatPrefLine(const PrefEntry& entry) {
  std::string value =
      entry.type == PrefType::String ? Quoted(entry.stringValue) : entry.ValueText();
  return Quoted(entry.key) + " " + PrefTypeName(entry.type) + " " + value;
}

struct PrefStore::Impl {
  sqlite3* db = nullptr;
  std::string path;        // empty while in memory
  std::string wantedPath;  // the file Open was asked for, while values do not reach it
  std::string unsavedReason;
  std::function<void(const std::string&)> unsavedListener;
  bool unsavedTold = false;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* list = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  ~Impl() { CloseDb(); }

  void FinalizeStatements() {
    for (sqlite3_stmt** s : {&get, &set, &del, &delAll, &list, &begin, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
  }

  void CloseDb() {
    FinalizeStatements();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
  }

  // Prepares the statements on `db`; a damaged or foreign schema shows up here as an error.
  int Prepare() {
    const struct {
      sqlite3_stmt** stmt;
      const char* sql;
    } statements[] = {
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&set,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&del, "DELETE FROM prefs WHERE key = ?1"},
        {&delAll, "DELETE FROM prefs"},
        {&list, "SELECT key, value FROM prefs ORDER BY key"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
      int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  bool OpenMemory() {
    CloseDb();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        QueryText(db, kCreateSql, nullptr) != SQLITE_OK || Prepare() != SQLITE_OK) {
      Log::Error("prefs: cannot create an in-memory store: {}",
                 db ? sqlite3_errmsg(db) : "no memory");
      CloseDb();
      return false;
    }
    return true;
  }

  // Whether an open database is a store of this game. Damaged: it fails its check. Foreign: a
  // database of another program. Ok: ours (stamped), one made before the stamp existed (exactly
  // our table, nothing else) or an empty database; `stamped` says which.
  OpenResult Classify(sqlite3* d, bool* stamped) {
    std::string text;
    int rc = QueryText(d, "PRAGMA application_id", &text);
    if (rc != SQLITE_OK) return FailOn(d, rc);
    const long long appId = std::atoll(text.c_str());
    std::string check;
    rc = QueryText(d, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return FailOn(d, rc);
    if (check != "ok") return {OpenOutcome::Damaged, "quick_check: " + OneLineText(check)};
    *stamped = appId == prefs::kApplicationId;
    if (*stamped) return {};
    if (appId != 0)
      return {OpenOutcome::Foreign, fmt::format("it belongs to another program (application id "
                                                "0x{:08X})",
                                                static_cast<unsigned>(appId))};
    // Saves made before the stamp: exactly our one table.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(d, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return FailOn(d, rc);
    int objects = 0;
    bool ours = false;
    std::string names;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto col = [&](int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      ++objects;
      ours = col(0) == "table" && col(1) == "prefs" && col(2) == prefs::kTableSql;
      if (objects <= 3) names += (names.empty() ? "" : ", ") + col(1);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return FailOn(d, rc);
    if (objects == 0 || (objects == 1 && ours)) return {};
    return {OpenOutcome::Foreign,
            fmt::format("it is not a save of this game (it holds {})", OneLineText(names))};
  }

  OpenResult TryOpenFile(const std::string& file, PrefDurability durability) {
    CloseDb();
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const fs::file_status st = fs::status(file, ec);
    if (fs::is_directory(st)) return {OpenOutcome::Failed, "it is a folder"};
    if (fs::exists(st) && !fs::is_regular_file(st))
      return {OpenOutcome::Failed, "it is not a regular file"};
    if (fs::is_regular_file(st) && fs::file_size(file, ec) == 0 && !ec)
      Log::Error("prefs: {} is an empty file (no save in it); starting a new store there", file);

    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) return {OpenOutcome::Failed, "the file is read-only"};

    // Everything is checked before the file is changed in any way (another program's database
    // is left exactly as it was).
    bool stamped = false;
    OpenResult kind = Classify(db, &stamped);
    if (kind.outcome != OpenOutcome::Ok) return kind;
    std::string versionText;
    rc = QueryText(db, "PRAGMA user_version", &versionText);
    if (rc != SQLITE_OK) return Fail(rc);
    int version = std::atoi(versionText.c_str());
    if (version > kSchemaVersion) {
      return {OpenOutcome::Failed,
              "it was written by a newer version of the game (format " + versionText + ")"};
    }

    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) return Fail(rc);
    rc = QueryText(db,
                   durability == PrefDurability::PowerLoss ? "PRAGMA synchronous = FULL"
                                                           : "PRAGMA synchronous = NORMAL",
                   nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    if (!stamped) {
      rc = QueryText(db, fmt::format("PRAGMA application_id = {}", prefs::kApplicationId).c_str(),
                     nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
    }
    if (version < kSchemaVersion) {
      rc = QueryText(db, kCreateSql, nullptr);
      if (rc == SQLITE_OK) rc = QueryText(db, "PRAGMA user_version = 1", nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
    }
    rc = Prepare();
    if ((rc & 0xff) == SQLITE_ERROR)
      return {OpenOutcome::Damaged, "unexpected tables: " + OneLineText(ErrorText(db, rc))};
    if (rc != SQLITE_OK) return Fail(rc);
    if (mode != "wal") Log::Info("prefs: {} uses journal mode {} (WAL unavailable)", file, mode);
    path = file;
    return {};
  }

  static OpenResult FailOn(sqlite3* d, int rc) {
    return {IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed,
            OneLineText(ErrorText(d, rc))};
  }
  OpenResult Fail(int rc) { return FailOn(db, rc); }

  // Copies the database open in `src` into a fresh in-memory store.
  bool BackupIntoMemory(sqlite3* src) {
    if (!OpenMemory()) return false;
    sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main");
    bool ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    if (b) sqlite3_backup_finish(b);
    // The copy replaced the schema the statements were prepared on.
    FinalizeStatements();
    ok = ok && Prepare() == SQLITE_OK;
    if (!ok) OpenMemory();
    return ok;
  }

  // Opens `name` read-only and copies it into memory if it is a store of ours; otherwise says
  // what it is (Failed: it could not be read this way).
  OpenOutcome CopyFrom(const std::string& name, int flags, std::string& why) {
    sqlite3* src = nullptr;
    OpenOutcome outcome = OpenOutcome::Failed;
    if (sqlite3_open_v2(name.c_str(), &src, flags, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(src, 1);
      bool stamped = false;
      OpenResult kind = Classify(src, &stamped);
      outcome = kind.outcome;
      why = kind.reason;
      if (outcome == OpenOutcome::Ok && !BackupIntoMemory(src)) outcome = OpenOutcome::Failed;
    }
    if (src) sqlite3_close_v2(src);
    return outcome;
  }

  // A file we may read but not write (a read-only folder or file, a full disk, a newer format):
  // keep its values in memory so the game still sees them. A plain read-only open needs to
  // create the WAL index when none is there, which a read-only folder or a full disk refuses;
  // with no WAL content the file can then be read as immutable, and WAL content is read from a
  // private copy. A damaged file gives what can be salvaged; another program's gives nothing.
  // `note` tells what could not be read.
  bool CopyIntoMemory(const std::string& file, std::string& note) {
    std::error_code ec;
    const std::string wal = file + "-wal";
    const bool walHasData = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0 && !ec;
    std::string why;
    OpenOutcome o = CopyFrom(file, SQLITE_OPEN_READONLY, why);
    if (o == OpenOutcome::Failed && walHasData && CopyThroughTemporaryFolder(file)) return true;
    if (o == OpenOutcome::Failed) {
      o = CopyFrom("file:" + prefs::UriPath(file) + "?immutable=1",
                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
      if (o == OpenOutcome::Ok && walHasData)
        note = "its latest changes (in " + wal + ") could not be read";
    }
    if (o == OpenOutcome::Ok) return true;
    if (o == OpenOutcome::Damaged) {
      OpenMemory();
      const size_t kept = Restore(prefs::SalvageRows(file));
      note = fmt::format("it is damaged ({}); {} of its keys were read", why, kept);
      return true;
    }
    note = why;
    return false;
  }

  // Reads a store with WAL content whose folder takes no files: through copies of both files in
  // a private temporary folder, where SQLite can replay the WAL.
  bool CopyThroughTemporaryFolder(const std::string& file) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "torqway-prefs-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) return false;
    const fs::path dir = tmpl;
    bool ok = fs::copy_file(file, dir / "prefs.db", ec) && !ec &&
              fs::copy_file(file + "-wal", dir / "prefs.db-wal", ec) && !ec;
    std::string why;
    ok = ok && CopyFrom((dir / "prefs.db").string(), SQLITE_OPEN_READWRITE, why) == OpenOutcome::Ok;
    fs::remove_all(dir, ec);
    return ok;
  }

  // The file stopped taking writes mid-session (the disk filled up, the folder was made
  // read-only): the values move to memory so that the session goes on seeing what it wrote.
  bool DemoteToMemory(const std::string& reason) {
    const std::string file = path;
    sqlite3* src = db;
    db = nullptr;
    FinalizeStatements();
    path.clear();
    bool copied = BackupIntoMemory(src);
    sqlite3_close_v2(src);
    if (!copied) OpenMemory();
    MarkUnsaved(file, reason + (copied ? "" : "; its values could not be copied either"));
    return copied;
  }

  void MarkUnsaved(const std::string& file, const std::string& reason) {
    wantedPath = file;
    unsavedReason = reason;
    Log::Error("prefs: progress will not be saved: {} cannot be written ({})", file, reason);
    if (!unsavedTold && unsavedListener) {
      unsavedTold = true;
      unsavedListener(reason);
    }
  }

  // Runs one statement to its end; a write the file refuses moves the store to memory and runs
  // again there.
  template <typename Bind>
  bool Run(sqlite3_stmt* PrefStore::Impl::*which, std::string_view key, const char* what,
           Bind&& bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      int rc = SQLITE_OK;
      {
        // Reset before the store may move to memory, which finalizes every statement.
        sqlite3_stmt* stmt = this->*which;
        if (!stmt) return false;
        StmtUse use(stmt);
        if (!bind(stmt)) {
          Log::Error("prefs: could not {} \"{}\": {}", what, key, sqlite3_errmsg(db));
          return false;
        }
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
      }
      const std::string error = OneLineText(ErrorText(db, rc));
      Log::Error("prefs: could not {} \"{}\" in {}: {}", what, key, path.empty() ? "memory" : path,
                 error);
      if (attempt > 0 || path.empty() || !IsUnwritableCode(rc)) return false;
      DemoteToMemory(error);
    }
    return false;
  }

  static bool BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return BindText(stmt, 1, key) == SQLITE_OK;
  }

  // Runs the lookup and calls `read` with the statement positioned on the row, if any.
  template <typename F>
  void Lookup(std::string_view key, F&& read) const {
    if (!get) return;
    StmtUse use(get);
    if (!BindKey(get, key)) return;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      read(get);
    } else if (rc != SQLITE_DONE) {
      // The caller gets its default; say so, since a default written back would lose the value.
      Log::Error("prefs: could not read \"{}\" from {}: {}", key, path.empty() ? "memory" : path,
                 OneLineText(ErrorText(db, rc)));
    }
  }

  // Writes several ints in one transaction: all of them reach the file, or none does.
  bool WriteInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!begin || !set) return false;
      int rc = Step(begin);
      bool ok = rc == SQLITE_DONE;
      for (auto it = values.begin(); ok && it != values.end(); ++it) {
        StmtUse use(set);
        ok = BindKey(set, it->first) && sqlite3_bind_int64(set, 2, it->second) == SQLITE_OK &&
             (rc = sqlite3_step(set)) == SQLITE_DONE;
      }
      if (ok) ok = (rc = Step(commit)) == SQLITE_DONE;
      if (ok) return true;
      const std::string error = OneLineText(ErrorText(db, rc));
      if (!sqlite3_get_autocommit(db)) Step(rollback);
      Log::Error("prefs: could not store {} values together in {}: {}", values.size(),
                 path.empty() ? "memory" : path, error);
      if (attempt > 0 || path.empty() || !IsUnwritableCode(rc)) return false;
      DemoteToMemory(error);
    }
    return false;
  }

  static int Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }

  // Puts salvaged rows into the store in one transaction.
  size_t Restore(const std::vector<PrefEntry>& rows) {
    if (rows.empty() || !begin || Step(begin) != SQLITE_DONE) return 0;
    size_t kept = 0;
    for (const PrefEntry& e : rows) {
      StmtUse use(set);
      int rc = SQLITE_OK;
      if (!BindKey(set, e.key)) continue;
      switch (e.type) {
        case PrefType::Int:
          rc = sqlite3_bind_int64(set, 2, e.intValue);
          break;
        case PrefType::Float:
          rc = std::isnan(e.floatValue) ? sqlite3_bind_null(set, 2)
                                        : sqlite3_bind_double(set, 2, e.floatValue);
          break;
        case PrefType::String:
          rc = BindText(set, 2, e.stringValue);
          break;
      }
      if (rc == SQLITE_OK && sqlite3_step(set) == SQLITE_DONE) ++kept;
    }
    if (Step(commit) != SQLITE_DONE) {
      Step(rollback);
      return 0;
    }
    return kept;
  }
};

PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) { impl_->OpenMemory(); }

PrefStore::~PrefStore() {
  if (g_current == this) g_current = nullptr;
}

bool PrefStore::Open(const std::string& path, PrefDurability durability) {
  impl_->wantedPath.clear();
  impl_->unsavedReason.clear();
  OpenResult r = impl_->TryOpenFile(path, durability);
  if (r.outcome == OpenOutcome::Damaged || r.outcome == OpenOutcome::Foreign) {
    impl_->CloseDb();
    const bool damaged = r.outcome == OpenOutcome::Damaged;
    // Whatever can still be read is kept before the file goes: one bad page must not cost
    // the whole save. Another program's data is not ours to take.
    std::vector<PrefEntry> rows;
    if (damaged) rows = prefs::SalvageRows(path);
    std::string aside, error;
    if (MoveAside(path, damaged ? "corrupt" : "foreign", aside, error)) {
      OpenResult fresh = impl_->TryOpenFile(path, durability);
      const size_t kept = fresh.outcome == OpenOutcome::Ok ? impl_->Restore(rows) : 0;
      if (damaged) {
        Log::Error(
            "prefs: {} is damaged ({}); moved it to {} and started a new store with {} of "
            "its keys",
            path, r.reason, aside, kept);
      } else {
        Log::Error(
            "prefs: {} is not a save of this game ({}); moved it to {} and started a new "
            "store",
            path, r.reason, aside);
      }
      r = fresh;
    } else {
      const std::string why = r.reason;
      r = {OpenOutcome::Failed,
           fmt::format("{} ({}) and cannot be moved aside: {}",
                       damaged ? "damaged" : "not a save of this game", why, error)};
      impl_->OpenMemory();
      const size_t kept = impl_->Restore(rows);
      impl_->MarkUnsaved(path, r.reason + fmt::format("; {} keys kept in memory", kept));
      return false;
    }
  }
  if (r.outcome == OpenOutcome::Ok) return true;

  impl_->CloseDb();
  std::error_code ec;
  std::string note;
  if (r.outcome == OpenOutcome::Failed && fs::is_regular_file(path, ec) &&
      impl_->CopyIntoMemory(path, note)) {
    impl_->MarkUnsaved(path, r.reason + "; its values were read into memory" +
                                 (note.empty() ? "" : ", but " + note));
  } else {
    impl_->OpenMemory();
    impl_->MarkUnsaved(path, r.reason + (note.empty() ? "" : "; " + note));
  }
  return false;
}

void PrefStore::Close() {
  impl_->OpenMemory();
  impl_->wantedPath.clear();
  impl_->unsavedReason.clear();
}

bool PrefStore::IsPersistent() const { return !impl_->path.empty(); }
const std::string& PrefStore::Path() const { return impl_->path; }
const std::string& PrefStore::UnsavedReason() const { return impl_->unsavedReason; }

void PrefStore::SetUnsavedListener(std::function<void(const std::string& reason)> listener) {
  impl_->unsavedListener = std::move(listener);
  impl_->unsavedTold = false;
  if (!impl_->unsavedReason.empty() && impl_->unsavedListener) {
    impl_->unsavedTold = true;
    impl_->unsavedListener(impl_->unsavedReason);
  }
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  int result = defaultValue;
  impl_->Lookup(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    // Only an outside edit can store a wider integer; it is not an int of ours.
    if (v >= INT32_MIN && v <= INT32_MAX) result = static_cast<int>(v);
  });
  return result;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  float result = defaultValue;
  impl_->Lookup(key, [&](sqlite3_stmt* s) {
    int t = sqlite3_column_type(s, 0);
    if (t == SQLITE_FLOAT) result = prefs::ToFloat(sqlite3_column_double(s, 0));
    if (t == SQLITE_NULL) result = std::nanf("");  // SQLite stores a NaN as NULL
  });
  return result;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string result(defaultValue);
  impl_->Lookup(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
    const unsigned char* t = sqlite3_column_text(s, 0);
    if (t)
      result.assign(reinterpret_cast<const char*>(t),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  });
  return result;
}

bool PrefStore::SetInt(std::string_view key, int value) {
  return impl_->Run(&Impl::set, key, "store", [&](sqlite3_stmt* s) {
    return Impl::BindKey(s, key) && sqlite3_bind_int64(s, 2, value) == SQLITE_OK;
  });
}

bool PrefStore::SetFloat(std::string_view key, float value) {
  return impl_->Run(&Impl::set, key, "store", [&](sqlite3_stmt* s) {
    return Impl::BindKey(s, key) &&
           sqlite3_bind_double(s, 2, static_cast<double>(value)) == SQLITE_OK;
  });
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Run(&Impl::set, key, "store", [&](sqlite3_stmt* s) {
    return Impl::BindKey(s, key) && BindText(s, 2, value) == SQLITE_OK;
  });
}

bool PrefStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  return impl_->WriteInts(values);
}

bool PrefStore::HasKey(std::string_view key) const {
  bool found = false;
  impl_->Lookup(key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
  std::optional<PrefType> type;
  impl_->Lookup(key, [&](sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 0)) {
      case SQLITE_INTEGER:
        type = PrefType::Int;
        break;
      case SQLITE_FLOAT:
      case SQLITE_NULL:
        type = PrefType::Float;
        break;
      case SQLITE_TEXT:
        type = PrefType::String;
        break;
      default:
        break;
    }
  });
  return type;
}

bool PrefStore::DeleteKey(std::string_view key) {
  return impl_->Run(&Impl::del, key, "delete",
                    [&](sqlite3_stmt* s) { return Impl::BindKey(s, key); });
}

bool PrefStore::DeleteAll() {
  return impl_->Run(&Impl::delAll, "*", "delete", [](sqlite3_stmt*) { return true; });
}

std::vector<PrefEntry> PrefStore::List() const {
  std::vector<PrefEntry> entries;
  sqlite3_stmt* s = impl_->list;
  if (!s) return entries;
  StmtUse use(s);
  while (sqlite3_step(s) == SQLITE_ROW) {
    PrefEntry e;
    const unsigned char* key = sqlite3_column_text(s, 0);
    if (!key) continue;
    e.key.assign(reinterpret_cast<const char*>(key),
                 static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (prefs::ReadRow(s, 1, e)) entries.push_back(std::move(e));  // a blob: no type of ours
  }
  return entries;
}

PrefStore& PrefStore::Current() {
  if (g_current) return *g_current;
  // Never destroyed, so calls from other static destructors at exit still find it.
  static PrefStore* fallback = new PrefStore;
  return *fallback;
}

void PrefStore::SetCurrent(PrefStore* store) { g_current = store; }

}  // namespace tw
