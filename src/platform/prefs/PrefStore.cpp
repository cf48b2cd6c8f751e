// SQLite back-end of the preference store: one table of key -> value, where the value's SQLite
// storage class is its type (INTEGER int, REAL float, TEXT string; NULL is a NaN float).
#include "platform/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 3000;  // another process (the prefs tool) may hold the write lock

PrefStore* g_current = nullptr;

const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

enum class OpenOutcome { Ok, Damaged, Failed };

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

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the damaged file and its WAL companions out of the way, keeping them for inspection.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  std::string base = path + ".corrupt-" + Timestamp();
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

bool NeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (unsigned char c : s) {
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\\') return true;
  }
  return false;
}

std::string Quoted(std::string_view s) {
  if (!NeedsQuotes(s)) return std::string(s);
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < ' ' || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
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
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

std::string PrefEntry::ValueText() const {
  switch (type) {
    case PrefType::Int: return std::to_string(intValue);
    case PrefType::Float: return ShortestFloatText(floatValue);
    case PrefType::String: return stringValue;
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
  std::string path;  // empty while in memory
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* list = nullptr;

  ~Impl() { CloseDb(); }

  void CloseDb() {
    for (sqlite3_stmt** s : {&get, &set, &del, &delAll, &list}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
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

  OpenResult TryOpenFile(const std::string& file, PrefDurability durability) {
    CloseDb();
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (fs::is_directory(file, ec)) return {OpenOutcome::Failed, "it is a folder"};

    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statements read the header: a file that is not a database fails here.
    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) return Fail(rc);
    rc = QueryText(db,
                   durability == PrefDurability::PowerLoss ? "PRAGMA synchronous = FULL"
                                                           : "PRAGMA synchronous = NORMAL",
                   nullptr);
    if (rc != SQLITE_OK) return Fail(rc);

    std::string check;
    rc = QueryText(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return Fail(rc);
    if (check != "ok") return {OpenOutcome::Damaged, "quick_check: " + check};

    std::string versionText;
    rc = QueryText(db, "PRAGMA user_version", &versionText);
    if (rc != SQLITE_OK) return Fail(rc);
    int version = std::atoi(versionText.c_str());
    if (version > kSchemaVersion) {
      return {OpenOutcome::Failed,
              "it was written by a newer version of the game (format " + versionText + ")"};
    }
    if (sqlite3_db_readonly(db, "main") == 1) return {OpenOutcome::Failed, "the file is read-only"};

    if (version < kSchemaVersion) {
      rc = QueryText(db, kCreateSql, nullptr);
      if (rc == SQLITE_OK) rc = QueryText(db, "PRAGMA user_version = 1", nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
    }
    rc = Prepare();
    if ((rc & 0xff) == SQLITE_ERROR)
      return {OpenOutcome::Damaged, "unexpected tables: " + ErrorText(db, rc)};
    if (rc != SQLITE_OK) return Fail(rc);
    if (mode != "wal") Log::Info("prefs: {} uses journal mode {} (WAL unavailable)", file, mode);
    path = file;
    return {};
  }

  OpenResult Fail(int rc) {
    return {IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed, ErrorText(db, rc)};
  }

  // A file we may read but not write: keep its values in memory so the game still sees them.
  bool CopyIntoMemory(const std::string& file) {
    sqlite3* src = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(file.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        OpenMemory()) {
      sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main");
      ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
      if (b) sqlite3_backup_finish(b);
      // The copy replaced the schema the statements were prepared on.
      for (sqlite3_stmt** s : {&get, &set, &del, &delAll, &list}) {
        sqlite3_finalize(*s);
        *s = nullptr;
      }
      ok = ok && Prepare() == SQLITE_OK;
    }
    if (src) sqlite3_close_v2(src);
    if (!ok) OpenMemory();
    return ok;
  }

  bool Step(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::Error("prefs: could not {} \"{}\" in {}: {}", what, key, path.empty() ? "memory" : path,
               ErrorText(db, rc));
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
                 ErrorText(db, rc));
    }
  }

  template <typename BindValue>
  bool Write(std::string_view key, BindValue&& bindValue) {
    if (!set) return false;
    StmtUse use(set);
    if (!BindKey(set, key) || bindValue(set) != SQLITE_OK) {
      Log::Error("prefs: could not store \"{}\": {}", key, sqlite3_errmsg(db));
      return false;
    }
    return Step(set, key, "store");
  }
};

PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) { impl_->OpenMemory(); }

PrefStore::~PrefStore() {
  if (g_current == this) g_current = nullptr;
}

bool PrefStore::Open(const std::string& path, PrefDurability durability) {
  OpenResult r = impl_->TryOpenFile(path, durability);
  if (r.outcome == OpenOutcome::Damaged) {
    impl_->CloseDb();
    std::string aside, error;
    if (MoveAside(path, aside, error)) {
      Log::Error("prefs: {} is damaged ({}); moved it to {} and started a new store", path,
                 r.reason, aside);
      r = impl_->TryOpenFile(path, durability);
    } else {
      r = {OpenOutcome::Failed, "damaged (" + r.reason + ") and cannot be moved aside: " + error};
    }
  }
  if (r.outcome == OpenOutcome::Ok) return true;

  impl_->CloseDb();
  std::error_code ec;
  if (r.outcome == OpenOutcome::Failed && fs::is_regular_file(path, ec) &&
      impl_->CopyIntoMemory(path)) {
    Log::Error("prefs: cannot write {} ({}); using a copy in memory, changes will not be saved",
               path, r.reason);
  } else {
    impl_->OpenMemory();
    Log::Error("prefs: cannot use {} ({}); preferences are kept in memory and will not be saved",
               path, r.reason);
  }
  return false;
}

void PrefStore::Close() { impl_->OpenMemory(); }

bool PrefStore::IsPersistent() const { return !impl_->path.empty(); }
const std::string& PrefStore::Path() const { return impl_->path; }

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
    if (t == SQLITE_FLOAT) result = static_cast<float>(sqlite3_column_double(s, 0));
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
  return impl_->Write(key, [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); });
}

bool PrefStore::SetFloat(std::string_view key, float value) {
  return impl_->Write(
      key, [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Write(key, [&](sqlite3_stmt* s) { return BindText(s, 2, value); });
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
      case SQLITE_INTEGER: type = PrefType::Int; break;
      case SQLITE_FLOAT:
      case SQLITE_NULL: type = PrefType::Float; break;
      case SQLITE_TEXT: type = PrefType::String; break;
      default: break;
    }
  });
  return type;
}

bool PrefStore::DeleteKey(std::string_view key) {
  if (!impl_->del) return false;
  StmtUse use(impl_->del);
  if (!impl_->BindKey(impl_->del, key)) return false;
  return impl_->Step(impl_->del, key, "delete");
}

bool PrefStore::DeleteAll() {
  if (!impl_->delAll) return false;
  StmtUse use(impl_->delAll);
  return impl_->Step(impl_->delAll, "*", "delete");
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
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < INT32_MIN || v > INT32_MAX) continue;
        e.type = PrefType::Int;
        e.intValue = static_cast<int>(v);
        break;
      }
      case SQLITE_FLOAT:
        e.type = PrefType::Float;
        e.floatValue = static_cast<float>(sqlite3_column_double(s, 1));
        break;
      case SQLITE_NULL:
        e.type = PrefType::Float;
        e.floatValue = std::nanf("");
        break;
      case SQLITE_TEXT: {
        e.type = PrefType::String;
        const unsigned char* text = sqlite3_column_text(s, 1);
        if (text) {
          e.stringValue.assign(reinterpret_cast<const char*>(text),
                               static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        }
        break;
      }
      default: continue;  // a blob put there from outside: no type of ours
    }
    entries.push_back(std::move(e));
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
