// Reads the build list and the scene files of the shipped content roots, following template
// instances into their templates, to find the level scenes; lists template folders.
#include "ShippedLists.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "ShippedContentSupport.h"

namespace content_test {
namespace {

using nlohmann::json;

// One Reader serves the whole build list: `problem` keeps only the first fault met, while
// `visitedTemplates` belongs to a single search and has to be cleared before the next one.
struct Reader {
  std::string problem;
  std::set<std::string> visitedTemplates;

  // The first content root holding `relative`, as a parsed file; null (and a problem) if none.
  json Load(const std::string& relative) {
    // Roots are tried in order, so a file in the source tree's content hides one of the same
    // relative path in the generated content.
    for (const std::string& root : ShippedRoots()) {
      const std::filesystem::path p = std::filesystem::path(root) / relative;
      if (!std::filesystem::exists(p)) continue;
      std::ifstream in(p);
      // With exceptions off, bad JSON comes back as a discarded value. It is no object or array,
      // so callers pass over it and the fault survives only in `problem`.
      json j = json::parse(in, nullptr, false);
      if (j.is_discarded() && problem.empty()) problem = p.string() + ": not valid JSON";
      return j;
    }
    if (problem.empty()) problem = relative + ": in no content root";
    return json();
  }

  // Whether `j` (an object tree, with the templates it places) holds a component of one of the
  // types.
  bool Holds(const json& j, const std::set<std::string>& types) {
    if (j.is_array()) {
      for (const json& e : j)
        if (Holds(e, types)) return true;
      return false;
    }
    if (!j.is_object()) return false;
    if (auto t = j.find("type"); t != j.end() && t->is_string() && types.count(*t)) return true;
    if (auto t = j.find("template"); t != j.end()) {
      if (t->is_string()) {
        const std::string path = *t;
        // A template met before has either been searched without a match or is still being
        // searched further up, so skipping it loses nothing and also ends a cycle of templates
        // placing each other.
        if (visitedTemplates.insert(path).second) {
          const json placed = Load("Resources/" + path + ".json");
          if (placed.is_object() && placed.contains("template") && Holds(placed["template"], types))
            return true;
        }
      } else if (Holds(*t, types)) {  // a template file's own tree
        return true;
      }
    }
    // The `template` value was dealt with above; as a path string it has nothing more to search.
    for (const auto& [key, value] : j.items())
      if (key != "template" && Holds(value, types)) return true;
    return false;
  }
};

struct Lists {
  std::vector<std::string> scenes, levels, legacyLevels;
  std::string problem;
};

const Lists& Read() {
  // Built on the first call and shared by all the accessors below, so the files are read once per
  // process.
  static const Lists lists = [] {
    Lists l;
    Reader r;
    const json build = r.Load("scenes.json");
    if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
      for (const json& name : build["scenes"])
        if (name.is_string()) l.scenes.push_back(name);
    } else if (r.problem.empty()) {
      r.problem = "scenes.json: no \"scenes\" list";
    }
    for (const std::string& scene : l.scenes) {
      r.visitedTemplates.clear();
      const json tree = r.Load("Scenes/" + scene + ".json");
      // An unreadable scene stays in `scenes` but joins neither of the level lists.
      if (!tree.is_object()) continue;
      if (r.Holds(tree, {"GamePlayController", "Visibility"})) l.levels.push_back(scene);
      // The search before this one looked for other types. Without a second clear, templates it
      // had visited would be skipped and an `EndScoreDisplayer` inside them missed.
      r.visitedTemplates.clear();
      if (r.Holds(tree, {"EndScoreDisplayer"})) l.legacyLevels.push_back(scene);
    }
    l.problem = r.problem;
    return l;
  }();
  return lists;
}

}  // namespace

std::vector<std::string> BuildListScenes() { return Read().scenes; }
std::vector<std::string> BuildListLevels() { return Read().levels; }
std::vector<std::string> BuildListLegacyLevels() { return Read().legacyLevels; }
std::string BuildListProblem() { return Read().problem; }

std::vector<std::string> ShippedTemplates(const std::string& folder) {
  // The set sorts the paths and merges a template found under both roots into one entry.
  std::set<std::string> paths;
  for (const std::string& root : ShippedRoots()) {
    const std::filesystem::path dir = std::filesystem::path(root) / "Resources" / folder;
    // With an error code, a root lacking this folder yields an empty walk instead of an exception.
    // Subfolders are not entered.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json")
        paths.insert(folder + "/" + e.path().stem().string());
  }
  return {paths.begin(), paths.end()};
}

std::string TestNameOf(const std::string& scene) {
  std::string out;
  // Works byte by byte, so a character of several UTF-8 bytes becomes several underscores. Scenes
  // differing only in replaced characters would get the same test name.
  for (char c : scene) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace content_test
