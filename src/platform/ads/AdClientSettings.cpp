// The ad client settings: their registration for content, and one run's overrides by name.
#include "platform/ads/AdClientSettings.h"

#include <charconv>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "platform/core/OneLine.h"
#include "platform/core/TypeRegistry.h"

namespace tw {
namespace {

// Gives the sandbox settings two ways in: registered fields for authored content, and a table of
// named setters for KEY=VALUE texts. ParseAdSandboxOverride splits an argument and tries it on a
// scratch object, while ApplyAdSandboxOverride finds the key in the table and runs its setter on
// the real settings. A setter writes its field only when the text passes. The table and the
// TW_RECORD block list the same fields and numeric ranges separately, so a new or changed setting
// needs an edit in both.
constexpr float kMaxSeconds = 3600;
constexpr size_t kMaxListEntries = 64;
constexpr size_t kMaxText = 200;

// Takes the whole text or nothing: "0.5" and "1e3" pass, "0.5s" and " 1" do not. The finite test
// matters because from_chars also reads "inf" and "nan", and a NaN would slip through the callers'
// range tests, where both comparisons are false.
bool ReadFloat(const std::string& s, float& out) {
  if (s.empty() || s[0] == '+') return false;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return std::isfinite(out);
}

// Reads base 10 with an optional minus, and the whole text must be used: "12" passes, "12.5" stops
// at the dot and fails. When from_chars fails it leaves out untouched, so callers look at it only
// after a true result.
bool ReadInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// One overridable setting: its name and how a text sets it.
struct Setting {
  const char* name;
  // Returns "" once the value is stored, else the end of a sentence that ApplyAdSandboxOverride
  // puts after the key, as in "Viewer needs Player, WatchToEnd or Skip".
  std::function<std::string(AdSandboxSettings&, const std::string&)> set;
};

// The member pointer picks the field, so one lambda body serves all the settings in seconds. Both
// ends are allowed: "0" and "3600" pass, "3600.5" does not.
Setting Seconds(const char* name, float AdSandboxSettings::*m) {
  return {name, [m](AdSandboxSettings& s, const std::string& v) -> std::string {
            float f;
            if (!ReadFloat(v, f) || f < 0 || f > kMaxSeconds)
              return fmt::format("needs seconds from 0 to {}", kMaxSeconds);
            s.*m = f;
            return "";
          }};
}

Setting Rate(const char* name, float AdSandboxSettings::*m) {
  return {name, [m](AdSandboxSettings& s, const std::string& v) -> std::string {
            float f;
            if (!ReadFloat(v, f) || f < 0 || f > 1) return "needs a rate from 0 to 1";
            s.*m = f;
            return "";
          }};
}

// An empty text is accepted, so "RewardType=" clears the reward type.
Setting TextSetting(const char* name, std::string AdSandboxSettings::*m) {
  return {name, [m](AdSandboxSettings& s, const std::string& v) -> std::string {
            if (v.size() > kMaxText) return fmt::format("is longer than {} characters", kMaxText);
            s.*m = v;
            return "";
          }};
}

// A list written "a|b|c"; every entry non-empty.
Setting List(const char* name, std::vector<std::string> AdSandboxSettings::*m) {
  return {name, [m](AdSandboxSettings& s, const std::string& v) -> std::string {
            std::vector<std::string> items;
            size_t start = 0;
            while (true) {
              const size_t bar = v.find('|', start);
              // Without a further bar the length is npos, which takes the rest of the text. "a|b"
              // gives two entries, "a|" gives "a" and an empty one, and "" gives a single empty
              // one, so the check below refuses an empty list.
              items.push_back(v.substr(start, bar == std::string::npos ? bar : bar - start));
              if (bar == std::string::npos) break;
              start = bar + 1;
            }
            if (items.size() > kMaxListEntries)
              return fmt::format("takes at most {} entries", kMaxListEntries);
            for (const std::string& i : items) {
              if (i.empty()) return "needs entries separated by |, none empty";
              if (i.size() > kMaxText)
                return fmt::format("has an entry longer than {} characters", kMaxText);
            }
            // Assigned only after every entry has passed, so a refused list leaves the former one
            // whole. An accepted list replaces the former entries and does not add to them.
            s.*m = std::move(items);
            return "";
          }};
}

const std::vector<Setting>& Settings() {
  // Built once, on the first call. Its order is the order AdSandboxSettingNames returns.
  static const std::vector<Setting> settings = {
      {"Seed",
       [](AdSandboxSettings& s, const std::string& v) -> std::string {
         long long n;
         // Read as a long long so that 3000000000 arrives intact and is refused by the range test,
         // instead of being changed by the cast to int.
         if (!ReadInt(v, n) || n < 0 || n > 2147483647) return "needs a whole number of 0 or more";
         s.Seed = static_cast<int>(n);
         return "";
       }},
      Seconds("InitSeconds", &AdSandboxSettings::InitSeconds),
      Seconds("LoadSeconds", &AdSandboxSettings::LoadSeconds),
      Rate("BannerFillRate", &AdSandboxSettings::BannerFillRate),
      Rate("InterstitialFillRate", &AdSandboxSettings::InterstitialFillRate),
      Rate("RewardedFillRate", &AdSandboxSettings::RewardedFillRate),
      Rate("VidnetFillRate", &AdSandboxSettings::VidnetFillRate),
      List("FailureMessages", &AdSandboxSettings::FailureMessages),
      Seconds("VidnetRetrySeconds", &AdSandboxSettings::VidnetRetrySeconds),
      Seconds("InterstitialSeconds", &AdSandboxSettings::InterstitialSeconds),
      Seconds("VideoSeconds", &AdSandboxSettings::VideoSeconds),
      Seconds("RewardSeconds", &AdSandboxSettings::RewardSeconds),
      {"RewardAmount",
       [](AdSandboxSettings& s, const std::string& v) -> std::string {
         float f;
         if (!ReadFloat(v, f) || f < 0 || f > 1e6f) return "needs an amount from 0 to 1000000";
         s.RewardAmount = f;
         return "";
       }},
      TextSetting("RewardType", &AdSandboxSettings::RewardType),
      Rate("ShowFailRate", &AdSandboxSettings::ShowFailRate),
      TextSetting("ShowFailureMessage", &AdSandboxSettings::ShowFailureMessage),
      {"Viewer",
       [](AdSandboxSettings& s, const std::string& v) -> std::string {
         if (v == "Player")
           s.Viewer = AdSandboxViewer::Player;
         else if (v == "WatchToEnd")
           s.Viewer = AdSandboxViewer::WatchToEnd;
         else if (v == "Skip")
           s.Viewer = AdSandboxViewer::Skip;
         else
           return "needs Player, WatchToEnd or Skip";
         return "";
       }},
      Seconds("ViewerSeconds", &AdSandboxSettings::ViewerSeconds),
      List("VidnetPlacements", &AdSandboxSettings::VidnetPlacements),
  };
  return settings;
}

}  // namespace

// Names are compared exactly, case included. On a problem s keeps its former value for that
// setting.
std::string ApplyAdSandboxOverride(AdSandboxSettings& s, const std::string& key,
                                   const std::string& value) {
  for (const Setting& setting : Settings())
    if (key == setting.name) {
      std::string problem = setting.set(s, value);
      if (problem.empty()) return "";
      return fmt::format("{} {}", key, problem);
    }
  // The unknown key is the caller's own text, so it passes through OneLine to keep the promised
  // one-line message.
  return fmt::format("no sandbox setting named '{}'", OneLine(key));
}

std::string ParseAdSandboxOverride(const std::string& arg,
                                   std::pair<std::string, std::string>& out) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) return "needs KEY=VALUE";
  // Only the first '=' splits, so a value may contain more: "RewardType=a=b" gives the value
  // "a=b". The pair is filled before the check, so it is set even when a problem is returned.
  out = {arg.substr(0, eq), arg.substr(eq + 1)};
  // The value is tried on a throwaway object; the caller keeps the texts and applies them to the
  // real settings later.
  AdSandboxSettings scratch;
  return ApplyAdSandboxOverride(scratch, out.first, out.second);
}

std::vector<std::string> AdSandboxSettingNames() {
  std::vector<std::string> names;
  for (const Setting& s : Settings()) names.emplace_back(s.name);
  return names;
}

// The numbers must stay equal to the enumerators' values, and the viewer names are the same three
// that the "Viewer" override accepts.
TW_REGISTRATION(AdClientEnums) {
  RegisterEnumType<AdClientKind>("AdClientKind", {{"Sandbox", 0}});
  RegisterEnumType<AdSandboxViewer>("AdSandboxViewer",
                                    {{"Player", 0}, {"WatchToEnd", 1}, {"Skip", 2}});
}

TW_RECORD(AdSandboxSettings) {
  using S = AdSandboxSettings;
  t.Field("Seed", &S::Seed).Range(0, 2147483647);
  t.Field("InitSeconds", &S::InitSeconds).Range(0, kMaxSeconds);
  t.Field("LoadSeconds", &S::LoadSeconds).Range(0, kMaxSeconds);
  t.Field("BannerFillRate", &S::BannerFillRate).Range(0, 1);
  t.Field("InterstitialFillRate", &S::InterstitialFillRate).Range(0, 1);
  t.Field("RewardedFillRate", &S::RewardedFillRate).Range(0, 1);
  t.Field("VidnetFillRate", &S::VidnetFillRate).Range(0, 1);
  // Texts and lists carry no limit here; kMaxText and kMaxListEntries are checked by the override
  // setters.
  t.Field("FailureMessages", &S::FailureMessages);
  t.Field("VidnetRetrySeconds", &S::VidnetRetrySeconds).Range(0, kMaxSeconds);
  t.Field("InterstitialSeconds", &S::InterstitialSeconds).Range(0, kMaxSeconds);
  t.Field("VideoSeconds", &S::VideoSeconds).Range(0, kMaxSeconds);
  t.Field("RewardSeconds", &S::RewardSeconds).Range(0, kMaxSeconds);
  t.Field("RewardAmount", &S::RewardAmount).Range(0, 1e6);
  t.Field("RewardType", &S::RewardType);
  t.Field("ShowFailRate", &S::ShowFailRate).Range(0, 1);
  t.Field("ShowFailureMessage", &S::ShowFailureMessage);
  t.Field("Viewer", &S::Viewer);
  t.Field("ViewerSeconds", &S::ViewerSeconds).Range(0, kMaxSeconds);
  t.Field("VidnetPlacements", &S::VidnetPlacements);
}

TW_COMPONENT(AdClientSettings) {
  t.Field("Client", &AdClientSettings::Client);
  t.Field("Sandbox", &AdClientSettings::Sandbox);
}

}  // namespace tw
