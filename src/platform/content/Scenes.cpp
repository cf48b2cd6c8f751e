// Scene files: the build list, building a scene into a World with hooks held back until its
// references are resolved, undoing a failed build, and parsing ahead for asynchronous loads.
#include "platform/content/Scenes.h"

#include <fmt/format.h>

#include <filesystem>
#include <unordered_set>

#include "platform/content/ContentReader.h"
#include "platform/content/SceneFiles.h"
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
  void End() {
    if (active_) w_.EndAssembly();
    active_ = false;
  }

 private:
  World& w_;
  bool active_ = true;
};

// The "objects" array of a scene document, or the one-line fault.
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

// The steps of a scene's build: its object entries, each template instance (with whatever its
// overrides add) counted once. The measure of the build part of an asynchronous load's progress.
std::size_t CountEntries(const Json& entry) {
  std::size_t n = 1;
  if (!entry.is_object()) return n;
  if (auto it = entry.find("children"); it != entry.end() && it->is_array())
    for (const Json& c : *it) n += CountEntries(c);
  return n;
}

std::string RootsText(const ContentStore& s) {
  if (s.roots().empty()) return "no content roots are set";
  std::string t;
  for (auto& r : s.roots()) t += (t.empty() ? "looked in " : ", ") + s.Display(r, "Scenes");
  return t;
}

std::size_t CountTree(const GameObject& o) {
  std::size_t n = 1;
  for (const Transform* t : o.transform().children()) n += CountTree(*t->gameObject());
  return n;
}

}  // namespace

// A scene read and built a slice at a time for an asynchronous load: the file is parsed in the
// first slice; then the object entries are built depth first in file order, so that objects and
// components are made in the order a whole build makes them; then the references resolve, a part
// per slice. Everything it makes is staged until the switch, when Activate runs the hooks.
class SlicedSceneBuild final : public StagedSceneBuild {
 public:
  // Work per slice, in units: one per object made (template copies included) or reference
  // resolved, ContentReader::kLoadUnits per resource file read, a template's object count when
  // it is read for the first time. A slice ends once it has spent this much, so a slice is at
  // most this plus its last step (one entry, one template read, one reference).
  static constexpr std::size_t kSliceUnits = 96;

  SlicedSceneBuild(ContentStore& store, std::string scene)
      : store_(store), scene_(std::move(scene)) {}

  float Advance(World& world) override {
    if (phase_ == Phase::Parse) return Parse(world) ? Fraction() : -1.0f;
    ContentStore::Scope scope(store_);
    world.BeginStaging();
    world.BeginAssembly();
    try {
      std::size_t spent = 0;
      if (phase_ == Phase::Build) {
        BuildSome(spent);
        if (todo_.empty()) {
          phase_ = Phase::Resolve;
          refsTotal_ = reader_->unresolvedCount();
        }
      }
      if (phase_ == Phase::Resolve && spent < kSliceUnits) {
        if (reader_->unresolvedCount() > 0) reader_->ResolveSome(kSliceUnits - spent);
        if (reader_->unresolvedCount() == 0) phase_ = Phase::Built;
      }
    } catch (const std::exception& e) {
      world.EndAssembly();
      world.EndStaging();
      for (GameObject* o : reader_->createdRoots) world.DestroyImmediate(o);
      reader_.reset();
      Log::Error("{}", dynamic_cast<const ContentError*>(&e)
                           ? std::string(e.what())
                           : fmt::format("{}: unexpected failure: {}", display_, e.what()));
      return -1.0f;
    }
    world.EndAssembly();
    world.EndStaging();
    scope.Commit();
    return Fraction();
  }

  void Activate(World& world) override {
    // As a whole build does: a created hook may destroy another new root.
    std::vector<Ref<GameObject>> roots(reader_->roots.begin(), reader_->roots.end());
    for (auto& ref : roots)
      if (GameObject* o = ref.get()) world.ActivateNewTree(o);
  }

 private:
  enum class Phase { Parse, Build, Resolve, Built };

  bool Parse(World& world) {
    if (std::string why = ContentStore::CheckSceneName(scene_); !why.empty()) {
      Log::Error("invalid scene name {}: {}", Quote(scene_), why);
      return false;
    }
    auto found = store_.FindScene(scene_);
    if (!found) {
      Log::Error("no scene {} in the content ({})", Quote(scene_), RootsText(store_));
      return false;
    }
    display_ = found->display;
    try {
      doc_ = ParseFile(display_, found->fsPath);
      reader_ = std::make_unique<ContentReader>(store_, display_, &world, nullptr);
      const Json& objects = SceneObjects(doc_, display_, reader_->path);
      for (std::size_t i = objects.size(); i-- > 0;) {
        JsonPath at;
        at.Push("objects");
        at.Push(i);
        todo_.push_back({&objects[i], nullptr, std::move(at)});
        entries_ += CountEntries(objects[i]);
      }
    } catch (const ContentError& e) {
      Log::Error("{}", e.what());
      return false;
    }
    phase_ = Phase::Build;
    return true;
  }

  void BuildSome(std::size_t& spent) {
    while (!todo_.empty() && (spent == 0 || spent < kSliceUnits)) {
      ContentReader::DeferredChild item = std::move(todo_.back());
      todo_.pop_back();
      // A template read for the first time is a step of its own; the copy comes after it.
      if (std::string tpath; NeedsTemplateRead(*item.json, &tpath)) {
        LoadResult r = store_.LoadTemplate(tpath);
        if (r.status == LoadStatus::Ok) {
          spent += CountTree(*static_cast<GameObject*>(r.object));
          todo_.push_back(std::move(item));
          continue;
        }
        // Missing or not a template: the build below reports it as a whole build would.
      }
      std::vector<ContentReader::DeferredChild> children;
      reader_->deferChildren = &children;
      reader_->path = item.path;
      const std::size_t before = reader_->objectCount();
      GameObject* o = reader_->BuildObject(*item.json, item.parent);
      reader_->deferChildren = nullptr;
      if (!item.parent) reader_->roots.push_back(o);
      spent += std::max<std::size_t>(1, reader_->objectCount() - before);
      ++built_;
      for (auto it = children.rbegin(); it != children.rend(); ++it) todo_.push_back(std::move(*it));
    }
  }

  bool NeedsTemplateRead(const Json& j, std::string* tpath) const {
    if (!j.is_object()) return false;
    auto it = j.find("template");
    if (it == j.end() || !it->is_string()) return false;
    *tpath = it->get<std::string>();
    if (tpath->rfind("res:", 0) == 0) *tpath = tpath->substr(4);
    return ContentStore::CheckResourcePath(*tpath).empty() &&
           !store_.IsLoaded(*tpath, typeid(GameObject)) && !store_.IsInProgress(*tpath);
  }

  float Fraction() const {
    constexpr float kParsed = 0.05f, kBuilt = 0.85f;
    switch (phase_) {
      case Phase::Parse:
        return 0;
      case Phase::Build:
        return kParsed + (kBuilt - kParsed) * static_cast<float>(built_) /
                             static_cast<float>(std::max<std::size_t>(entries_, 1));
      case Phase::Resolve: {
        const std::size_t left = reader_->unresolvedCount();
        const float done = refsTotal_ == 0 ? 1.0f
                                           : static_cast<float>(refsTotal_ - left) /
                                                 static_cast<float>(refsTotal_);
        return std::min(kBuilt + (1 - kBuilt) * done, 0.99f);
      }
      case Phase::Built:
        return 1;
    }
    return 0;
  }

  ContentStore& store_;
  std::string scene_;
  Phase phase_ = Phase::Parse;
  Json doc_;
  std::string display_;
  std::unique_ptr<ContentReader> reader_;
  std::vector<ContentReader::DeferredChild> todo_;  // a stack: the next entry is at the back
  std::size_t entries_ = 0, built_ = 0, refsTotal_ = 0;
};

bool BuildScene(ContentStore& store, World& world, const std::string& name, bool activate,
                std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (std::string why = ContentStore::CheckSceneName(name); !why.empty()) {
    *error = fmt::format("invalid scene name {}: {}", Quote(name), why);
    return false;
  }
  Json doc;
  std::string display;
  auto found = store.FindScene(name);
  if (!found) {
    *error = fmt::format("no scene {} in the content ({})", Quote(name), RootsText(store));
    return false;
  }
  display = found->display;
  try {
    doc = ParseFile(display, found->fsPath);
  } catch (const ContentError& e) {
    *error = e.what();
    return false;
  }

  ContentStore::Scope scope(store);
  AssemblyGuard assembly(world);
  ContentReader r(store, display, &world, nullptr);
  try {
    const Json& objects = SceneObjects(doc, display, r.path);
    PathStep step(r.path, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
      PathStep at(r.path, i);
      r.roots.push_back(r.BuildObject(objects[i], nullptr));
    }
    r.Resolve();
  } catch (const std::exception& e) {
    assembly.End();
    for (GameObject* o : r.createdRoots) world.DestroyImmediate(o);
    *error = dynamic_cast<const ContentError*>(&e)
                 ? e.what()
                 : fmt::format("{}: unexpected failure: {}", display, e.what());
    return false;
  }
  assembly.End();
  scope.Commit();
  if (activate) {
    // A created hook may destroy another new root.
    std::vector<Ref<GameObject>> roots(r.roots.begin(), r.roots.end());
    for (auto& ref : roots)
      if (GameObject* o = ref.get()) world.ActivateNewTree(o);
  }
  return true;
}

bool ReadBuildList(ContentStore& store, std::vector<std::string>* names, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  names->clear();
  for (const std::string& root : store.roots()) {
    std::string p = store.Display(root, "scenes.json");
    std::error_code ec;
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

std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(World& world, const std::string& name) {
  if (!world.hasStagedSceneBuilder()) world.SetStagedSceneBuilder(StagedBuilder());
  return world.LoadSceneAsync(name);
}

World::StagedSceneBuilder Scenes::StagedBuilder() {
  return [](World&, const std::string& scene) -> std::unique_ptr<StagedSceneBuild> {
    return std::make_unique<content::SlicedSceneBuild>(content::ProcessStore(), scene);
  };
}

}  // namespace tw
