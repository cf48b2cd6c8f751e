// Downloads against the loopback server: what a good, a failed, a slow, a huge, a cut-short or a
// looping answer gives, that the service never waits for the network, and that completions
// arrive at the end of a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "platform/core/World.h"
#include "platform/net/Http.h"

namespace {

using tw::Http;
using tw::HttpBackendKind;
using tw::HttpLimits;
using tw::HttpResult;
using tw::httpserve::Body;
using tw::httpserve::LocalHttpServer;
using tw::httpserve::Redirect;
using tw::httpserve::Reply;
using Clock = std::chrono::steady_clock;

// Runs the HTTP service against a server on the same machine and checks the result each request
// ends with. Get only queues a request; its callback runs later from Poll, or from the World's end
// of frame when the service is installed there, so tests keep polling or stepping until the answer
// has come. Time is measured around single polls to show that they return at once, and around
// whole requests to show that the limits hold. The server's hit counts show which requests really
// went out.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Polls until every request was delivered (or `limit` real seconds passed); returns the longest
// single poll in seconds.
double PollUntilDone(Http& http, double limit = 20) {
  double longest = 0;
  const auto start = Clock::now();
  // The time limit turns a request that never completes into a failed check in the caller instead
  // of a hanging test.
  while (http.pending() > 0 && Since(start) < limit) {
    const auto t = Clock::now();
    http.Poll();
    longest = std::max(longest, Since(t));
    // The pause lies outside the timed span, so `longest` covers Poll alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return longest;
}

class HttpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its server.
    ASSERT_TRUE(server.Start(0, &error)) << error;
  }
  // One GET through a fresh curl service, waited out.
  HttpResult Fetch(const std::string& url, const HttpLimits& limits = {}) {
    Http http(tw::MakeCurlHttpBackend());
    std::optional<HttpResult> got;
    int calls = 0;
    http.Get(url, [&](const HttpResult& r) { got = r; ++calls; }, limits);
    EXPECT_FALSE(got) << "a completion never arrives inside Get";
    PollUntilDone(http);
    EXPECT_EQ(calls, 1);
    // If nothing was delivered, the check on `calls` has already failed; the empty result only
    // lets the caller carry on.
    return got.value_or(HttpResult{});
  }
  LocalHttpServer server;
};

TEST_F(HttpFixture, EachKindOfAnswerGivesItsResult) {
  std::string binary(70000, '\0');
  // 37 is odd, so the pattern (11, 48, 85, ...) runs through all 256 byte values before it
  // repeats. A body cut at a zero byte or altered as text would not compare equal.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37 + 11);
  server.Set("/text", Body("{\"Version\": 3}\n", "application/json"));
  server.Set("/bytes", Body(binary));
  server.Set("/missing", Body("gone\n", "text/plain", 404));
  server.Set("/broken", Body("oops\n", "text/plain", 500));
  server.Set("/moved", Redirect("/text"));
  server.Set("/loop", Redirect("/loop"));
  // A loop over two addresses, so it is the number of hops that must end it, not an address that
  // redirects to itself.
  server.Set("/ping", Redirect("/pong", 307));
  server.Set("/pong", Redirect("/ping", 301));
  // A redirect must not lead away from http and https, even though the first address was
  // acceptable.
  server.Set("/to-file", Redirect("file:///etc/passwd"));
  // 3145728 bytes, three times the limit of 1048576 set below.
  Reply huge = Body(std::string(3u << 20, 'x'));
  server.Set("/huge", huge);
  huge.sendLength = false;  // no declared length: the cap must cut the stream itself
  server.Set("/huge-stream", huge);
  Reply cut = Body(std::string(500, 'y'));
  // The server announces 1000 bytes and sends 500, so the body must be reported as incomplete and
  // not handed over as a short success.
  cut.declaredLength = 1000;
  server.Set("/cut", cut);
  Reply late = Body("late\n");
  late.delaySeconds = 30;
  server.Set("/late", late);
  Reply trickle = Body(std::string(400, 'z'));
  // 400 bytes in pieces of 10, one each 0.1 s, take about 4 s. Data keeps arriving, so only a
  // limit on the whole transfer, not one on silence, stops it after 1 s.
  trickle.trickleBytes = 10;
  trickle.trickleSeconds = 0.1;
  server.Set("/trickle", trickle);
  Reply empty = Body("");
  server.Set("/empty", empty);

  HttpLimits limits;
  limits.maxBytes = 1u << 20;
  limits.timeoutSeconds = 1;
  struct Case {
    const char* path;
    bool ok;
    std::string body;      // when ok
    const char* error;     // a part of the error text when not
    long status;
  };
  const Case cases[] = {
      {"/text", true, "{\"Version\": 3}\n", "", 200},
      {"/bytes", true, binary, "", 200},
      {"/empty", true, "", "", 200},
      {"/moved", true, "{\"Version\": 3}\n", "", 200},
      {"/missing", false, "", "HTTP status 404", 404},
      {"/broken", false, "", "HTTP status 500", 500},
      {"/loop", false, "", "more than 5 redirects", 0},
      {"/ping", false, "", "more than 5 redirects", 0},
      {"/to-file", false, "", "file", 0},
      {"/huge", false, "", "larger than the limit of 1048576 bytes", 0},
      {"/huge-stream", false, "", "larger than the limit of 1048576 bytes", 0},
      {"/cut", false, "", "ended early", 0},
      {"/late", false, "", "time limit of 1 s", 0},
      {"/trickle", false, "", "time limit of 1 s", 0},
      {"/nothing-here", false, "", "HTTP status 404", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = Clock::now();
    HttpResult r = Fetch(server.Url(c.path), limits);
    // Well below the 30 s delay of /late, so a request that ignored its 1 s limit would fail here.
    EXPECT_LT(Since(start), 10) << "every limit holds";
    // The result keeps the address that was asked for, even after a redirect: /moved reports
    // /moved and not /text.
    EXPECT_EQ(r.url, server.Url(c.path));
    EXPECT_EQ(r.ok(), c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.body, c.body);
      EXPECT_EQ(r.status, 200);
    } else {
      EXPECT_TRUE(r.body.empty()) << "a failure hands over nothing";
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      // rfind from position 0 matches only at the start of the text, so the address has to come
      // first in the message.
      EXPECT_EQ(r.error.rfind(server.Url(c.path), 0), 0u) << "the error names the address: " << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
      // A 0 in the table means the status is not checked, not that it must be 0.
      if (c.status) {
        EXPECT_EQ(r.status, c.status);
      }
    }
  }
  EXPECT_EQ(server.Hits("/loop"), 6) << "the first request and five redirects";
}

TEST_F(HttpFixture, AddressesOtherThanHttpAndHttpsAreRefusedBeforeAnythingGoesOut) {
  const std::string refused[] = {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://x",
                                 "http://", "http:///path", "http://host/a b", "http://host/\n",
                                 "https://ex\xc3\xa4mple.org/", "http://x/" + std::string(5000, 'a'),
                                 "127.0.0.1:" + std::to_string(server.port()) + "/text"};
  server.Set("/text", Body("x"));
  for (const std::string& url : refused) {
    SCOPED_TRACE(url.substr(0, 40));
    std::string why;
    EXPECT_FALSE(tw::IsDownloadableUrl(url, &why));
    EXPECT_FALSE(why.empty());
    HttpResult r = Fetch(url);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    // One address in the list is over 5000 characters long, so the message cannot simply repeat it
    // whole.
    EXPECT_LE(r.error.size(), 400u);
  }
  // The last address in the list names this running server but lacks a scheme; had it been fetched
  // as http, the hit would be counted here.
  EXPECT_EQ(server.Hits("/text"), 0);
  // The scheme is matched without regard to case, and a port, a query and a fragment are all
  // accepted.
  EXPECT_TRUE(tw::IsDownloadableUrl("HTTPS://Example.org:8443/a?b=c#d"));
}

TEST_F(HttpFixture, AClosedPortIsAnErrorNotAWait) {
  LocalHttpServer other;
  ASSERT_TRUE(other.Start());
  const std::string url = other.Url("/x");
  // Starting a server and stopping it again yields an address where nothing listens any more,
  // without relying on a fixed port number.
  other.Stop();
  HttpResult r = Fetch(url);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.rfind(url, 0), 0u) << r.error;
}

TEST_F(HttpFixture, PollingNeverWaitsForTheNetwork) {
  Reply late = Body("late\n");
  late.delaySeconds = 3;
  server.Set("/late", late);
  Http http(tw::MakeCurlHttpBackend());
  bool done = false;
  HttpLimits limits;
  // The limits are nested: the answer takes 3 s, the loop below gives up after 8 s and the request
  // itself after 10 s, so a normal run ends through the answer.
  limits.timeoutSeconds = 10;
  http.Get(server.Url("/late"), [&](const HttpResult& r) { done = r.ok(); }, limits);
  const auto start = Clock::now();
  double longest = 0;
  int polls = 0;
  while (!done && Since(start) < 8) {
    const auto t = Clock::now();
    http.Poll();
    longest = std::max(longest, Since(t));
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(done);
  EXPECT_GE(Since(start), 2.5) << "the answer came only after the server's delay";
  // A poll that waited for the answer would take the server's whole delay.
  EXPECT_LT(longest, 1.0) << "a poll waited for the network";
  // With pauses of 5 ms, 3 s leave room for several hundred polls; 50 is a loose bound that a slow
  // machine can still meet.
  EXPECT_GT(polls, 50);
}

TEST_F(HttpFixture, CancelledRequestsAreNeverDeliveredAndCallbacksMayStartMore) {
  server.Set("/a", Body("A"));
  server.Set("/b", Body("B"));
  Reply late = Body("late");
  late.delaySeconds = 0.3;
  server.Set("/late", late);
  Http http(tw::MakeCurlHttpBackend());
  std::vector<std::string> got;
  const tw::HttpRequestId dropped = http.Get(server.Url("/late"), [&](const HttpResult&) { got.push_back("late"); });
  http.Get(server.Url("/a"), [&](const HttpResult& r) {
    got.push_back(r.body);
    // This request is made while Poll is still delivering the first one, so the service must
    // accept additions from inside a callback. It counts as pending, which keeps PollUntilDone
    // going until B arrives.
    http.Get(server.Url("/b"), [&](const HttpResult& r2) { got.push_back(r2.body); });
  });
  http.Cancel(dropped);
  http.Cancel(12345);  // unknown: ignored
  PollUntilDone(http);
  // 400 ms outlasts the 0.3 s delay of /late, so the cancelled answer has had time to arrive and
  // the last Poll would deliver it if the cancel had not held.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  http.Poll();
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(http.pending(), 0u);
}

TEST(HttpNull, EveryRequestEndsWithAnErrorAndNothingGoesOut) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Set("/text", Body("x"));
  Http http(tw::MakeNullHttpBackend());
  EXPECT_EQ(http.backend(), HttpBackendKind::Null);
  std::vector<HttpResult> got;
  http.Get(server.Url("/text"), [&](const HttpResult& r) { got.push_back(r); });
  http.Get("ftp://x/y", [&](const HttpResult& r) { got.push_back(r); });
  // Even requests that are bound to fail do not call back from inside Get; both errors come with
  // the next Poll.
  EXPECT_TRUE(got.empty());
  http.Poll();
  ASSERT_EQ(got.size(), 2u);
  // The test relies on no order between the two completions, so they are sorted by address before
  // the messages are compared.
  if (got[0].url != server.Url("/text")) std::swap(got[0], got[1]);
  EXPECT_NE(got[0].error.find("downloads are off in this run"), std::string::npos) << got[0].error;
  // The address is judged even though downloads are off, so the ftp request gets its own message
  // and not the general one.
  EXPECT_NE(got[1].error.find("not an http or https address"), std::string::npos) << got[1].error;
  EXPECT_EQ(server.Hits("/text"), 0);
}

TEST(HttpWorld, CompletionsArriveAtTheEndOfAFrame) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Set("/text", Body("hello"));
  tw::World world;
  world.MakeCurrent();
  Http& http = tw::InstallHttp(world, HttpBackendKind::Curl);
  std::vector<std::string> order;
  world.AddStageHandler(tw::Stage::AfterFrame, [&] { order.push_back("after-frame"); });
  world.AddStageHandler(tw::Stage::EndOfFrame, [&] { order.push_back("end-of-frame"); });
  std::string body;
  http.Get(server.Url("/text"), [&](const HttpResult& r) {
    body = r.body;
    order.push_back("done");
  });
  const auto start = Clock::now();
  while (body.empty() && Since(start) < 10) {
    // Cleared before each step, so in the end the list holds only the frame in which the answer
    // was delivered.
    order.clear();
    world.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(body, "hello");
  // The service's own end-of-frame handler came first (it was installed first); the frame's
  // later stages were already over.
  EXPECT_EQ(order, (std::vector<std::string>{"after-frame", "done", "end-of-frame"}));
  // Installing again replaces the service without polling twice a frame.
  Http& again = tw::InstallHttp(world, HttpBackendKind::Null);
  EXPECT_EQ(world.service<Http>(), &again);
  int delivered = 0;
  again.Get(server.Url("/text"), [&](const HttpResult&) { ++delivered; });
  // The null back-end waits for no network, so a single frame is enough to deliver its error.
  world.StepFrame();
  EXPECT_EQ(delivered, 1);
}

}  // namespace
