// A small HTTP/1.1 server on the loopback address only, on a thread of its own: fixed replies per
// path (statuses, redirects, slow, trickled or cut-short bodies) for the download tests, and
// files of a folder or generated answers for the more-apps demo. Not for the open network.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tw::httpserve {

struct Reply {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra ones (Location, ...)
  double delaySeconds = 0;   // wait this long before sending anything
  std::size_t trickleBytes = 0;  // > 0: send the body in pieces of this many bytes...
  double trickleSeconds = 0;     // ...with this pause before each piece
  // The Content-Length announced; none: the body's size. With a larger value the connection is
  // closed once the body is sent, so the client sees a cut-short answer.
  std::optional<std::size_t> declaredLength;
  bool sendLength = true;  // false: no Content-Length; the body ends when the connection closes
};

// A redirect to `location` (relative to this server or absolute).
Reply Redirect(std::string location, int status = 302);
// A reply with a body and its content type.
Reply Body(std::string body, std::string contentType = "application/octet-stream", int status = 200);

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port the system picks) and starts the serving
  // thread. Returns false with `error` set when the port cannot be had.
  bool Start(std::uint16_t port = 0, std::string* error = nullptr);
  // Closes every connection and the listening socket and joins the thread. Safe to call twice.
  void Stop();
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(std::string_view path) const;

  // The reply for a request target (exact match, query included, else the path without its
  // query). Replaces an earlier one; may be called while serving.
  void Set(const std::string& target, Reply reply);
  void Clear(const std::string& target);
  // Asked for targets without a fixed reply; returns none to fall through to the folder.
  void SetHandler(std::function<std::optional<Reply>(const std::string& target)> handler);
  // Regular files below `root` answer the remaining GETs; anything else is a 404.
  void ServeFolder(std::filesystem::path root);

  // Called on the serving thread with "GET /path 200" for every answered request.
  void SetRequestLog(std::function<void(const std::string& line)> log);

  // How many requests reached a target (query included) since the start or the last reset.
  int Hits(const std::string& target) const;
  void ResetHits();

 private:
  struct Connection;
  void Serve();
  Reply Answer(const std::string& method, const std::string& target);
  Reply Choose(const std::string& method, const std::string& target);
  std::optional<Reply> FromFolder(const std::string& path);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::function<std::optional<Reply>(const std::string&)> handler_;
  std::filesystem::path root_;
  std::map<std::string, int> hits_;
  std::function<void(const std::string&)> log_;
};

// PNG bytes of an RGBA8 picture (top row first).
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tw::httpserve
