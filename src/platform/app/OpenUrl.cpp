// OpenUrl over SDL_OpenURL, which starts the desktop's URL handler directly (no shell), with the
// address checked first so that nothing but a web link ever reaches it.
#include "platform/app/OpenUrl.h"

#include <SDL2/SDL.h>

#include <cctype>

#include "platform/core/Log.h"

namespace tw {
namespace {

// Checks an address, remembers it, then either logs it or passes it to SDL, depending on a
// process-wide mode that starts as log-only. Windowed play therefore has to call SetUrlOpening
// before OpenUrl can open anything.
UrlOpening gMode = UrlOpening::LogOnly;
std::string gLast;

// Folds `s` alone, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.size() > 2048) return refuse("longer than 2048 bytes");
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else if (StartsWithNoCase(url, "market://"))
    rest = 9;  // a store page, which the phone's store app opens
  else
    return refuse("not an http, https or market address");
  for (char c : url) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return refuse("holds a space, a control character or non-ASCII");
    if (c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
      return refuse("holds a quote, a backslash or an angle bracket");
  }
  const std::string_view host = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (host.empty() || host.front() == '-' || host.front() == '.' || host.find('@') != host.npos)
    return refuse("has no plain host name");
  return true;
}

bool OpenUrl(std::string_view url) {
  std::string why;
  if (!IsOpenableUrl(url, &why)) {
    Log::Error("open URL: refused \"{}\": {}", url.substr(0, 200), why);
    return false;
  }
  // Stored before the mode is looked at, so LastOpenedUrl also reports logged requests and ones
  // SDL failed to open. The copy also supplies the terminating null that SDL needs and a
  // string_view does not promise.
  gLast = std::string(url);
  if (gMode == UrlOpening::LogOnly) {
    Log::Info("open URL (not opened in this run): {}", url);
    return true;
  }
  if (SDL_OpenURL(gLast.c_str()) != 0) {
    Log::Error("open URL: {} could not be opened: {}", url, SDL_GetError());
    return false;
  }
  Log::Info("open URL: {}", url);
  return true;
}

void SetUrlOpening(UrlOpening mode) { gMode = mode; }
UrlOpening urlOpening() { return gMode; }
const std::string& LastOpenedUrl() { return gLast; }

}  // namespace tw
