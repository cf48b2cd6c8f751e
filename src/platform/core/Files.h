// Files whose paths come from outside (the command line, content, the data folder): size-capped
// reads of regular files only, and writes that only ever replace a regular file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tw {

// Reads the whole regular file at `path` (a link is followed) into `out`. Folders, devices,
// FIFOs and sockets are refused without blocking, and so is a file larger than `maxBytes`.
// On failure returns false and sets `problem` to one line without the path ("it is a folder",
// "file of 20000000 bytes is larger than the limit of 16777216 bytes").
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& problem);

// Whether a file may be written at `path`: an existing regular file (a link is followed to it)
// or a new name in an existing folder. Nothing is created. `problem` as above ("it is a device",
// "the folder /x does not exist").
bool CheckOutputPath(const std::string& path, std::string& problem);

// Writes `bytes` as the whole file at `path` under CheckOutputPath's rule: into a new temporary
// file beside the target, flushed to disk, then renamed over it, so a failed write leaves the
// old file as it was and nothing half-written. A link keeps pointing at the new file.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& problem);

// Opens `path` for writing a stream (a trace, a log) under CheckOutputPath's rule; `append`
// keeps what a regular file holds, else it is emptied. Returns null with `problem` set.
std::FILE* OpenOutputStream(const std::string& path, bool append, std::string& problem);

}  // namespace tw
