// Storage of the game's extension points, and the sim input parser.
#include "platform/app/GameHooks.h"

#include "platform/app/ParseNumber.h"
#include "platform/core/OneLine.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <sstream>

namespace tw {
namespace {
// Keeps the callbacks that subsystems register in one process-wide store and hands them out by
// reference to the code that runs them. ParseSimInput uses the same store: it looks up each
// event's handler by name and lets it check the arguments, so handlers must be registered before a
// script is parsed. The text helpers turn numbers and strings into trace values and JSON
// fragments.
struct Store {
  std::vector<std::function<void(World&, const AppOptions&)>> startups;
  std::vector<SimInputHandler> inputs;
  std::vector<TraceColumns> columns;
  std::vector<std::function<void(World&, SummaryFields&)>> summaries;
  std::function<int()> savedQuality;
};
// Built on first call, so a static initialiser in another source file can register before this
// file's own statics would have been set up.
Store& S() {
  static Store s;
  return s;
}
}  // namespace

// Nine significant digits: 0.1f comes out as 0.100000001.
std::string TraceNumber(float v) { return fmt::format("{:.9g}", v); }
std::string TraceNumber(double v) { return fmt::format("{:.17g}", v); }
std::string JsonNumber(float v) { return std::isfinite(v) ? TraceNumber(v) : std::string("null"); }
std::string JsonNumber(double v) { return std::isfinite(v) ? TraceNumber(v) : std::string("null"); }

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
        // count as below 0x20 and be escaped instead of copied.
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
        else
          out += c;
    }
  }
  return out + "\"";
}

void GameHooks::AddStartup(std::function<void(World&, const AppOptions&)> fn) { S().startups.push_back(std::move(fn)); }
void GameHooks::AddSimInput(SimInputHandler h) {
  auto& v = S().inputs;
  // A second handler of the same name replaces the first, so a name has one handler at most.
  std::erase_if(v, [&](const SimInputHandler& x) { return x.name == h.name; });
  v.push_back(std::move(h));
}
void GameHooks::SetSavedQuality(std::function<int()> fn) { S().savedQuality = std::move(fn); }
int GameHooks::SavedQuality() { return S().savedQuality ? S().savedQuality() : 0; }
void GameHooks::AddTraceColumns(TraceColumns c) { S().columns.push_back(std::move(c)); }
void GameHooks::AddSummary(std::function<void(World&, SummaryFields&)> fn) { S().summaries.push_back(std::move(fn)); }

const std::vector<std::function<void(World&, const AppOptions&)>>& GameHooks::startups() { return S().startups; }
// The pointer refers into the vector, so a later AddSimInput can invalidate it.
const SimInputHandler* GameHooks::FindSimInput(const std::string& name) {
  for (auto& h : S().inputs)
    if (h.name == name) return &h;
  return nullptr;
}
const std::vector<TraceColumns>& GameHooks::traceColumns() { return S().columns; }
const std::vector<std::function<void(World&, SummaryFields&)>>& GameHooks::summaries() { return S().summaries; }

bool ParseSimInput(const std::string& text, std::vector<SimEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  out.clear();
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' cuts the line wherever it stands: "1.5 axis -1 # left" leaves three words. Lines left
    // empty are skipped but still counted, which keeps error line numbers true to the text.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    SimEvent e;
    e.line = lineNo;
    if (!ParseReal(w[0], e.seconds) || e.seconds < 0) {
      error = fmt::format("line {}: '{}' is not a time in seconds", lineNo, OneLine(w[0]));
      return false;
    }
    if (w.size() < 2) {
      error = fmt::format("line {}: an event name must follow the time", lineNo);
      return false;
    }
    e.name = w[1];
    e.args.assign(w.begin() + 2, w.end());
    const SimInputHandler* h = GameHooks::FindSimInput(e.name);
    if (!h) {
      error = fmt::format("line {}: unknown event '{}'", lineNo, OneLine(e.name));
      return false;
    }
    if (h->validate) {
      std::string problem = h->validate(e.args);
      if (!problem.empty()) {
        error = fmt::format("line {}: {}", lineNo, OneLine(problem));
        return false;
      }
    }
    // Events are still in text order here; after a failed parse `out` holds just those before the
    // bad line, unsorted.
    out.push_back(std::move(e));
  }
  // Events apply in time order; equal times keep the file's order.
  std::stable_sort(out.begin(), out.end(), [](const SimEvent& a, const SimEvent& b) { return a.seconds < b.seconds; });
  return true;
}

}  // namespace tw
