// Salvage of a damaged store: SQLite reads what its b-tree still reaches; a walk over the raw
// pages (the file format's index b-tree pages, cells, overflow chains and records) finds the
// rows below a damaged page, and SQLite's own answer wins wherever it has one.
#include "platform/prefs/PrefSalvage.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_set>

#include "platform/core/Files.h"

namespace tw::prefs {
namespace {

using Bytes = const unsigned char*;

std::uint32_t Be16(Bytes p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t Be32(Bytes p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// An SQLite varint at p (at most 9 bytes, none past `end`); false if it runs past the end.
bool Varint(Bytes& p, Bytes end, std::uint64_t& v) {
  v = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    unsigned char b = *p++;
    if (i == 8) {
      v = (v << 8) | b;
      return true;
    }
    v = (v << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return true;
}

// Bytes a value of this serial type takes in a record; -1 for the reserved types.
long long SerialSize(std::uint64_t t) {
  static const int kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
  if (t < 12) return kFixed[t];
  return static_cast<long long>((t - 12) / 2);
}

// A store's value from its serial type and bytes; false for a type the store never writes.
bool DecodeValue(std::uint64_t type, Bytes p, PrefEntry& e) {
  if (type == 0) {
    e.type = PrefType::Float;
    e.floatValue = std::nanf("");
    return true;
  }
  if (type >= 1 && type <= 6) {
    const int n = static_cast<int>(SerialSize(type));
    std::int64_t v = (p[0] & 0x80) ? -1 : 0;
    for (int i = 0; i < n; ++i)
      v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8 | p[i]);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    e.type = PrefType::Int;
    e.intValue = static_cast<int>(v);
    return true;
  }
  if (type == 7) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    e.type = PrefType::Float;
    e.floatValue = ToFloat(d);
    return true;
  }
  if (type == 8 || type == 9) {
    e.type = PrefType::Int;
    e.intValue = type == 9 ? 1 : 0;
    return true;
  }
  if (type >= 13 && type % 2 == 1) {
    e.type = PrefType::String;
    e.stringValue.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(SerialSize(type)));
    return true;
  }
  return false;  // a blob: no type of ours
}

class PageWalk {
 public:
  explicit PageWalk(const std::string& image)
      : base_(reinterpret_cast<Bytes>(image.data())), size_(image.size()) {
    // The header may be the damaged part: fall back to SQLite's default page layout.
    if (size_ >= 100 && std::memcmp(base_, "SQLite format 3", 16) == 0) {
      std::uint32_t ps = Be16(base_ + 16);
      if (ps == 1) ps = 65536;
      if (ps >= 512 && ps <= 65536 && (ps & (ps - 1)) == 0) pageSize_ = ps;
      if (pageSize_ - base_[20] >= 480) usable_ = pageSize_ - base_[20];
    }
    if (usable_ == 0) usable_ = pageSize_;
    pageCount_ = static_cast<std::uint32_t>(size_ / pageSize_);
  }

  void Walk(std::uint32_t page, int depth, std::vector<PrefEntry>& out) {
    if (depth > 32 || page < 1 || page > pageCount_ || !visited_.insert(page).second) return;
    Bytes p = base_ + static_cast<size_t>(page - 1) * pageSize_;
    Bytes end = p + usable_;
    Bytes h = p + (page == 1 ? 100 : 0);
    const bool interior = h[0] == 0x02, leaf = h[0] == 0x0A;
    if (!interior && !leaf) return;  // not a page of an index b-tree: damaged or foreign
    const std::uint32_t cells = Be16(h + 3);
    Bytes pointers = h + (interior ? 12 : 8);
    if (pointers + 2 * static_cast<size_t>(cells) > end) return;
    for (std::uint32_t i = 0; i < cells; ++i) {
      const std::uint32_t at = Be16(pointers + 2 * i);
      if (at < static_cast<std::uint32_t>(pointers - p) + 2 * cells || at >= usable_) continue;
      Bytes cell = p + at;
      if (interior) {
        if (cell + 4 > end) continue;
        Walk(Be32(cell), depth + 1, out);
        cell += 4;
      }
      PrefEntry e;
      if (Row(cell, end, e)) Emit(std::move(e), out);
    }
    if (interior) Walk(Be32(h + 8), depth + 1, out);
  }

 private:
  void Emit(PrefEntry e, std::vector<PrefEntry>& out) {
    // An index b-tree holds its rows in key order: a row that breaks it is garbage.
    if (!out.empty() && !(out.back().key < e.key)) return;
    out.push_back(std::move(e));
  }

  // The payload of a cell, following its overflow chain; false if any part is unreadable.
  bool Payload(Bytes cell, Bytes end, std::string& payload) {
    std::uint64_t total = 0;
    if (!Varint(cell, end, total)) return false;
    if (total > static_cast<std::uint64_t>(pageCount_) * usable_) return false;
    const long long u = usable_;
    const long long maxLocal = (u - 12) * 64 / 255 - 23, minLocal = (u - 12) * 32 / 255 - 23;
    long long local = static_cast<long long>(total);
    if (local > maxLocal) {
      long long k = minLocal + (static_cast<long long>(total) - minLocal) % (u - 4);
      local = k <= maxLocal ? k : minLocal;
    }
    if (cell + local > end) return false;
    payload.assign(reinterpret_cast<const char*>(cell), static_cast<size_t>(local));
    if (static_cast<std::uint64_t>(local) == total) return true;
    if (cell + local + 4 > end) return false;
    std::uint32_t next = Be32(cell + local);
    std::unordered_set<std::uint32_t> chain;
    while (payload.size() < total) {
      if (next < 1 || next > pageCount_ || !chain.insert(next).second) return false;
      Bytes o = base_ + static_cast<size_t>(next - 1) * pageSize_;
      const size_t take = std::min<std::uint64_t>(total - payload.size(), usable_ - 4);
      payload.append(reinterpret_cast<const char*>(o + 4), take);
      next = Be32(o);
    }
    return true;
  }

  // A (key, value) record of the store's table.
  bool Row(Bytes cell, Bytes end, PrefEntry& e) {
    std::string payload;
    if (!Payload(cell, end, payload)) return false;
    Bytes r = reinterpret_cast<Bytes>(payload.data());
    Bytes rEnd = r + payload.size();
    Bytes q = r;
    std::uint64_t headerSize = 0, keyType = 0, valueType = 0;
    if (!Varint(q, rEnd, headerSize) || headerSize > payload.size()) return false;
    Bytes headerEnd = r + headerSize;
    if (!Varint(q, headerEnd, keyType) || !Varint(q, headerEnd, valueType) || q != headerEnd)
      return false;
    if (keyType < 13 || keyType % 2 == 0) return false;  // the key is text, never null
    const long long keySize = SerialSize(keyType), valueSize = SerialSize(valueType);
    if (valueSize < 0 || static_cast<size_t>(headerSize + keySize + valueSize) != payload.size())
      return false;
    e.key.assign(reinterpret_cast<const char*>(headerEnd), static_cast<size_t>(keySize));
    return DecodeValue(valueType, headerEnd + keySize, e);
  }

  Bytes base_;
  size_t size_;
  std::uint32_t pageSize_ = 4096, usable_ = 0, pageCount_ = 0;
  std::unordered_set<std::uint32_t> visited_;
};

class Reader {
 public:
  explicit Reader(const std::string& path) {
    // The file as it is: with its WAL when that holds changes, else as immutable, which reads
    // without making any file beside it.
    std::error_code ec;
    const bool wal = std::filesystem::file_size(path + "-wal", ec) > 0 && !ec;
    const std::string immutable = "file:" + UriPath(path) + "?immutable=1";
    if (wal ? !Open(path, SQLITE_OPEN_READONLY)
            : !Open(immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) {
      if (wal) Open(immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
  }
  ~Reader() {
    sqlite3_finalize(lookup_);
    if (db_) sqlite3_close_v2(db_);
  }

  // Rows in key order from one end until the first error.
  void Scan(bool descending, std::map<std::string, PrefEntry>& rows) {
    if (!db_) return;
    sqlite3_stmt* s = nullptr;
    const char* sql = descending ? "SELECT key, value FROM prefs ORDER BY key DESC"
                                 : "SELECT key, value FROM prefs ORDER BY key";
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
      PrefEntry e;
      const unsigned char* k = sqlite3_column_text(s, 0);
      e.key.assign(k ? reinterpret_cast<const char*>(k) : "",
                   static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      if (ReadRow(s, 1, e)) rows.emplace(e.key, std::move(e));
    }
    sqlite3_finalize(s);
  }

  unsigned RootPage() {
    unsigned root = 2;  // where the store's only table starts in every file it makes
    sqlite3_stmt* s = nullptr;
    if (db_ &&
        sqlite3_prepare_v2(db_,
                           "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND "
                           "name = 'prefs'",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0)
      root = static_cast<unsigned>(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    return root;
  }

  enum class Found { Yes, No, Unknown };
  // SQLite's own answer for one key, where its search still works.
  Found Lookup(const std::string& key, PrefEntry& e) {
    if (!db_) return Found::Unknown;
    if (!lookup_ && sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &lookup_,
                                       nullptr) != SQLITE_OK)
      return Found::Unknown;
    sqlite3_reset(lookup_);
    sqlite3_bind_text(lookup_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(lookup_);
    Found f = Found::Unknown;
    if (rc == SQLITE_DONE) f = Found::No;
    if (rc == SQLITE_ROW) f = ReadRow(lookup_, 0, e) ? Found::Yes : Found::No;
    sqlite3_reset(lookup_);
    sqlite3_clear_bindings(lookup_);
    return f;
  }

 private:
  bool Open(const std::string& name, int flags) {
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
            SQLITE_OK)
      return true;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* lookup_ = nullptr;
};

}  // namespace

std::string UriPath(const std::string& file) {
  std::string out;
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#')
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

float ToFloat(double d) {
  if (std::isnan(d)) return std::nanf("");
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

bool ReadRow(sqlite3_stmt* s, int valueColumn, PrefEntry& e) {
  switch (sqlite3_column_type(s, valueColumn)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
      if (v < INT32_MIN || v > INT32_MAX) return false;
      e.type = PrefType::Int;
      e.intValue = static_cast<int>(v);
      return true;
    }
    case SQLITE_FLOAT:
      e.type = PrefType::Float;
      e.floatValue = ToFloat(sqlite3_column_double(s, valueColumn));
      return true;
    case SQLITE_NULL:
      e.type = PrefType::Float;
      e.floatValue = std::nanf("");
      return true;
    case SQLITE_TEXT: {
      e.type = PrefType::String;
      const unsigned char* t = sqlite3_column_text(s, valueColumn);
      e.stringValue.assign(t ? reinterpret_cast<const char*>(t) : "",
                           static_cast<size_t>(sqlite3_column_bytes(s, valueColumn)));
      return true;
    }
    default:
      return false;
  }
}

std::vector<PrefEntry> RowsFromPages(const std::string& image, unsigned rootPage) {
  std::vector<PrefEntry> rows;
  PageWalk(image).Walk(rootPage, 0, rows);
  return rows;
}

std::vector<PrefEntry> SalvageRows(const std::string& path) {
  std::map<std::string, PrefEntry> rows;
  Reader reader(path);
  reader.Scan(false, rows);
  reader.Scan(true, rows);
  std::string image, problem;
  // Far larger than any save; a bigger file is not one of ours.
  if (ReadRegularFile(path, 256u << 20, image, problem)) {
    for (PrefEntry& e : RowsFromPages(image, reader.RootPage())) {
      if (rows.count(e.key)) continue;
      PrefEntry fromSql;
      fromSql.key = e.key;
      switch (reader.Lookup(e.key, fromSql)) {
        case Reader::Found::Yes:
          rows.emplace(e.key, std::move(fromSql));
          break;
        case Reader::Found::No:
          break;  // SQLite knows better: not a live row
        case Reader::Found::Unknown:
          rows.emplace(e.key, std::move(e));
          break;
      }
    }
  }
  std::vector<PrefEntry> out;
  out.reserve(rows.size());
  for (auto& [k, e] : rows) out.push_back(std::move(e));
  return out;
}

}  // namespace tw::prefs
