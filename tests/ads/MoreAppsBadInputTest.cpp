// Bad answers from the network, end to end against the loopback server: every kind of broken,
// hostile, huge, slow, failing or looping descriptor and icon gives the page's log line, leaves the
// cache on disk and the page as they were, writes no file, and never holds up a frame. And a kill
// in the middle of writing the cache leaves the old descriptor or the new one, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "MoreAppsSupport.h"

namespace moreapps_test {
namespace {

// One main and three back entries fill the page's four slots in list order, so a sound showing
// reads 0, 1, 2, 3. Entry 0 is the single main candidate, which lets the icon tests spoil one slot
// and leave three good ones.
const std::vector<App> kFour = Apps({"MainAd", "BackAd", "BackAd", "BackAd"});

// The cases pass 3 seconds against the client's limit of 1 second, so the body is sound and only
// the waiting can fail it.
Reply Slow(std::string body, double delay) {
  Reply r = Body(std::move(body), "application/json");
  r.delaySeconds = delay;
  return r;
}

// At 8 bytes every quarter of a second, about 32 bytes arrive in the 1 second allowed, far short
// of a descriptor. Data keeps coming all the while, so a limit on silence alone would not end this
// request; the limit has to cover the whole transfer.
Reply Trickle(std::string body) {
  Reply r = Body(std::move(body), "application/json");
  r.trickleBytes = 8;
  r.trickleSeconds = 0.25;
  return r;
}

// The declared length is larger than the body sent, so the client can tell a broken-off transfer
// from a complete short one.
Reply Cut(std::string body, size_t declared) {
  Reply r = Body(std::move(body), "application/json");
  r.declaredLength = declared;
  return r;
}

// With no length announced, an oversized body can't be refused up front; the client has to count
// the bytes as they arrive.
Reply Unsized(std::string body) {
  Reply r = Body(std::move(body), "application/json");
  r.sendLength = false;
  return r;
}

// A descriptor whose first entry has this id (every other field sound).
std::string WithId(const LocalHttpServer& server, const std::string& id) {
  // Works on a copy, so kFour stays sound for the other cases. Only the id is spoiled, which means
  // a refusal can come from nothing but the id check.
  std::vector<App> apps = kFour;
  apps[0].id = id;
  return Descriptor(server, 7, apps);
}

// parseError decides which set of log lines CheckDescriptorCase expects: three for a text that
// arrived and was refused, one for a transfer that failed.
struct DescriptorCase {
  std::string name;
  Reply reply;
  bool parseError;     // the text arrived but is not a descriptor
  std::string detail;  // a part of the line that says what was wrong
};

// The server passed in only supplies the addresses written into the texts; the replies themselves
// are set on each case's own server.
std::vector<DescriptorCase> DescriptorCases(const LocalHttpServer& s) {
  const std::string good = Descriptor(s, 7, kFour);
  std::string padded = good;
  // The padding goes in just after the opening brace, so the text is still a valid descriptor. Its
  // 300 * 1024 = 307200 extra bytes pass the limit of 262144, which leaves the size as the only
  // reason to refuse it.
  padded.insert(1, "\"pad\": \"" + std::string(300 * 1024, 'p') + "\", ");
  // Texts that arrive but don't parse come first, failed transfers last. The NUL case passes its
  // length of 15 explicitly, because a plain literal would end at the NUL. The redirect loop
  // points the descriptor's path at itself, so it runs until the redirect limit stops it.
  return {
      {"not JSON", Body("this is not JSON {"), true, "not JSON"},
      {"cut-off JSON", Body(good.substr(0, good.size() / 2)), true, "not JSON"},
      {"empty", Body(""), true, "not JSON"},
      {"NUL bytes", Body(std::string("{\"Version\"\0: 1}", 15)), true, "not JSON"},
      {"deep nesting", Body(std::string(100000, '[') + std::string(100000, ']')), true, "not an object"},
      {"a list at the top", Body("[1, 2]"), true, "not an object"},
      {"Version as text", Body("{\"Version\": \"7\", \"AppsList-Android\": []}"), true, "/Version: a text"},
      {"Version with a fraction", Body("{\"Version\": 7.5, \"AppsList-Android\": []}"), true, "/Version"},
      {"Version past an int", Body("{\"Version\": 99999999999, \"AppsList-Android\": []}"), true, "out of range"},
      {"no Version", Body("{\"AppsList-Android\": []}"), true, "/Version: missing"},
      {"no list for this platform", Body("{\"Version\": 7, \"AppsList-iOS\": []}"), true, "/AppsList-Android: missing"},
      {"list as an object", Body("{\"Version\": 7, \"AppsList-Android\": {}}"), true, "not an array"},
      {"entry not an object", Body("{\"Version\": 7, \"AppsList-Android\": [3]}"), true, "/AppsList-Android/0"},
      {"Id as a number",
       Body("{\"Version\": 7, \"AppsList-Android\": [{\"AdType\": \"MainAd\", \"AppTitle\": \"t\", "
            "\"IconUrl\": \"http://x/i.png\", \"Id\": 5}]}"),
       true, "/AppsList-Android/0/Id: a whole number"},
      {"no IconUrl",
       Body("{\"Version\": 7, \"AppsList-Android\": [{\"AdType\": \"MainAd\", \"AppTitle\": \"t\", \"Id\": \"a.b\"}]}"),
       true, "/IconUrl: missing"},
      {"id with a space", Body(WithId(s, "org.example a")), true, "/AppsList-Android/0/Id"},
      {"id with a quote", Body(WithId(s, "org.\"example")), true, "is not a store id"},
      {"id with a semicolon", Body(WithId(s, "org.example;rm -rf ~")), true, "is not a store id"},
      {"id running a command", Body(WithId(s, "$(touch pwned)")), true, "is not a store id"},
      {"id leaving the folder", Body(WithId(s, "../../etc/passwd")), true, "is not a store id"},
      {"id with a newline", Body(WithId(s, "org.example\nEvil: yes")), true, "is not a store id"},
      {"very long id", Body(WithId(s, std::string(5000, 'a'))), true, "is not a store id"},
      {"empty id", Body(WithId(s, "")), true, "is not a store id"},
      {"404", Body("gone", "text/plain", 404), false, "HTTP status 404"},
      {"500", Body("oops", "text/plain", 500), false, "HTTP status 500"},
      {"redirect loop", Redirect("/CustomAdsFile.json"), false, "more than 5 redirects"},
      {"redirect to a file", Redirect("file:///etc/passwd"), false, "file"},
      {"huge", Body(padded, "application/json"), false, "larger than the limit of 262144 bytes"},
      {"huge without a length", Unsized(padded), false, "larger than the limit of 262144 bytes"},
      {"slow", Slow(good, 3), false, "time limit of 1 s"},
      {"trickling", Trickle(good), false, "time limit of 1 s"},
      {"cut short", Cut(good.substr(0, 40), good.size()), false, "ended early"},
  };
}

// One descriptor answer, on a first run (no cache) and over a cache of an earlier list.
void CheckDescriptorCase(const DescriptorCase& c, bool withCache) {
  // Each call builds its own environment, so no cache, counter or log line carries over from one
  // case to the next.
  MoreAppsEnv env;
  // This is the text Cached() gives when there is no cache file, so the comparison below also
  // proves that a first run created none.
  std::string cached = "<none>";
  std::vector<int> shownFromCache(4, -1);
  if (withCache) {
    // The cached version 1 is lower than the 7 in the bad answers. If one of them were accepted,
    // it would count as an update and replace the cache, and the checks below would notice.
    cached = Descriptor(env.server, 1, kFour);
    env.Serve(cached, 4);
    env.Open();
    ASSERT_EQ(env.Cached(), cached);
    // The descriptor is requested once per process, so without a restart the second Open would
    // never fetch the bad answer. Even with the counters left at 1 and 4 by the first showing, the
    // main search wraps round to entry 0 and the back search begins again at 0, giving 0, 1, 2, 3
    // once more.
    env.Restart();
    // What the cache alone shows at the next start.
    shownFromCache = {0, 1, 2, 3};
  }
  // Taken after the cache is set up and before the bad answer is served. It holds names and
  // contents, so a changed file shows up as well as an added or missing one.
  const auto before = env.Files();
  env.server.Set("/CustomAdsFile.json", c.reply);
  // Drops the lines of the first showing, so the exact error counts below belong to this answer
  // alone.
  env.log.clear();
  env.Open();
  EXPECT_EQ(env.Cached(), cached) << "the cache is as it was";
  EXPECT_EQ(env.Files(), before) << "no file written, lost or left half-done";
  EXPECT_EQ(env.Shown(), shownFromCache) << "the page shows what it showed";
  // The client gives up after 1 second, so a frame that blocked on a slow answer would last at
  // least that long.
  EXPECT_LT(env.longestFrame, 1.0) << "a frame waited for the network";
  std::vector<std::string> errors = env.Errors();
  if (c.parseError) {
    // A refused text gives exactly three errors in this order: the general one, the one with the
    // place and reason, and the page giving up. The line about a finished download is expected
    // too, since the transfer itself succeeded.
    ASSERT_EQ(errors.size(), 3u) << env.LogText();
    EXPECT_EQ(errors[0], "MoreAppsPage: Json parse error");
    EXPECT_EQ(errors[1].rfind("MoreAppsPage: the downloaded descriptor: ", 0), 0u) << errors[1];
    EXPECT_NE(errors[1].find(c.detail), std::string::npos) << errors[1];
    EXPECT_EQ(errors[2], "MoreAppsPage: Error parsing downloaded descriptor file");
    EXPECT_TRUE(env.Logged("MoreAppsPage: Descriptor downloaded"));
  } else {
    // A failed transfer gives one error that names the address, and the page must not claim that
    // anything was downloaded.
    ASSERT_EQ(errors.size(), 1u) << env.LogText();
    EXPECT_EQ(errors[0].rfind("MoreAppsPage: WWW error: " + env.Url() + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.detail), std::string::npos) << errors[0];
    EXPECT_FALSE(env.Logged("MoreAppsPage: Descriptor downloaded"));
  }
  // Some cases carry a 5000-character id or 200000 brackets; the bound proves that the log doesn't
  // repeat such input in full.
  for (const std::string& e : errors) EXPECT_LE(e.size(), 600u) << "one short line";
  // The id "$(touch pwned)" would leave this file if a shell ever expanded it. Both the working
  // directory and the data folder are checked, as either could be where the command ran.
  EXPECT_FALSE(std::filesystem::exists("pwned")) << "nothing from the network ever runs";
  EXPECT_FALSE(std::filesystem::exists(env.folder.Root() / "pwned"));
}

TEST(MoreAppsBadDescriptor, EveryBadAnswerKeepsThePageAndTheCacheAsTheyWere) {
  // It must be started before the texts are built, because its addresses are known only then. No
  // icon is fetched from it, since the descriptors that name it are all refused.
  LocalHttpServer names;  // only for the addresses in the texts
  ASSERT_TRUE(names.Start());
  for (const DescriptorCase& c : DescriptorCases(names))
    for (bool withCache : {false, true}) {
      SCOPED_TRACE(c.name + (withCache ? " over a cache" : " on the first run"));
      CheckDescriptorCase(c, withCache);
    }
}

struct IconCase {
  std::string name;
  Reply reply;
  std::string detail;
};

// The pixels are four zero bytes each, so they compress to very little: 2048 x 2048 takes 16 MiB
// in memory but stays a small file. The cast comes first so that the product is computed as size_t
// and not as int.
std::string Png(int w, int h) { return tw::httpserve::EncodePng(w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0)); }

// A PNG header that claims a huge picture over a few bytes of pixel data.
std::string ClaimedPng(std::uint32_t w, std::uint32_t h) {
  // Starts from a real 1 x 1 picture. In a PNG the width lies at bytes 16 to 19 and the height at
  // 20 to 23, highest byte first, so 100000 is written as 00 01 86 A0. The refusal must come from
  // these claimed sizes, before memory is set aside for the pixels.
  std::string png = Png(1, 1);
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
  }
  return png;
}

std::vector<IconCase> IconCases() {
  std::string damaged = IconPng(0);
  // Flips bits in every seventh byte from 60 on and leaves the last 20 bytes alone. The signature
  // and the size at the front stay sound, so the picture passes those checks and fails only when
  // its pixels are decoded.
  for (size_t i = 60; i < damaged.size() - 20; i += 7) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  std::string bomb = Png(2048, 2048);  // 16 MiB of pixels in a small file
  // Each reply is meant to meet one particular check. The huge one begins with the true PNG
  // signature, so its 2 MiB are refused for size and not for format; the one that is too wide has
  // a harmless height of 2.
  return {
      {"an HTML page", Body("<html><body>not an icon</body></html>", "text/html"), "the icon is not a PNG"},
      {"a JPEG", Body(std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'j'), "image/jpeg"), "the icon is not a PNG"},
      {"empty", Body("", "image/png"), "the icon is not a PNG"},
      {"too wide", Body(Png(2000, 2), "image/png"), "larger than the limit of 1024 on a side"},
      {"a decompression bomb", Body(bomb, "image/png"), "2048 x 2048 pixels is larger than the limit"},
      {"a header claiming a huge picture", Body(ClaimedPng(100000, 100000), "image/png"), "larger than the limit"},
      {"damaged pixel data", Body(damaged, "image/png"), "not a readable image"},
      {"huge", Body(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2u << 20, 'x'), "image/png"),
       "larger than the limit of 1048576 bytes"},
      {"404", Body("gone", "text/plain", 404), "HTTP status 404"},
      {"500", Body("oops", "text/plain", 500), "HTTP status 500"},
      {"redirect loop", Redirect("/icons/0.png"), "more than 5 redirects"},
      {"slow", Slow(IconPng(0), 3), "time limit of 1 s"},
      {"cut short", Cut(IconPng(0).substr(0, 50), IconPng(0).size()), "ended early"},
  };
}

// Expects kFour to have been served with entry 0's icon unusable. One failed icon must cost its
// own slot and nothing else: the three back slots still fill, store their icons and advance their
// counter to 4, one past entry 3.
void CheckMainIconFailed(MoreAppsEnv& env, const std::string& detail) {
  EXPECT_EQ(env.Shown(), (std::vector<int>{-1, 1, 2, 3})) << "the main slot stays as it was";
  EXPECT_FALSE(env.SlotFilled(env.main));
  // Reading with an unlikely default of -7 tells a counter that was never written from one that
  // was written as 0.
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr", -7), -7) << "a failed icon does not advance the counter";
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 4);
  EXPECT_EQ(env.Files().count("MoreAppIcon_0.png"), 0u);
  EXPECT_EQ(env.Files().size(), 4u) << "the descriptor and the three good icons";
  const std::vector<std::string> errors = env.Errors();
  ASSERT_EQ(errors.size(), 2u) << env.LogText();
  EXPECT_EQ(errors[0].rfind("MoreAppsPage: WWW error: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(detail), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1], "MoreAppsPage: Failded to load image");
  EXPECT_LT(env.longestFrame, 1.0) << "a frame waited for the network";
}

TEST(MoreAppsBadIcon, EveryBadIconLeavesItsSlotAndItsCounterAsTheyWere) {
  for (const IconCase& c : IconCases()) {
    SCOPED_TRACE(c.name);
    MoreAppsEnv env;
    env.Serve(Descriptor(env.server, 1, kFour), 4);
    // Set after Serve, which has already put a good picture at this path.
    env.server.Set("/icons/0.png", c.reply);
    env.Open();
    CheckMainIconFailed(env, c.detail);
  }
}

TEST(MoreAppsBadIcon, IconAddressesOtherThanHttpAndHttpsAreNeverRequested) {
  const std::pair<std::string, std::string> urls[] = {
      {"file:///etc/passwd", "not an http or https address"},
      {"ftp://127.0.0.1/icon.png", "not an http or https address"},
      {"javascript:alert(1)", "not an http or https address"},
      {"http://127.0.0.1/a b.png", "holds a space"},
      {"", "no address"}};
  for (const auto& [url, detail] : urls) {
    SCOPED_TRACE(url);
    MoreAppsEnv env;
    std::string text = Descriptor(env.server, 1, kFour);
    const std::string first = env.server.Url("/icons/0.png");
    // Swaps the first entry's icon address inside the finished text, so the rest of the descriptor
    // stays sound. The empty case leaves the field present but blank, which is accepted by the
    // parser and refused only when the icon is wanted.
    text.replace(text.find(first), first.size(), url);
    env.Serve(text, 4);
    env.Open();
    CheckMainIconFailed(env, detail);
    // The good icon is still there at its usual path, so no hits means the page didn't fall back
    // to it.
    EXPECT_EQ(env.server.Hits("/icons/0.png"), 0);
  }
}

TEST(MoreAppsBadIcon, ACachedIconThatCannotBeShownLeavesTheSlotEmpty) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, kFour), 4);
  env.Open();
  env.Restart();
  // Overwritten between two runs, so the page finds the file in place and reads it instead of
  // downloading the icon. The descriptor's version hasn't changed, so no update clears the bad
  // file away first.
  ASSERT_TRUE(env.folder.WriteText("MoreAppIcon_0.png", "not a picture"));
  env.log.clear();
  env.Open();
  EXPECT_EQ(env.Shown()[0], -1);
  const std::vector<std::string> errors = env.Errors();
  // A bad file on disk gives the general error first and the reason second, the reverse of a
  // failed download, and there is no network error.
  ASSERT_EQ(errors.size(), 2u) << env.LogText();
  EXPECT_EQ(errors[0], "MoreAppsPage: Failded to load image");
  EXPECT_NE(errors[1].find("MoreAppIcon_0.png: the icon is not a PNG"), std::string::npos) << errors[1];
}

// The cache is written by a child process that is killed at a random moment, many times: the
// file on disk is always one of the two descriptors whole.
TEST(MoreAppsCache, AKillDuringAWriteLeavesTheOldDescriptorOrTheNewOneWhole) {
  tw::test::TempDir dir;
  tw::DataFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(dir.path(), error)) << error;
  LocalHttpServer names;
  ASSERT_TRUE(names.Start());
  std::vector<App> many;
  // 600 entries make the text more than 100000 bytes long, so each write takes long enough for a
  // kill to land inside it, while it still fits the descriptor limit.
  for (int i = 0; i < 600; ++i) many.push_back({i % 2 ? "BackAd" : "MainAd", "org.example.app" + std::to_string(i)});
  // The two texts differ in their version and in every icon address, so a mixture of both can't
  // equal either one.
  const std::string a = Descriptor(names, 1, many), b = Descriptor(names, 2, many, "/v2");
  ASSERT_GT(a.size(), 100000u);
  ASSERT_LT(b.size(), kMaxDescriptorBytes);
  names.Stop();  // no other thread while the test forks
  // A whole file must exist before the first round, since the child may be killed before it
  // finishes a single write.
  ASSERT_TRUE(folder.WriteText("CustomAdsFile.json", a));
  // The seed is fixed, so each run of the test uses the same series of delays.
  std::mt19937 rng(7);
  int sawA = 0, sawB = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it can't fall through into the rest of the test or
      // the test runner's shutdown. It begins with b, so the first finished write already changes
      // what is on disk.
      for (int i = 0;; ++i) folder.WriteText("CustomAdsFile.json", i % 2 ? a : b);
    }
    // Waits between 200 and 20199 microseconds, so kills fall both early and after many writes.
    std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child to be gone ensures that nothing is still writing when the file is
    // read, and leaves no dead process behind.
    waitpid(child, &status, 0);
    std::string text;
    ASSERT_TRUE(folder.ReadText("CustomAdsFile.json", text, &error, 1u << 20)) << error;
    ASSERT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
    (text == a ? sawA : sawB)++;
    ASSERT_TRUE(ParseMoreAppsDescriptor(text, "-Android"));
  }
  EXPECT_GT(sawA + sawB, 0);
}

}  // namespace
}  // namespace moreapps_test
