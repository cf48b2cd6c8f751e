// The libcurl back-end of the download service: one multi handle whose transfers are advanced by
// curl_multi_perform (which never waits) each time the service polls, with every limit of
// HttpLimits set on the transfer itself.
#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/net/Http.h"


namespace tw {
namespace {

// Runs HTTP downloads on one libcurl multi handle. Start configures an easy handle and queues it,
// Poll advances the queued transfers and turns each finished one into an HttpResult, and Cancel or
// the destructor takes a transfer out early. libcurl holds raw pointers into each Transfer while
// it runs, so a Transfer lives on the heap at a fixed address and its easy handle is removed
// before its memory goes. The body gathers in the Transfer and reaches the result only on full
// success.
std::string Shown(const std::string& url) {
  return url.size() > 200 ? url.substr(0, 200) + "..." : url;
}

// The state of one running download. libcurl writes into body (through WriteBody) and errbuf, so
// this must not move or be freed while `easy` is alive.
struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  std::string url;
  HttpLimits limits;
  std::string body;
  bool tooBig = false;
  char errbuf[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Compares the new piece with the room left, which avoids adding sizes that could wrap. With a
  // cap of 1000 and 900 bytes held, 100 more are taken and 101 are refused. The min keeps the
  // subtraction from going below zero.
  if (n > t->limits.maxBytes - std::min(t->limits.maxBytes, t->body.size())) {
    // Finish would otherwise see only a general write error; the flag lets it name the size limit.
    t->tooBig = true;
    return 0;  // anything short of n stops the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

long Millis(double seconds) {
  // libcurl reads a timeout of 0 as "use no limit" or "use the default", so zero and negative
  // limits become 1 ms. The negated test catches NaN too.
  if (!(seconds > 0)) return 1;
  // Rounds to the nearest millisecond, 0.25 s giving 250. The cap of one day keeps the product,
  // 86400000, inside a 32-bit long.
  return static_cast<long>(std::min(seconds, 86400.0) * 1000.0 + 0.5);
}

// Whole numbers lose their decimals: 15 prints as "15" and 2.5 as "2.5".
std::string FormatSeconds(double s) {
  return std::floor(s) == s ? fmt::format("{}", static_cast<long long>(s)) : fmt::format("{:.1f}", s);
}

class CurlHttpBackend final : public HttpBackend {
 public:
  CurlHttpBackend() {
    // The global set-up of libcurl is for the whole process, so it runs once however many
    // back-ends are made.
    static std::once_flag once;
    std::call_once(once, [] {
      if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        Log::Error("downloads: libcurl could not be initialised");
    });
    multi_ = curl_multi_init();
  }
  // The easy handles have to leave the multi handle before it is cleaned up.
  ~CurlHttpBackend() override {
    for (auto& t : transfers_) Drop(*t);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  HttpBackendKind kind() const override { return HttpBackendKind::Curl; }

  bool Start(HttpRequestId id, const std::string& url, const HttpLimits& limits,
             std::string& error) override {
    if (!multi_) {
      error = "libcurl could not be initialised";
      return false;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->url = url;
    t->limits = limits;
    CURL* e = curl_easy_init();
    if (!e) {
      error = "libcurl could not start a transfer";
      return false;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from the resolver
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(limits.timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(limits.connectTimeoutSeconds));
    // A declared length over the cap is refused before any of the body is read.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "torqway");
    // On failure the Transfer never enters transfers_, so the easy handle is freed here and Poll
    // and Cancel never meet it.
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      error = "libcurl could not queue the transfer";
      return false;
    }
    transfers_.push_back(std::move(t));
    return true;
  }

  void Cancel(HttpRequestId id) override {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [id](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    Drop(**it);
    transfers_.erase(it);
  }

  void Wait(double maxSeconds) override {
    // curl_multi_poll sleeps for the full time even with nothing to watch, so an idle back-end
    // returns at once.
    if (!multi_ || transfers_.empty()) return;
    // Takes milliseconds and returns early on network activity; a single call waits 10 seconds at
    // most.
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::clamp(maxSeconds, 0.0, 10.0) * 1000), nullptr);
  }

  void Poll(std::vector<std::pair<HttpRequestId, HttpResult>>& finished) override {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    // One perform call can finish several transfers, so the messages are read until none is left.
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      // Finish has to come before Cancel: it reads the status from the easy handle and moves the
      // body out of the Transfer, and Cancel frees both. The message `m` is not valid after that
      // either.
      finished.emplace_back(t->id, Finish(*t, m->data.result));
      const HttpRequestId id = t->id;
      Cancel(id);  // removes and frees the transfer
    }
  }

 private:
  // Clearing `easy` makes a second call for the same Transfer do nothing.
  void Drop(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  static HttpResult Finish(Transfer& t, CURLcode code) {
    HttpResult r;
    r.url = t.url;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const std::string where = Shown(t.url) + ": ";
    // errbuf usually says more than the general text for the code, but libcurl may leave it empty.
    const std::string detail = t.errbuf[0] ? std::string(t.errbuf) : curl_easy_strerror(code);
    // The order matters: tooBig arrives together with a write error, which the general branch
    // below would report without naming the limit.
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = where + fmt::format("the answer is larger than the limit of {} bytes", t.limits.maxBytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.error = where + fmt::format("no complete answer within the time limit of {} s ({})",
                                    FormatSeconds(t.limits.timeoutSeconds), detail);
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
      r.error = where + fmt::format("more than {} redirects", t.limits.maxRedirects);
    } else if (code == CURLE_PARTIAL_FILE) {
      r.error = where + "the answer ended early (" + detail + ")";
    } else if (code != CURLE_OK) {
      // libcurl counts a 404 as a completed transfer, so the status needs its own test. After
      // redirects it is the status of the last response.
      r.error = where + detail;
    } else if (r.status < 200 || r.status > 299) {
      r.error = where + fmt::format("HTTP status {}", r.status);
    } else {
      r.body = std::move(t.body);
    }
    // The error texts go into one log line each.
    std::replace_if(r.error.begin(), r.error.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return r;
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakeCurlHttpBackend() { return std::make_unique<CurlHttpBackend>(); }

}  // namespace tw
