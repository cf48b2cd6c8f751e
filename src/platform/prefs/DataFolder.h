// The user's data folder (preference database, log, downloads, screenshots) and file access
// inside it that cannot escape the folder or leave half-written files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class DataFolder {
 public:
  // No folder yet: every file operation fails with an error until Open() succeeds.
  DataFolder() = default;

  // The folder to use: `overrideDir` (from --data-dir) when not empty, made absolute; else
  // $XDG_DATA_HOME/torqway when that variable holds an absolute path (relative values are ignored,
  // as the XDG rules say); else $HOME/.local/share/torqway. Creates nothing. Returns an empty path
  // and a one-line `error` when no folder can be chosen (HOME unset or not absolute).
  static std::filesystem::path Resolve(std::string_view overrideDir, std::string& error);

  // Uses `root` as the folder, creating it and its parents. Returns false with a one-line `error`
  // when it cannot be created or is not a folder (the previous folder, if any, stays in use).
  bool Open(const std::filesystem::path& root, std::string& error);
  bool IsOpen() const { return !root_.empty(); }
  const std::filesystem::path& Root() const { return root_; }

  // A name is a relative path with '/' separators that stays inside the folder: not empty, not
  // absolute, no ".." part, no NUL byte, and ending in a file name. Returns the full path of a
  // valid name, or an empty path (with `error` set, if given) for a rejected one or no folder.
  std::filesystem::path PathOf(std::string_view name, std::string* error = nullptr) const;

  // True when `name` is a regular file in the folder.
  bool Exists(std::string_view name) const;
  // The most a whole-file read takes unless the caller gives a smaller limit.
  static constexpr std::size_t kMaxReadBytes = 64u << 20;
  // The whole file, bytes unchanged. Only a regular file of at most `maxBytes` is read (a folder,
  // a FIFO or a device is refused without blocking). On failure returns false, leaves the output
  // empty and sets `error` (if given) to one line naming the file and the reason.
  bool ReadText(std::string_view name, std::string& text, std::string* error = nullptr,
                std::size_t maxBytes = kMaxReadBytes) const;
  bool ReadBytes(std::string_view name, std::vector<std::uint8_t>& bytes,
                 std::string* error = nullptr, std::size_t maxBytes = kMaxReadBytes) const;
  // Replaces the file with `data`, creating subfolders. Atomic: the data goes to a temporary file
  // that is flushed to disk and then renamed over the target, so readers and a killed process see
  // either the old file or the whole new one. Returns false with `error` set on failure.
  bool WriteText(std::string_view name, std::string_view text, std::string* error = nullptr) const;
  bool WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                  std::string* error = nullptr) const;
  // Removes the file; a file that is already absent counts as removed.
  bool Delete(std::string_view name, std::string* error = nullptr) const;

  // The folder game code uses; a folder that is not open (every operation fails) until SetCurrent.
  static DataFolder& Current();
  // Makes `folder` current; not owned, and it stops being current when destroyed. nullptr resets.
  static void SetCurrent(DataFolder* folder);

  ~DataFolder();

 private:
  bool WriteAtomic(std::string_view name, const void* data, size_t size, std::string* error) const;

  std::filesystem::path root_;
};

}  // namespace tw
