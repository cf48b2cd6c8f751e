// The game's key-value preference store: integers, floats and strings kept in an SQLite file.
// Every write is durable when it returns; the game never flushes.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class PrefType { Int, Float, String };

// "int", "float" or "string": the type words of the listing.
const char* PrefTypeName(PrefType type);

// One stored key as listed by PrefStore::List(). Only the field of `type` is meaningful.
struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  // The value as text: ints in decimal, floats as the shortest text that reads back as the same
  // float ("0.1", "1E+07", "NaN", "Infinity"), strings unchanged.
  std::string ValueText() const;
};

// One "KEY TYPE VALUE" line (no newline). The key and a string value are written in double quotes
// with C-style escapes (\" \\ \n \t \xHH) when they are empty or hold spaces, quotes, backslashes
// or control characters, so every entry stays on one line and splits cleanly at spaces.
std::string FormatPrefLine(const PrefEntry& entry);

// How much a completed write survives.
enum class PrefDurability {
  Crash,  // a killed or crashed process (the default): the write is in the OS before Set returns
  PowerLoss,  // also a power cut or OS crash: each write waits for the disk (a few ms more per Set)
};

class PrefStore {
 public:
  // An empty store in memory, until Open() is called.
  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens the database file at `path`, creating it and its folder if missing, and closes whatever
  // the store held before. Files made by the store carry its application id; an older save
  // without it is adopted when it holds exactly the store's table, and another program's
  // database is moved to "<path>.foreign-<YYYYMMDD-HHMMSS>" untouched. A damaged file (not a
  // database, bad header, failing check) has every row that can still be read copied into a new
  // file, and is moved to "<path>.corrupt-<YYYYMMDD-HHMMSS>" (with its -wal and -shm files); the
  // log says how many keys were kept. An empty (zero-byte) file is logged and used as a new
  // store. If no file can be used (a folder in the way, an unwritable folder, a full disk, a
  // newer format), the store falls back to memory: a file that can be read is copied into memory
  // so its values still read, and is never written. Each of these is one log line; the fallback
  // also sets UnsavedReason(). Returns true when the store is backed by the file. Never throws.
  bool Open(const std::string& path, PrefDurability durability = PrefDurability::Crash);
  // Closes the file; the store is then empty and in memory.
  void Close();
  // True while values are written to a file rather than kept in memory.
  bool IsPersistent() const;
  // The file in use, empty while in memory.
  const std::string& Path() const;
  // Why the file Open was given does not receive the values (one line), or "" while it does
  // (and for a store never opened on a file). Set when Open falls back to memory, and when a
  // write finds the file no longer writable (a full disk): the store then goes on in memory from
  // a copy of the file, so the session still reads what it wrote.
  const std::string& UnsavedReason() const;
  // Called once, with UnsavedReason(), when changes stop reaching the file (at once if they
  // already do not): the place to tell the player that progress will not be saved.
  void SetUnsavedListener(std::function<void(const std::string& reason)> listener);

  // Each getter returns the stored value when the key holds a value of its own type, otherwise
  // `defaultValue`: an absent key, and also a key holding another type (GetFloat on an int key
  // returns the default, not a conversion).
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Each setter stores the value under `key`, replacing any earlier value of any type. Keys and
  // strings are arbitrary bytes (quotes, UTF-8, the empty key). Returns true once the write is
  // durable; false when it could not be stored (an error is logged, the old value stays).
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  // Stores several ints in one transaction: after a crash either all of them are there or none.
  bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);

  bool HasKey(std::string_view key) const;
  // The type `key` holds, or nothing when it is absent.
  std::optional<PrefType> TypeOf(std::string_view key) const;
  // Removes one key (absent is fine) or every key. Return false, with an error logged, on failure.
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Every key with its type and value, ordered by the key's bytes.
  std::vector<PrefEntry> List() const;

  // The store game code uses. Before SetCurrent (or after that store is destroyed) this is a
  // process-wide in-memory store, so calls never fail; it is not saved.
  static PrefStore& Current();
  // Makes `store` current; not owned, and it stops being current when destroyed. nullptr resets.
  static void SetCurrent(PrefStore* store);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
