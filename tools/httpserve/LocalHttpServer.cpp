// The loopback server: one thread, non-blocking sockets under poll(), one request per
// connection ("Connection: close"), replies sent on a schedule so that slow and cut-short
// answers can be played to a client.
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <stb_image_write.h>

namespace tw::httpserve {
namespace {

using Clock = std::chrono::steady_clock;
// Checked after each read of at most 4096 bytes and only while the blank line is still missing, so
// a connection's buffer never grows past 16384 + 4096 = 20480 bytes.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// 64u << 20 is 67108864 bytes. FromFolder() reads a file whole into memory, so a larger one is
// turned down there and ends as a 404.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string ContentTypeOf(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

// A negative or zero number of seconds becomes a zero duration, so the send time derived from it
// is already due.
Clock::duration Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

}  // namespace

Reply Redirect(std::string location, int status) {
  Reply r;
  r.status = status;
  r.contentType = "text/plain";
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

Reply Body(std::string body, std::string contentType, int status) {
  Reply r;
  r.status = status;
  r.contentType = std::move(contentType);
  r.body = std::move(body);
  return r;
}

// The state of one client, owned by the list inside Serve() and touched by the serving thread
// alone, so it needs no lock. It moves one way: `in` collects the request, `answered` fixes head
// and body, the two counters advance to their ends, and `draining` waits for the close.
struct LocalHttpServer::Connection {
  int fd = -1;
  std::string in;
  bool answered = false;
  std::string head, body;
  // Offsets of the next byte to send: a non-blocking send() may take only part of what it is
  // given, and the next round goes on from here.
  std::size_t headSent = 0, bodySent = 0;
  // 0 means no trickling: the whole rest of the body is offered to each send().
  std::size_t piece = 0;
  double pause = 0;
  Clock::time_point nextSend;
  bool draining = false;  // all sent and the write side shut: waiting for the client to close
  Clock::time_point drainUntil;
};

// Begins with Stop(), so a running server can be started again on another port. Every failure goes
// through `fail`, which closes the listening socket; the thread is created last, when everything
// it polls exists.
bool LocalHttpServer::Start(std::uint16_t port, std::string* error) {
  Stop();
  auto fail = [&](const std::string& what) {
    // The message is built before close(), which could overwrite errno.
    if (error) *error = what + ": " + std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return false;
  };
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail("socket");
  // Lets the port be bound again while connections of an earlier run still linger in TIME_WAIT.
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
  addr.sin_port = htons(port);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return fail("cannot listen on 127.0.0.1:" + std::to_string(port));
  if (::listen(listenFd_, 64) != 0) return fail("listen");
  // With port 0 the system has picked the number during bind(), so the real one is read back here
  // for port() and Url().
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Stop() writes to this pipe to wake the thread out of poll(). It is non-blocking so that the
  // loop emptying it ends when no byte is left.
  if (::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) return fail("pipe");
  // Has to be cleared before the thread exists: left true by an earlier Stop(), it would end
  // Serve() at once.
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// The flag is set before the byte is written, so the woken thread finds it set. The descriptors
// are closed only after the join, because the thread polls them until then. A second call finds no
// joinable thread and only -1 descriptors and does nothing.
void LocalHttpServer::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    const char c = 'x';
    [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &c, 1);
    thread_.join();
  }
  for (int& fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Choose() hands out copies, so replacing or clearing an entry does not disturb an answer already
// being sent.
void LocalHttpServer::Set(const std::string& target, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[target] = std::move(reply);
}

void LocalHttpServer::Clear(const std::string& target) {
  std::lock_guard lock(mutex_);
  replies_.erase(target);
}

void LocalHttpServer::SetHandler(std::function<std::optional<Reply>(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void LocalHttpServer::ServeFolder(std::filesystem::path root) {
  std::lock_guard lock(mutex_);
  // Made absolute here, so a later change of the working directory does not move the served
  // folder.
  root_ = std::filesystem::absolute(root).lexically_normal();
}

int LocalHttpServer::Hits(const std::string& target) const {
  std::lock_guard lock(mutex_);
  auto it = hits_.find(target);
  return it == hits_.end() ? 0 : it->second;
}

void LocalHttpServer::ResetHits() {
  std::lock_guard lock(mutex_);
  hits_.clear();
}

// Reads root_ without locking, so the caller must hold mutex_, as Choose() does. The path is used
// as received, with no decoding of percent escapes. Every refusal returns none, which Choose()
// turns into a 404.
std::optional<Reply> LocalHttpServer::FromFolder(const std::string& path) {
  namespace fs = std::filesystem;
  if (root_.empty() || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    return std::nullopt;
  // Without its leading slash the path is relative, and normalising folds the dots: "/a/../b.png"
  // becomes "b.png", "/../x" still begins with ".." and is refused, "/" becomes empty and is
  // refused, and "//x" is refused as absolute.
  const fs::path rel = fs::path(path.substr(1)).lexically_normal();
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
  std::error_code ec;
  // Resolves symbolic links, so a link that leads out of the root fails the comparison below.
  const fs::path full = fs::weakly_canonical(root_ / rel, ec);
  // Compares whole path components, not characters: with the root /srv/demo, a file in /srv/demo2
  // does not count as inside. All of root_ must match, hence the test against root_.end().
  const auto [end, unused] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
  // `ec` is tested first because is_regular_file() overwrites the error left by
  // weakly_canonical().
  if (ec || end != root_.end() || !fs::is_regular_file(full, ec)) return std::nullopt;
  if (fs::file_size(full, ec) > kMaxFileBytes || ec) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  std::ostringstream data;
  // For an empty file this sets the stream's fail bit, but str() still gives an empty string, so
  // the answer is a 200 without a body.
  data << in.rdbuf();
  return Body(data.str(), ContentTypeOf(full));
}

void LocalHttpServer::SetRequestLog(std::function<void(const std::string&)> log) {
  std::lock_guard lock(mutex_);
  log_ = std::move(log);
}

// Choose() takes and releases the mutex itself, so it must run before the lock here; the mutex is
// not recursive. The log callback runs under that lock and must not call Set(), Hits() or another
// locking method of this server.
Reply LocalHttpServer::Answer(const std::string& method, const std::string& target) {
  Reply r = Choose(method, target);
  std::lock_guard lock(mutex_);
  if (log_) log_(method + " " + target + " " + std::to_string(r.status));
  return r;
}

// The first match wins: a fixed reply for the full target, one for the path without its query, the
// handler, the folder, then 404. For "/a.json?v=2" a reply set for exactly that target beats one
// set for "/a.json".
Reply LocalHttpServer::Choose(const std::string& method, const std::string& target) {
  std::lock_guard lock(mutex_);
  // Counted before the method check, so a request refused with 405 is a hit as well.
  ++hits_[target];
  if (method != "GET") return Body("only GET\n", "text/plain", 405);
  if (auto it = replies_.find(target); it != replies_.end()) return it->second;
  // Without a '?' find() gives npos and substr() keeps the whole target.
  const std::string path = target.substr(0, target.find('?'));
  if (auto it = replies_.find(path); it != replies_.end()) return it->second;
  // The handler sees the target with its query and runs with mutex_ held, so calling a locking
  // method of this server from it would deadlock.
  if (handler_)
    if (auto r = handler_(target)) return *r;
  if (auto r = FromFolder(path)) return *r;
  return Body("not found\n", "text/plain", 404);
}

// Each round builds the poll set, waits, accepts new clients, reads and sends for the known ones,
// and then drops the finished ones. The lock is taken only inside Answer() and Choose(), never
// while waiting.
void LocalHttpServer::Serve() {
  std::vector<std::unique_ptr<Connection>> conns;
  auto closeConn = [](Connection& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  };
  while (!stop_) {
    const Clock::time_point now = Clock::now();
    std::vector<pollfd> fds;
    // Slot 0 is the wake pipe, slot 1 the listening socket, and connection k sits in slot k + 2;
    // the loop below relies on this order.
    fds.push_back({wakeFds_[0], POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    // The upper limit of one wait, so that drain deadlines are looked at even when no socket has
    // news.
    int timeoutMs = 100;
    for (auto& c : conns) {
      // Reading is watched even after the answer is fixed, since that is how the client's closing
      // is noticed.
      short ev = POLLIN;
      if (c->answered && !c->draining) {
        // POLLOUT is asked for only once the send time has come; a writable socket would otherwise
        // end every poll() at once and make the loop spin. Until then the wait is shortened to the
        // time left, plus 1 because the cast cuts fractions: 30.6 ms left gives 31, not a wake-up
        // too early at 30.
        if (now >= c->nextSend)
          ev |= POLLOUT;
        else
          timeoutMs = std::min<int>(
              timeoutMs,
              1 + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(c->nextSend - now).count()));
      }
      fds.push_back({c->fd, ev, 0});
    }
    ::poll(fds.data(), fds.size(), timeoutMs);
    if (stop_) break;
    if (fds[1].revents & POLLIN) {
      // Accepts until the queue is empty. The new connections go to the end of the list and have
      // no slot in `fds` yet, so they are first served in the next round.
      for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        conns.push_back(std::move(c));
      }
    }
    char drain[256];
    while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
    }
    // Bounded by `fds`, not `conns`, which may have grown since. Closed connections keep their
    // place until the erase at the end of the round, so i - 2 stays right.
    for (size_t i = 2; i < fds.size(); ++i) {
      Connection& c = *conns[i - 2];
      const short re = fds[i].revents;
      // poll() reports hang-ups and errors unasked; recv() then tells whether the connection is
      // really over.
      if (re & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          closeConn(c);  // the client went away (a time-out on its side, or done)
          continue;
        }
        // Input after the answer is fixed is read and dropped. Left in the socket, it would make
        // poll() return at once every round.
        if (n > 0 && !c.answered) {
          c.in.append(buf, static_cast<size_t>(n));
          // The whole buffer is searched, because the blank line may arrive split over two reads.
          const size_t end = c.in.find("\r\n\r\n");
          Reply r;
          bool ready = false;
          if (end != std::string::npos) {
            // Only the request line is looked at; the header fields are ignored. A line with a
            // single word leaves `target` empty and gets a 400. The 400 and 431 replies do not
            // pass through Answer(), so they are neither counted nor logged.
            std::istringstream line(c.in.substr(0, c.in.find("\r\n")));
            std::string method, target, version;
            line >> method >> target >> version;
            r = target.empty() ? Body("bad request\n", "text/plain", 400) : Answer(method, target);
            ready = true;
          } else if (c.in.size() > kMaxRequestBytes) {
            r = Body("request too large\n", "text/plain", 431);
            ready = true;
          }
          if (ready) {
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
            head += "Content-Type: " + r.contentType + "\r\n";
            if (r.sendLength)
              head += "Content-Length: " + std::to_string(r.declaredLength.value_or(r.body.size())) + "\r\n";
            for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
            head += "Connection: close\r\n\r\n";
            c.head = std::move(head);
            c.body = std::move(r.body);
            c.piece = r.trickleBytes;
            c.pause = r.trickleSeconds;
            // The delay runs from the moment the request is complete, not from the accept.
            c.nextSend = Clock::now() + Seconds(r.delaySeconds);
            c.answered = true;
          }
        }
      }
      // Sending is decided by the clock, not by POLLOUT: on a full socket buffer send() just fails
      // with EAGAIN and is tried again in a later round.
      if (c.fd < 0 || !c.answered || c.draining || Clock::now() < c.nextSend) continue;
      if (c.headSent < c.head.size()) {
        // MSG_NOSIGNAL turns a write to a vanished client into an error; without it SIGPIPE would
        // end the process by default.
        ssize_t n = ::send(c.fd, c.head.data() + c.headSent, c.head.size() - c.headSent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
          closeConn(c);
          continue;
        }
        if (n > 0) c.headSent += static_cast<size_t>(n);
        if (c.headSent < c.head.size()) continue;
        // Puts the pause before the first piece too. The body starts in a later round in any case.
        if (c.piece > 0) c.nextSend = Clock::now() + Seconds(c.pause);
        continue;
      }
      if (c.bodySent < c.body.size()) {
        size_t want = c.body.size() - c.bodySent;
        // A body of 10 bytes with pieces of 4 goes out as 4, 4 and 2, with the pause before each;
        // the answer ends right after the last piece, without another pause.
        if (c.piece > 0) want = std::min(want, c.piece);
        ssize_t n = ::send(c.fd, c.body.data() + c.bodySent, want, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
          closeConn(c);
          continue;
        }
        if (n > 0) c.bodySent += static_cast<size_t>(n);
        if (c.piece > 0) c.nextSend = Clock::now() + Seconds(c.pause);
      }
      // An empty body satisfies this without any send.
      if (c.headSent == c.head.size() && c.bodySent == c.body.size()) {
        // Everything sent (for a cut-short reply, less than announced): end the answer here and
        // give the client a moment to read it before the socket goes.
        ::shutdown(c.fd, SHUT_WR);
        // From here on the connection is only read, so that the client's close is seen as n == 0;
        // a client that keeps its side open is dropped at the deadline.
        c.draining = true;
        c.drainUntil = Clock::now() + std::chrono::seconds(2);
      }
    }
    const Clock::time_point after = Clock::now();
    for (auto& c : conns)
      if (c->fd >= 0 && c->draining && after >= c->drainUntil) closeConn(*c);
    // Erasing waits until the loops are done, because they find connections by position.
    std::erase_if(conns, [](const auto& c) { return c->fd < 0; });
  }
  for (auto& c : conns) closeConn(*c);
}

// `rgba` must hold width * height * 4 bytes; this is not checked. The encoder hands its output to
// `append`, which collects it in `out`, so a failed encoding leaves the result empty.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

}  // namespace tw::httpserve
