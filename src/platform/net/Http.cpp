// The download service: request bookkeeping, address checks, delivery of completions at the end
// of the frame, and the null back-end.
#include "platform/net/Http.h"

#include <cctype>

#include "platform/core/OneLine.h"
#include "platform/core/World.h"

namespace tw {
namespace {

// Keeps the books for downloads between callers and a back-end. Get stores the callback under a
// new id and starts the request; a refusal is queued so that it takes the same way back as a
// network result. Poll gathers refusals and finished transfers and then runs their callbacks, and
// an id whose callback is gone is skipped. The null back-end answers each request with an error at
// the next poll.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // Only `s` is lowered, so the prefix must be given in lower case.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Every request fails at the next poll: nothing leaves the machine.
class NullHttpBackend final : public HttpBackend {
 public:
  HttpBackendKind kind() const override { return HttpBackendKind::Null; }
  bool Start(HttpRequestId id, const std::string& url, const HttpLimits&, std::string&) override {
    HttpResult r;
    r.url = url;
    r.error = url + ": downloads are off in this run (a headless run that names no address)";
    queued_.emplace_back(id, std::move(r));
    return true;
  }
  void Cancel(HttpRequestId id) override {
    std::erase_if(queued_, [id](const auto& q) { return q.first == id; });
  }
  void Poll(std::vector<std::pair<HttpRequestId, HttpResult>>& finished) override {
    for (auto& q : queued_) finished.push_back(std::move(q));
    queued_.clear();
  }
  void Wait(double) override {}  // every answer is ready at the next poll

 private:
  std::vector<std::pair<HttpRequestId, HttpResult>> queued_;
};

}  // namespace

bool IsDownloadableUrl(std::string_view url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.size() > kMaxUrlBytes) return refuse("the address is longer than 4096 bytes");
  // Offset of the first byte after the scheme, where the host begins.
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return refuse("not an http or https address");
  for (char c : url) {
    // A plain char may be signed, which would make bytes from 0x80 up negative and spoil the upper
    // comparison.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f)
      return refuse("the address holds a space, a control character or non-ASCII");
  }
  const size_t end = url.find_first_of("/?#", rest);
  const std::string_view host = url.substr(rest, end == std::string_view::npos ? url.npos : end - rest);
  if (host.empty() || host.front() == '-' || host.front() == '.' || host.front() == ':')
    return refuse("the address has no host");
  return true;
}

std::unique_ptr<HttpBackend> MakeNullHttpBackend() { return std::make_unique<NullHttpBackend>(); }

Http::Http(std::unique_ptr<HttpBackend> backend) : backend_(std::move(backend)) {}

// Pending callbacks are dropped without being run.
Http::~Http() {
  for (auto& [id, cb] : callbacks_) backend_->Cancel(id);
}

HttpRequestId Http::Get(const std::string& url, Callback done, const HttpLimits& limits) {
  const HttpRequestId id = nextId_++;
  // Stored before the start, so a refused request also counts as pending and has a callback to
  // receive its error.
  callbacks_.emplace(id, std::move(done));
  std::string why;
  auto refuse = [&](std::string text) {
    HttpResult r;
    r.url = url;
    r.error = std::move(text);
    refused_.emplace_back(id, std::move(r));
  };
  // The address is checked here for every back-end, so a null run refuses what a real one would.
  if (!IsDownloadableUrl(url, &why)) {
    // This address failed the check and may hold line breaks or be very long, so it is cut to 200
    // bytes and put on one line.
    refuse(OneLine(url.size() > 200 ? url.substr(0, 200) + "..." : url) + ": " + why);
  } else if (!backend_->Start(id, url, limits, why)) {
    refuse(url + ": " + why);
  }
  return id;
}

void Http::Cancel(HttpRequestId id) {
  if (callbacks_.erase(id) == 0) return;
  backend_->Cancel(id);
  std::erase_if(refused_, [id](const auto& q) { return q.first == id; });
}

void Http::Poll() {
  finished_.clear();
  for (auto& r : refused_) finished_.push_back(std::move(r));
  refused_.clear();
  backend_->Poll(finished_);
  // Callbacks may start or cancel requests: each one is looked up as its turn comes.
  std::vector<std::pair<HttpRequestId, HttpResult>> done;
  // The results move to a local list, so callbacks cannot disturb the loop; a request refused
  // inside a callback waits in refused_ for the next Poll.
  done.swap(finished_);
  for (auto& [id, result] : done) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) continue;
    // Taken out of the map before the call, because a callback that starts a request may rehash
    // it. The request no longer counts as pending by then.
    Callback cb = std::move(it->second);
    callbacks_.erase(it);
    if (cb) cb(result);
  }
}

void Http::WaitForNetwork(double maxSeconds) {
  // A queued refusal can be delivered at once, so there is no reason to wait for the network.
  if (!callbacks_.empty() && refused_.empty()) backend_->Wait(maxSeconds);
}

Http& InstallHttp(World& world, HttpBackendKind kind) {
  const bool hadOne = world.service<Http>() != nullptr;
  Http* http = world.SetService(std::make_shared<Http>(
      kind == HttpBackendKind::Curl ? MakeCurlHttpBackend() : MakeNullHttpBackend()));
  // The handler looks the service up each frame, so the one added first also serves every
  // replacement; a second would poll twice per frame.
  if (!hadOne)
    world.AddStageHandler(Stage::EndOfFrame, [&world] {
      if (Http* h = world.service<Http>()) h->Poll();
    });
  return *http;
}

}  // namespace tw
