// Opening a web address in the user's browser through the platform (never through a shell).
// Only web and store addresses are handed over; headless runs and tests only log the request.
#pragma once

#include <string>
#include <string_view>

namespace tw {

enum class UrlOpening {
  LogOnly,  // the request is logged and nothing opens (the default: tests, tools, headless runs)
  System,   // the platform's browser opens it (windowed play)
};

// Whether `url` may be handed to the system: "http://", "https://" or a store link "market://"
// (any case) followed by a host, printable ASCII only, no spaces or quotes, at most 2048 bytes.
// Otherwise false with the reason in `why`.
bool IsOpenableUrl(std::string_view url, std::string* why = nullptr);

// Opens `url`. Returns true when it was handed to the browser (or, when only logging, would have
// been); an address refused by IsOpenableUrl or a platform failure is logged as an error.
bool OpenUrl(std::string_view url);

void SetUrlOpening(UrlOpening mode);
UrlOpening urlOpening();
// The last address OpenUrl accepted in this process ("" before any): what a headless run asked.
const std::string& LastOpenedUrl();

}  // namespace tw
