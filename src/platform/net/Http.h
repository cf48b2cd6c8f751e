// HTTP GET downloads as a per-World service: a request is started at any time, carried on by a
// back-end that never blocks (libcurl's multi interface, advanced once per frame at the end of
// the frame), and its completion reaches its callback on the main thread in that same stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

class World;

// What one download may take. Every limit is enforced by the back-end; a download that breaks
// one ends with an error text that names the limit.
struct HttpLimits {
  std::size_t maxBytes = 1u << 20;     // of the body as received (no compression is asked for)
  double timeoutSeconds = 15;          // real seconds for the whole transfer, redirects included
  double connectTimeoutSeconds = 10;   // real seconds to reach the server
  int maxRedirects = 5;                // followed within http and https only
};

struct HttpResult {
  std::string url;      // as requested
  long status = 0;      // HTTP status of the last response; 0 when none came
  std::string body;     // the whole body, bytes unchanged (empty on failure)
  // Empty on success (a 2xx status with the whole body within the limits); otherwise one line
  // that starts with the address and says what went wrong.
  std::string error;

  bool ok() const { return error.empty(); }
  std::string_view text() const { return body; }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
  }
};

using HttpRequestId = long;

enum class HttpBackendKind {
  Null,  // nothing goes out: every request ends with an error (headless runs without an address)
  Curl,  // libcurl
};

// Whether `url` may be requested: "http://" or "https://" (any case) and a host, no spaces,
// control characters or non-ASCII bytes, at most kMaxUrlBytes. Otherwise false with the reason.
inline constexpr std::size_t kMaxUrlBytes = 4096;
bool IsDownloadableUrl(std::string_view url, std::string* why = nullptr);

// The back-end behind the service. Start never waits for the network; Poll advances every
// transfer as far as it can without waiting and hands over the finished ones.
class HttpBackend {
 public:
  virtual ~HttpBackend() = default;
  virtual HttpBackendKind kind() const = 0;
  // Returns false with `error` set when the request cannot even start.
  virtual bool Start(HttpRequestId id, const std::string& url, const HttpLimits& limits,
                     std::string& error) = 0;
  virtual void Cancel(HttpRequestId id) = 0;
  virtual void Poll(std::vector<std::pair<HttpRequestId, HttpResult>>& finished) = 0;
  // Waits at most `maxSeconds` for something to happen on the transfers (nothing without any).
  virtual void Wait(double maxSeconds) = 0;
};

std::unique_ptr<HttpBackend> MakeNullHttpBackend();
std::unique_ptr<HttpBackend> MakeCurlHttpBackend();

class Http {
 public:
  using Callback = std::function<void(const HttpResult&)>;

  explicit Http(std::unique_ptr<HttpBackend> backend);
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET of `url`. `done` runs exactly once, in a later Poll (never inside Get), unless
  // the request is cancelled first; a refused address or a back-end failure also arrives there
  // as an error. The callback may start new requests.
  HttpRequestId Get(const std::string& url, Callback done, const HttpLimits& limits = {});
  // Drops the request: its callback never runs. Unknown or finished ids are ignored.
  void Cancel(HttpRequestId id);
  // Requests started and not yet delivered.
  std::size_t pending() const { return callbacks_.size(); }
  HttpBackendKind backend() const { return backend_->kind(); }

  // Advances the transfers and delivers what finished. The World calls it at the end of every
  // frame (see InstallHttp); tests may call it directly.
  void Poll();
  // Between frames, never inside one: waits at most `maxSeconds` of real time for the network
  // while requests are pending. A headless run, whose frames take no real time, calls it so that
  // its game time does not run ahead of its downloads.
  void WaitForNetwork(double maxSeconds);

 private:
  std::unique_ptr<HttpBackend> backend_;
  std::unordered_map<HttpRequestId, Callback> callbacks_;
  std::vector<std::pair<HttpRequestId, HttpResult>> refused_;  // delivered at the next Poll
  std::vector<std::pair<HttpRequestId, HttpResult>> finished_;
  HttpRequestId nextId_ = 1;
};

// Makes an Http service of that kind the World's and polls it at the end of every frame
// (Stage::EndOfFrame). Replaces an earlier one (whose pending requests are dropped).
Http& InstallHttp(World& world, HttpBackendKind kind);

}  // namespace tw
