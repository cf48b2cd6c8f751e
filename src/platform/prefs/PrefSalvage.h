// Private to the preference store: reading what can still be read out of a damaged store file,
// before it is moved aside.
#pragma once

#include <string>
#include <vector>

#include "platform/prefs/PrefStore.h"

struct sqlite3_stmt;

namespace tw::prefs {

// The store's application id ("TQWY"), stamped into every file the store writes.
inline constexpr int kApplicationId = 0x54515759;
// The one table of a store, exactly as SQLite keeps its definition.
inline constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Every row of the damaged store at `path` that can be read, ordered by key: first through SQLite
// (in key order from both ends, and by key for whatever the file's pages still hold), then
// from the pages themselves where SQLite cannot reach them. Never writes to the file.
std::vector<PrefEntry> SalvageRows(const std::string& path);

// The rows held by the leaf and interior pages of the store's table in a raw file image, by a
// walk of the b-tree from `rootPage` that skips every page it cannot parse. Rows out of key
// order (a garbled page that happens to parse) are dropped. Exposed for the tests.
std::vector<PrefEntry> RowsFromPages(const std::string& image, unsigned rootPage);

// `file` as the path of an SQLite "file:" URI (%, ? and # escaped).
std::string UriPath(const std::string& file);

// A stored double as the store's float: out-of-range values become infinities, not undefined.
float ToFloat(double d);

// The value in column `valueColumn` of a (key, value) row as an entry of the store (the caller
// sets the key); false for a value of no type of the store (a blob, a wider integer).
bool ReadRow(sqlite3_stmt* s, int valueColumn, PrefEntry& e);

}  // namespace tw::prefs
