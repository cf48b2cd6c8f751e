// The canonical content layout: what stays on one line, what breaks, what is kept exactly, and
// the faults the formatter refuses to paper over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ContentFormat.h"
#include "support/TestSupport.h"

namespace {

using tw::contentfmt::Format;
using tw::contentfmt::kWidth;

// For input that must format without a fault. The check does not stop the test, so the caller
// still goes on to compare whatever text came back.
std::string Fmt(const std::string& text) {
  std::string error;
  std::string out = Format(text, &error);
  EXPECT_EQ(error, "") << text;
  return out;
}

struct LayoutCase {
  const char* name;
  const char* input;
  const char* expected;
};

TEST(ContentFormat, LayoutRules) {
  // Expected texts are compared whole, closing newline included. In these cases a container
  // holding at most one further level of containers stays on one line, and a deeper one breaks.
  // Numbers keep their value and not their spelling: 271.50 becomes 271.5 and 1E3 becomes 1000.0,
  // still a float.
  const LayoutCase cases[] = {
      {"a record of vectors stays on one line; what holds it breaks",
       R"({"transform": {"position": [0, 0.5, 12]}})",
       "{\n  \"transform\": { \"position\": [0, 0.5, 12] }\n}\n"},
      {"an object entry breaks, its transform does not",
       R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 3]}}]})",
       "{\n"
       "  \"objects\": [\n"
       "    {\n"
       "      \"name\": \"A\",\n"
       "      \"transform\": { \"position\": [1, 2, 3] }\n"
       "    }\n"
       "  ]\n"
       "}\n"},
      {"a list of components breaks into one a line",
       R"([{"type": "AudioListener"}, {"type": "Camera", "fields": {"fieldOfView": 60}}])",
       "[\n"
       "  { \"type\": \"AudioListener\" },\n"
       "  { \"type\": \"Camera\", \"fields\": { \"fieldOfView\": 60 } }\n"
       "]\n"},
      {"empty containers", R"({"a": [], "b": {}})", "{ \"a\": [], \"b\": {} }\n"},
      {"key order is the file's", R"({"z": 1, "a": 2, "m": 3})",
       "{ \"z\": 1, \"a\": 2, \"m\": 3 }\n"},
      {"numbers keep their kind and value", R"([1.0, 2, -0.5, 1e-05, 271.50, 1E3, 12345678901])",
       "[1.0, 2, -0.5, 1e-05, 271.5, 1000.0, 12345678901]\n"},
      {"strings keep their characters", R"(["TILT TO STEER", "a\"b", "é", "tab\t"])",
       "[\"TILT TO STEER\", \"a\\\"b\", \"é\", \"tab\\t\"]\n"},
  };
  for (const LayoutCase& c : cases) EXPECT_EQ(Fmt(c.input), c.expected) << c.name;
}

TEST(ContentFormat, ALineThatWouldPassTheWidthBreaks) {
  // An array of numbers exactly kWidth columns wide stays; one column more breaks it.
  auto array = [](int width) {
    // Each element after the first adds three columns, so the finished array is the smallest
    // multiple of three not below `width`: 9 gives 9, but 10 gives 12. The checks below therefore
    // go by the real size of the array, not by the width asked for.
    std::string s = "[";
    while (static_cast<int>(s.size()) + 3 < width) s += s.size() > 1 ? ", 1" : "1";
    while (static_cast<int>(s.size()) + 1 < width) s += s.size() > 1 ? ", 1" : "1";
    return s + "]";
  };
  for (int width : {kWidth - 1, kWidth, kWidth + 1, kWidth + 2}) {
    const std::string a = array(width);
    const std::string out = Fmt(a);
    SCOPED_TRACE(a.size());
    // An array that fits must come back unchanged but for the newline. A longer one need only
    // begin with the bracket and its first element on lines of their own.
    if (a.size() <= static_cast<std::size_t>(kWidth))
      EXPECT_EQ(out, a + "\n");
    else
      EXPECT_EQ(out.rfind("[\n  1,\n", 0), 0u) << out;
  }
  // The key and the comma after the value count.
  const std::string key = "{\"k\": " + array(kWidth - 8) + ", \"z\": 0}";
  // The array alone is at most kWidth - 6 columns and would fit. On its line, seven columns come
  // before it (two of indent, five of key, colon and space) and a comma after, so a break here
  // shows that these are counted.
  const std::string out = Fmt(key);
  EXPECT_NE(out.find("  \"k\": [\n"), std::string::npos) << out;
}

TEST(ContentFormat, DeepTreesBreakOneLevelAtATime) {
  // Only the outer levels open up; the last two levels of containers stay together on one line.
  const std::string out = Fmt(R"({"a": {"b": {"c": [1, 2]}}})");
  EXPECT_EQ(out, "{\n  \"a\": {\n    \"b\": { \"c\": [1, 2] }\n  }\n}\n");
  const std::string three = Fmt(R"([[[1]]])");
  EXPECT_EQ(three, "[\n  [[1]]\n]\n");
}

TEST(ContentFormat, RefusesWhatTheReaderWouldRefuse) {
  std::string error;
  EXPECT_EQ(Format("{\"a\": 1,}", &error), "");
  // Column 9 is the closing brace after the stray comma. Only the start of the message is
  // compared, which leaves the parser's own wording free to differ.
  EXPECT_EQ(error.rfind("not valid JSON: line 1, column 9: ", 0), 0u) << error;
  // Keeping one of two values would silently change what the file means.
  EXPECT_EQ(Format(R"({"a": {"b": 1, "b": 2}})", &error), "");
  // The repeated key sits in a nested object, so the check has to reach below the top level. The
  // next case shows that it works per object: siblings may use the same key.
  EXPECT_EQ(error, "duplicated key \"b\"");
  EXPECT_EQ(Format(R"([{"b": 1}, {"b": 2}])", &error), "[{ \"b\": 1 }, { \"b\": 2 }]\n");
}

// Formatting changes layout only: every shipped file reads back as the same document, and
// formatting it again changes nothing.
TEST(ContentFormat, ShippedFilesKeepTheirValuesAndAreStable) {
  namespace fs = std::filesystem;
  int files = 0;
  // Walks the source tree's content only; the generated root is not covered here.
  for (const auto& e : fs::recursive_directory_iterator(tw::test::SourceDir() + "/content")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".json" && ext != ".mat")) continue;
    SCOPED_TRACE(e.path().string());
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string once = Fmt(text.str());
    EXPECT_EQ(Fmt(once), once);
    // The ordered type compares members in sequence, so a formatter that reordered keys would fail
    // here, which the plain `json` type would not notice.
    EXPECT_EQ(nlohmann::ordered_json::parse(once), nlohmann::ordered_json::parse(text.str()));
    ++files;
  }
  // Keeps the test from passing on a walk that found few or no files.
  EXPECT_GT(files, 100);
}

}  // namespace
