// The platform's open-URL call: only plain web addresses are handed over, and outside windowed
// play a request is logged and nothing opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/OpenUrl.h"
#include "platform/core/Log.h"

namespace {

TEST(OpenUrl, OnlyPlainWebAddressesAreAccepted) {
  // The address is a std::string and not a literal pointer because the last row is built at run
  // time: 20 characters of prefix and 2100 letters, refused for its length alone.
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://torqway.example.org/rate", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://example.org:8443/path", true},
      {"market://details?id=org.torqway.driftlanes", true},
      {"market://details?id=a b", false},
      {"market://", false},
      {"", false},
      {"example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example/", false},
      {"https://-flag.example/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"; rm -rf ~", false},
      {"https://example.org/`id`", false},
      {"https://example.org/\n", false},
      {"https://ex\xc3\xa4mple.org/", false},
      {"https://example.org/" + std::string(2100, 'a'), false},
  };
  for (const Case& c : cases) {
    std::string why;
    // The reason is also printed on failure; the address is cut to 60 characters so that the long
    // row does not flood the output.
    EXPECT_EQ(tw::IsOpenableUrl(c.url, &why), c.ok) << c.url.substr(0, 60) << ": " << why;
    if (!c.ok) {
      // A refusal must explain itself, since the caller has nothing else to show or log.
      EXPECT_FALSE(why.empty()) << c.url.substr(0, 60);
    }
  }
}

TEST(OpenUrl, OutsideWindowedPlayARequestIsOnlyLogged) {
  std::vector<std::pair<tw::LogLevel, std::string>> lines;
  // The sink receives a view, so the text is copied before it is kept. It holds a reference to
  // `lines` and therefore has to be removed before the vector goes out of scope.
  tw::Log::SetSink([&](tw::LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
  // Asserted before the first request, so the test stops here if the process is in a mode that
  // could really open a page.
  ASSERT_EQ(tw::urlOpening(), tw::UrlOpening::LogOnly) << "tests and tools never start a browser";
  // True means the address was accepted, not that a page opened: the log line checked below says
  // "not opened".
  EXPECT_TRUE(tw::OpenUrl("https://torqway.example.org/privacy"));
  EXPECT_EQ(tw::LastOpenedUrl(), "https://torqway.example.org/privacy");
  EXPECT_FALSE(tw::OpenUrl("ftp://example.org/file"));
  EXPECT_EQ(tw::LastOpenedUrl(), "https://torqway.example.org/privacy") << "a refused one is not kept";
  tw::Log::SetSink({});
  // One line per request, the accepted one first. The assertion also guards the two index accesses
  // that follow.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, tw::LogLevel::Info);
  EXPECT_NE(lines[0].second.find("not opened"), std::string::npos) << lines[0].second;
  EXPECT_EQ(lines[1].first, tw::LogLevel::Error);
  EXPECT_NE(lines[1].second.find("not an http, https or market address"), std::string::npos) << lines[1].second;
}

}  // namespace
