// Scene files: the build list, building a scene into a World with hooks held back until its
// references are resolved, and undoing a failed build.
#include "platform/content/Scenes.h"

#include <fmt/format.h>

#include <filesystem>
#include <unordered_set>

#include "platform/content/ContentReader.h"
#include "platform/content/SceneFiles.h"
#include "platform/content/SlicedSceneBuild.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tw {
namespace content {
namespace {

// Keeps the World's hooks held back for the life of the guard (or until End).
class AssemblyGuard {
 public:
  explicit AssemblyGuard(World& w) : w_(w) { w_.BeginAssembly(); }
  ~AssemblyGuard() { End(); }
  AssemblyGuard(const AssemblyGuard&) = delete;
  AssemblyGuard& operator=(const AssemblyGuard&) = delete;
  // Can be called early, as the failure path of BuildScene does before its cleanup; active_ then
  // turns the destructor's call into a no-op, so each BeginAssembly is matched by exactly one
  // EndAssembly.
  void End() {
    if (active_) w_.EndAssembly();
    active_ = false;
  }

 private:
  World& w_;
  bool active_ = true;
};

}  // namespace

// The result is a reference into `doc`, so the document must outlive every use of it;
// SlicedSceneBuild keeps pointers to the entries across slices and holds the document as a member
// for that. The checks rely on Fail not returning: the iterator is dereferenced right after the
// test for a missing key.
const Json& SceneObjects(const Json& doc, const std::string& display, JsonPath& path) {
  if (!doc.is_object())
    Fail(display, "", "expected a scene {\"objects\": [...]}, got " + Describe(doc));
  CheckKeys(doc, {"objects"}, display, path);
  auto it = doc.find("objects");
  if (it == doc.end()) Fail(display, "", "a scene needs an \"objects\" array");
  if (!it->is_array())
    Fail(display, "/objects", "expected an array of objects, got " + Describe(*it));
  return *it;
}

std::string SceneRootsText(const ContentStore& s) {
  if (s.roots().empty()) return "no content roots are set";
  std::string t;
  for (auto& r : s.roots()) t += (t.empty() ? "looked in " : ", ") + s.Display(r, "Scenes");
  return t;
}

bool BuildScene(ContentStore& store, World& world, const std::string& name, bool activate,
                std::string* error) {
  std::string ignored;
  // Gives a null `error` somewhere to point, so the failure paths below can write without testing
  // it.
  if (!error) error = &ignored;
  if (std::string why = ContentStore::CheckSceneName(name); !why.empty()) {
    *error = fmt::format("invalid scene name {}: {}", Quote(name), why);
    return false;
  }
  Json doc;
  std::string display;
  auto found = store.FindScene(name);
  if (!found) {
    *error = fmt::format("no scene {} in the content ({})", Quote(name), SceneRootsText(store));
    return false;
  }
  display = found->display;
  try {
    doc = ParseFile(display, found->fsPath);
  } catch (const ContentError& e) {
    *error = e.what();
    return false;
  }

  // Declared before the assembly guard, so it is destroyed after it. Commit is reached only once
  // everything is built and resolved; the failure return leaves the scope uncommitted.
  ContentStore::Scope scope(store);
  AssemblyGuard assembly(world);
  ContentReader r(store, display, &world, nullptr);
  try {
    const Json& objects = SceneObjects(doc, display, r.path);
    PathStep step(r.path, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // Extends the path for one entry: while the third object is built it stands at objects, 2,
      // which lets a fault name its place in the file.
      PathStep at(r.path, i);
      r.roots.push_back(r.BuildObject(objects[i], nullptr));
    }
    // Runs after the whole loop, so an object can refer to one that comes later in the file.
    r.Resolve();
  } catch (const std::exception& e) {
    assembly.End();
    // Walks createdRoots, not roots: an entry joins roots only after BuildObject has returned, so
    // a root whose building threw halfway would be missed there.
    for (GameObject* o : r.createdRoots) world.DestroyImmediate(o);
    *error = dynamic_cast<const ContentError*>(&e)
                 ? e.what()
                 : fmt::format("{}: unexpected failure: {}", display, e.what());
    return false;
  }
  assembly.End();
  scope.Commit();
  // Hooks run only after the hold has ended and the scope is committed. With `activate` false the
  // new roots stay in the World without being activated, and the result is still true.
  if (activate) {
    // A created hook may destroy another new root.
    std::vector<Ref<GameObject>> roots(r.roots.begin(), r.roots.end());
    for (auto& ref : roots)
      if (GameObject* o = ref.get()) world.ActivateNewTree(o);
  }
  return true;
}

// The first root that has a scenes.json decides: a fault in that file fails the call, and later
// roots are not tried. `names` must not be null; it is emptied first and is empty again on every
// failure.
bool ReadBuildList(ContentStore& store, std::vector<std::string>* names, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  names->clear();
  for (const std::string& root : store.roots()) {
    std::string p = store.Display(root, "scenes.json");
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as absent and the next
    // root is tried, where the other overload would throw.
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    try {
      Json doc = ParseFile(p, p);
      JsonPath path;
      if (!doc.is_object())
        Fail(p, "", "expected {\"scenes\": [names in build order]}, got " + Describe(doc));
      CheckKeys(doc, {"scenes"}, p, path);
      auto it = doc.find("scenes");
      if (it == doc.end()) Fail(p, "", "expected {\"scenes\": [names in build order]}");
      PathStep step(path, "scenes");
      if (!it->is_array())
        Fail(p, path.str(), "expected an array of scene names, got " + Describe(*it));
      // Names are compared exactly, case included. For ["A", "B", "A"] the third insert fails and
      // the fault is reported at index 2.
      std::unordered_set<std::string> seen;
      for (std::size_t i = 0; i < it->size(); ++i) {
        PathStep at(path, i);
        const Json& v = (*it)[i];
        if (!v.is_string()) Fail(p, path.str(), "expected a scene name, got " + Describe(v));
        const std::string& n = v.get_ref<const std::string&>();
        if (std::string why = ContentStore::CheckSceneName(n); !why.empty())
          Fail(p, path.str(), fmt::format("invalid scene name {}: {}", Quote(n), why));
        if (!seen.insert(n).second)
          Fail(p, path.str(), fmt::format("scene {} is listed twice", Quote(n)));
        if (!store.FindScene(n))
          Fail(p, path.str(), fmt::format("no scene file Scenes/{}.json", n));
        names->push_back(n);
      }
    } catch (const ContentError& e) {
      // Drops the names accepted before the faulty one, so a caller never sees half a list.
      names->clear();
      *error = e.what();
      return false;
    }
    return true;
  }
  std::string roots;
  for (auto& r : store.roots()) roots += (roots.empty() ? "" : ", ") + r;
  *error = roots.empty() ? "no content roots are set"
                         : fmt::format("no scenes.json in the content ({})", roots);
  return false;
}

}  // namespace content

bool Scenes::ReadBuildList(std::vector<std::string>* names, std::string* error) {
  return content::ReadBuildList(content::ProcessStore(), names, error);
}

bool Scenes::Build(World& world, const std::string& name, std::string* error) {
  return content::BuildScene(content::ProcessStore(), world, name, true, error);
}

// A builder the World already has is kept; the content's own is installed only when there is none.
std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(World& world, const std::string& name) {
  if (!world.hasStagedSceneBuilder()) world.SetStagedSceneBuilder(StagedBuilder());
  return world.LoadSceneAsync(name);
}

// Each call of the returned function makes a fresh build for one load. The build keeps a reference
// to the process' store, which must therefore outlive it.
World::StagedSceneBuilder Scenes::StagedBuilder() {
  return [](World&, const std::string& scene) -> std::unique_ptr<StagedSceneBuild> {
    return std::make_unique<content::SlicedSceneBuild>(content::ProcessStore(), scene);
  };
}

}  // namespace tw
