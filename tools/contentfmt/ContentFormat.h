// The canonical layout of content JSON files (scenes, templates, settings assets, materials),
// which tw_contentfmt writes and the content tests check.
#pragma once

#include <string>
#include <string_view>

namespace tw::contentfmt {

// Lines are at most this wide where a value can be kept on one line.
inline constexpr int kWidth = 100;

// The canonical text of a JSON document: two-space indentation, one key or element a line,
// except that an array or object holding at most one level of nesting (numbers, strings,
// vectors, small records) stays on one line when it fits in kWidth columns:
//   "transform": { "position": [0, 0.5, 12], "scale": [1, 1, 1] },
// Keys keep their order; numbers are written as the shortest text that reads back the same;
// the file ends with one newline. On a fault (not JSON, a duplicated key) returns "" and sets
// `error` to one line.
std::string Format(std::string_view text, std::string* error);

}  // namespace tw::contentfmt
