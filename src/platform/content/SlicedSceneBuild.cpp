// The slices of an asynchronous scene load: parse, read ahead what the scene refers to, build
// the entries, resolve the references; staged, with hooks held back, until the switch.
#include "platform/content/SlicedSceneBuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/content/SceneFiles.h"
#include "platform/core/Log.h"

namespace tw::content {
namespace {

std::size_t CountTree(const GameObject& o) {
  std::size_t n = 1;
  for (const Transform* t : o.transform().children()) n += CountTree(*t->gameObject());
  return n;
}

// The steps of the entry part of a build: each object entry, each template instance (with
// whatever its overrides add) counted once.
std::size_t CountEntries(const Json& entry) {
  std::size_t n = 1;
  if (!entry.is_object()) return n;
  if (auto it = entry.find("children"); it != entry.end() && it->is_array())
    for (const Json& c : *it) n += CountEntries(c);
  return n;
}

std::size_t KiB(const std::string& fsPath) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fsPath, ec);
  return ec ? 0 : static_cast<std::size_t>(bytes / 1024 + 1);
}

// Keeps the World's hooks held back and what it makes staged, for the life of the guard.
class StagingGuard {
 public:
  explicit StagingGuard(World& w) : w_(w) {
    w_.BeginStaging();
    w_.BeginAssembly();
  }
  ~StagingGuard() {
    w_.EndAssembly();
    w_.EndStaging();
  }
  StagingGuard(const StagingGuard&) = delete;
  StagingGuard& operator=(const StagingGuard&) = delete;

 private:
  World& w_;
};

}  // namespace

SlicedSceneBuild::SlicedSceneBuild(ContentStore& store, std::string scene)
    : store_(store), scene_(std::move(scene)) {}

// Files read ahead that the build never came to load (it failed, or was abandoned) are not kept.
SlicedSceneBuild::~SlicedSceneBuild() { store_.DropParsed(); }

float SlicedSceneBuild::Advance(World& world) {
  if (phase_ == Phase::Parse) return Parse(world) ? Fraction() : -1.0f;
  std::size_t spent = 0;
  try {
    while (phase_ != Phase::Built && spent < kSliceCost) {
      switch (phase_) {
        case Phase::Preload:
          if (preload_.empty()) {
            phase_ = Phase::Build;
            continue;
          }
          spent += PreloadStep();
          break;
        case Phase::Build: {
          if (todo_.empty()) {
            phase_ = Phase::Resolve;
            refsTotal_ = reader_->unresolvedCount();
            continue;
          }
          ContentStore::Scope scope(store_);
          StagingGuard staging(world);
          spent += BuildStep();
          scope.Commit();
          break;
        }
        case Phase::Resolve: {
          if (reader_->unresolvedCount() == 0) {
            phase_ = Phase::Built;
            continue;
          }
          ContentStore::Scope scope(store_);
          spent += kReference * reader_->ResolveSome(
                                    std::max<std::size_t>(1, (kSliceCost - spent) / kReference));
          scope.Commit();
          break;
        }
        default:
          break;
      }
    }
  } catch (const std::exception& e) {
    for (GameObject* o : reader_->createdRoots) world.DestroyImmediate(o);
    reader_.reset();
    Log::Error("{}", dynamic_cast<const ContentError*>(&e)
                         ? std::string(e.what())
                         : fmt::format("{}: unexpected failure: {}", display_, e.what()));
    return -1.0f;
  }
  return Fraction();
}

void SlicedSceneBuild::Activate(World& world) {
  // As a whole build does: a created hook may destroy another new root.
  std::vector<Ref<GameObject>> roots(reader_->roots.begin(), reader_->roots.end());
  for (auto& ref : roots)
    if (GameObject* o = ref.get()) world.ActivateNewTree(o);
}

bool SlicedSceneBuild::Parse(World& world) {
  if (std::string why = ContentStore::CheckSceneName(scene_); !why.empty()) {
    Log::Error("invalid scene name {}: {}", Quote(scene_), why);
    return false;
  }
  auto found = store_.FindScene(scene_);
  if (!found) {
    Log::Error("no scene {} in the content ({})", Quote(scene_), SceneRootsText(store_));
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
  QueueReferences(doc_);
  phase_ = Phase::Preload;
  return true;
}

void SlicedSceneBuild::QueueReferences(const Json& doc) {
  // Every "template" entry and "res:" text, in file order; pushed so the first is read first.
  std::vector<Pending> found;
  struct Walk {
    static void Go(const Json& j, std::vector<Pending>& out) {
      if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("res:", 0) == 0) out.push_back({s.substr(4), false});
      } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
          if (it.key() == "template" && it->is_string()) {
            std::string p = it->get<std::string>();
            out.push_back({p.rfind("res:", 0) == 0 ? p.substr(4) : p, true});
          } else {
            Go(*it, out);
          }
        }
      } else if (j.is_array()) {
        for (const Json& e : j) Go(e, out);
      }
    }
  };
  Walk::Go(doc, found);
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (ContentStore::CheckResourcePath(it->path).empty() && !queued_.count(it->path)) {
      queued_.insert(it->path);
      preload_.push_back(std::move(*it));
    }
}

std::size_t SlicedSceneBuild::PreloadStep() {
  // Reading ahead only warms the cache: a fault here is left for the build's own load to
  // report, where a whole build would report it.
  Pending item = std::move(preload_.back());
  preload_.pop_back();
  const std::type_index type =
      item.isTemplate ? std::type_index(typeid(GameObject)) : std::type_index(typeid(Object));
  if (store_.IsLoaded(item.path, type)) return 0;
  auto found = store_.FindResource(item.path, type);
  if (!found) return 0;
  const std::size_t kib = KiB(found->fsPath);
  if (found->loader < 0 && !item.read) {
    try {
      auto parsed = std::make_unique<ContentStore::ParsedFile>();
      parsed->doc = ParseFile(found->display, found->fsPath);
      item.read = true;
      const Json& doc = parsed->doc;
      Pending self = item;
      preload_.push_back(std::move(self));
      QueueReferences(doc);  // on top: read before the file that refers to them
      store_.KeepParsed(found->fsPath, std::move(parsed));
    } catch (const ContentError&) {
    }
    return kFileBase + kParsePerKiB * kib;
  }
  ContentStore::Scope scope(store_);
  try {
    LoadResult r = store_.Load(item.path, type);
    scope.Commit();
    ++preloaded_;
    if (r.status == LoadStatus::Ok && r.object && found->loader < 0)
      if (auto* root = dynamic_cast<GameObject*>(r.object))
        return kFileBase + kTemplateObject * CountTree(*root);
  } catch (const std::exception&) {
  }
  return found->loader < 0 ? kFileBase : FileCost(found->fsPath);
}

std::size_t SlicedSceneBuild::FileCost(const std::string& fsPath) {
  std::string ext = std::filesystem::path(fsPath).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t perKiB = 0;  // materials and other small text files: the base cost
  if (ext == ".wav") perKiB = kSoundPerKiB;
  if (ext == ".mesh") perKiB = kMeshPerKiB;
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga")
    perKiB = kImagePerKiB;
  return kFileBase + perKiB * KiB(fsPath);
}

std::size_t SlicedSceneBuild::BuildStep() {
  ContentReader::DeferredChild item = std::move(todo_.back());
  todo_.pop_back();
  // A template that reading ahead did not load (a fault there, or a cache emptied meanwhile) is
  // read as a step of its own; the copy comes after it.
  if (std::string tpath; NeedsTemplateRead(*item.json, &tpath)) {
    LoadResult r = store_.LoadTemplate(tpath);
    if (r.status == LoadStatus::Ok) {
      todo_.push_back(std::move(item));
      return kFileBase + kTemplateObject * CountTree(*static_cast<GameObject*>(r.object));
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
  ++built_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) todo_.push_back(std::move(*it));
  return kSceneObject * std::max<std::size_t>(1, reader_->objectCount() - before);
}

bool SlicedSceneBuild::NeedsTemplateRead(const Json& j, std::string* tpath) const {
  if (!j.is_object()) return false;
  auto it = j.find("template");
  if (it == j.end() || !it->is_string()) return false;
  *tpath = it->get<std::string>();
  if (tpath->rfind("res:", 0) == 0) *tpath = tpath->substr(4);
  return ContentStore::CheckResourcePath(*tpath).empty() &&
         !store_.IsLoaded(*tpath, typeid(GameObject)) && !store_.IsInProgress(*tpath);
}

float SlicedSceneBuild::Fraction() const {
  // Parsed 0.05; read ahead up to 0.5; built up to 0.85; resolved up to 1.
  constexpr float kParsed = 0.05f, kRead = 0.5f, kBuilt = 0.85f;
  auto part = [](std::size_t done, std::size_t total) {
    return total == 0 ? 1.0f : std::min(1.0f, static_cast<float>(done) / static_cast<float>(total));
  };
  switch (phase_) {
    case Phase::Parse:
      return 0;
    case Phase::Preload:
      // The queue grows as files are read: the share of what is known so far.
      return kParsed + (kRead - kParsed) * part(queued_.size() - preload_.size(), queued_.size());
    case Phase::Build:
      return kRead + (kBuilt - kRead) * part(built_, entries_);
    case Phase::Resolve:
      return std::min(
          kBuilt + (1 - kBuilt) * part(refsTotal_ - reader_->unresolvedCount(), refsTotal_), 0.99f);
    case Phase::Built:
      return 1;
  }
  return 0;
}

}  // namespace tw::content
