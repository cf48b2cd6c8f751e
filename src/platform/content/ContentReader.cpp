// Object trees of a content file: plain objects, template instances with their overrides, and
// the copies of templates they are made from.
#include "platform/content/ContentReader.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "platform/core/Events.h"
#include "platform/core/ObjectCopy.h"
#include "platform/core/World.h"

namespace tw::content {
namespace {

// Builds an object tree by recursion over JSON entries. BuildObject makes a plain object, or
// passes an entry with a "template" key to BuildInstance, which copies the loaded template and
// applies the entry's changes to the copy; both then use BuildChildren, which calls BuildObject
// again or queues the entries. Plain and copied objects alike come from NewObject, so the object
// limit and the choice between World and tree hold for both. PathStep extends the shared path on
// the way down, so Fail can name the place. Fields may queue references, so Resolve or ResolveSome
// must follow.
std::optional<std::string> ReadName(const Json& j, ContentReader& r) {
  auto it = j.find("name");
  if (it == j.end()) return std::nullopt;
  PathStep step(r.path, "name");
  if (!it->is_string()) r.Fail("expected a name (a string), got " + Describe(*it));
  const std::string& n = it->get_ref<const std::string&>();
  if (n.empty()) r.Fail("a name cannot be empty");
  if (n.find('/') != std::string::npos)
    r.Fail("a name cannot contain '/' (it separates the parts of object paths)");
  return n;
}

}  // namespace

ContentReader::ContentReader(ContentStore& store, std::string file, World* world,
                             std::vector<std::unique_ptr<GameObject>>* tree)
    : store_(store), file_(std::move(file)), world_(world), tree_(tree) {}

// The count rises before the test, so exactly kMaxObjectsPerFile objects pass and the next one
// fails before it is made.
void ContentReader::CountObject() {
  if (++objectCount_ > kMaxObjectsPerFile)
    Fail(fmt::format("more than {} objects in one file (template copies included)",
                     kMaxObjectsPerFile));
}

GameObject* ContentReader::NewObject(std::string name, GameObject* parent) {
  CountObject();
  if (world_) {
    GameObject* o = world_->CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    if (!parent) createdRoots.push_back(o);
    return o;
  }
  if (!tree_) Fail("a settings asset cannot hold scene objects");
  // The tree owns its objects in one flat list, children included; the hierarchy lies in the
  // transforms. The raw pointer stays good when the vector grows, since just the unique_ptrs move.
  tree_->push_back(std::make_unique<GameObject>(nullptr, std::move(name)));
  GameObject* o = tree_->back().get();
  if (parent) o->transform().SetParent(&parent->transform(), false);
  return o;
}

GameObject* ContentReader::BuildObject(const Json& j, GameObject* parent) {
  if (!j.is_object())
    Fail(
        "expected an object entry {\"name\", \"transform\", \"components\", \"children\"...}, "
        "got " +
        Describe(j));
  // Must come before CheckKeys: the key list below has neither "template" nor "overrides", so an
  // instance entry would be refused there.
  if (j.contains("template")) return BuildInstance(j, parent);
  CheckKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, file_,
            path);
  std::string name = ReadName(j, *this).value_or("GameObject");
  GameObject* o = NewObject(std::move(name), parent);
  ApplyHeader(j, o);
  if (auto it = j.find("components"); it != j.end()) {
    PathStep step(path, "components");
    ApplyComponents(*it, o, false, nullptr);
  }
  BuildChildren(j, o);
  return o;
}

// Works in a fixed order: load, copy, remap, then the entry's name and header, its components, its
// overrides and last its new children. What the entry sets therefore replaces what came from the
// template.
GameObject* ContentReader::BuildInstance(const Json& j, GameObject* parent) {
  CheckKeys(j,
            {"template", "name", "tag", "layer", "active", "transform", "components", "overrides",
             "children"},
            file_, path);
  GameObject* src = nullptr;
  std::string tpath;
  {
    PathStep step(path, "template");
    const Json& tv = j["template"];
    if (!tv.is_string()) Fail("expected a template resource path, got " + Describe(tv));
    tpath = tv.get<std::string>();
    // The prefix is optional: "res:props/door" and "props/door" both give "props/door".
    if (tpath.rfind("res:", 0) == 0) tpath = tpath.substr(4);
    if (std::string why = ContentStore::CheckResourcePath(tpath); !why.empty())
      Fail(fmt::format("invalid template path {}: {}", Quote(tpath), why));
    // A template that holds an instance of itself, directly or through others, is stopped here,
    // before LoadTemplate is asked for it.
    if (store_.IsInProgress(tpath))
      Fail("template instance cycle: " +
           ContentStore::ChainText(store_.templatesInProgress(), tpath));
    LoadResult r = store_.LoadTemplate(tpath);
    if (r.status == LoadStatus::Missing)
      Fail(fmt::format("no template {} in the content", Quote(tpath)));
    if (r.status == LoadStatus::WrongKind)
      Fail(fmt::format("resource {} is not a template", Quote(tpath)));
    src = static_cast<GameObject*>(r.object);
  }
  CopyMap map;
  GameObject* o = nullptr;
  // The copies are made through NewObject, so three instances of a 50-object template add 150 to
  // the file's count. A component that cannot be copied is reported at the path of this entry.
  try {
    o = CopyTree(
        *src, parent,
        [this](const std::string& name, GameObject* p) { return NewObject(name, p); }, map,
        UncopyablePolicy::Fail);
  } catch (const UncopyableComponent& e) {
    Fail(fmt::format("template object {} has a component that cannot be copied",
                     Quote(e.objectName)));
  }
  // Needs the map that CopyTree has filled, and runs before the entry's own fields are read, so it
  // works on the template's data alone.
  RemapReferences(o, map);
  if (auto n = ReadName(j, *this)) o->SetName(*n);
  ApplyHeader(j, o);

  // One set serves the "components" list and the overrides below, so a template component changed
  // twice within this entry is an error instead of the later change winning.
  std::unordered_set<const Component*> overridden;
  if (auto it = j.find("components"); it != j.end()) {
    PathStep step(path, "components");
    ApplyComponents(*it, o, true, &overridden);
  }
  if (auto it = j.find("overrides"); it != j.end()) {
    PathStep step(path, "overrides");
    if (!it->is_object())
      Fail("expected an object of child paths to overrides, got " + Describe(*it));
    // Find every target first: an override may rename an object another path goes through.
    std::vector<GameObject*> targets;
    for (auto e = it->begin(); e != it->end(); ++e) {
      if (e.key() == "//") {
        // A null target for a comment key keeps targets in step with the JSON entries; the second
        // loop skips it.
        targets.push_back(nullptr);
        continue;
      }
      PathStep key(path, e.key());
      Transform* t = e.key().empty() ? nullptr : o->transform().Find(e.key());
      if (!t)
        Fail(fmt::format("template {} has no child at path {}", Quote(tpath), Quote(e.key())));
      targets.push_back(t->gameObject());
    }
    std::size_t i = 0;
    // If "A" renames its object to "B" and another key is "A/C", the target found above still
    // holds, while a lookup of "A/C" now could fail.
    for (auto e = it->begin(); e != it->end(); ++e, ++i) {
      if (!targets[i]) continue;
      PathStep key(path, e.key());
      ApplyOverride(e.value(), targets[i], &overridden);
    }
  }
  BuildChildren(j, o);
  return o;
}

// Absent keys leave the template's values alone. An override takes no "overrides" of its own: a
// deeper object is reached by a longer path in the instance entry. Entries under "children" are
// new objects and may be instances themselves.
void ContentReader::ApplyOverride(const Json& j, GameObject* o,
                                  std::unordered_set<const Component*>* overridden) {
  if (!j.is_object())
    Fail("expected an override {\"active\", \"transform\", \"components\"...}, got " + Describe(j));
  CheckKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, file_,
            path);
  if (auto n = ReadName(j, *this)) o->SetName(*n);
  ApplyHeader(j, o);
  if (auto it = j.find("components"); it != j.end()) {
    PathStep step(path, "components");
    ApplyComponents(*it, o, true, overridden);
  }
  // Built at once even when children are put off: the next override may add components, and
  // those must come after these children's, as in a whole build.
  std::vector<DeferredChild>* deferred = std::exchange(deferChildren, nullptr);
  try {
    BuildChildren(j, o);
  } catch (...) {
    // The caller's queue is put back on failure too; otherwise the reader would go on building
    // children at once after the exception.
    deferChildren = deferred;
    throw;
  }
  deferChildren = deferred;
}

void ContentReader::BuildChildren(const Json& j, GameObject* o) {
  auto it = j.find("children");
  if (it == j.end()) return;
  PathStep step(path, "children");
  if (!it->is_array()) Fail("expected an array of child objects, got " + Describe(*it));
  if (deferChildren) {
    for (std::size_t i = 0; i < it->size(); ++i) {
      // The entry's path is copied because path shrinks back when this method returns, and
      // BuildObject needs it later. The queued pointer leads into the parsed document, which must
      // outlive the queue.
      JsonPath at = path;
      at.Push(i);
      deferChildren->push_back({&(*it)[i], o, std::move(at)});
    }
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    PathStep child(path, i);
    BuildObject((*it)[i], o);
  }
}

// Writes just the keys that are present, so the same code serves new objects and overrides that
// change a single value.
void ContentReader::ApplyHeader(const Json& j, GameObject* o) {
  if (auto it = j.find("tag"); it != j.end()) {
    PathStep step(path, "tag");
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
      Fail("expected a tag (a non-empty string), got " + Describe(*it));
    o->SetTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    PathStep step(path, "layer");
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 31)
      Fail("expected a layer number 0..31, got " + Describe(*it));
    o->SetLayer(it->get<int>());
  }
  if (auto it = j.find("transform"); it != j.end()) {
    PathStep step(path, "transform");
    ApplyTransform(*it, o);
  }
  if (auto it = j.find("active"); it != j.end()) {
    PathStep step(path, "active");
    if (!it->is_boolean()) Fail("expected true or false, got " + Describe(*it));
    o->SetActive(it->get<bool>());
  }
}

void ContentReader::ApplyTransform(const Json& j, GameObject* o) {
  if (!j.is_object()) Fail("expected {\"position\", \"rotation\", \"scale\"}, got " + Describe(j));
  CheckKeys(j, {"position", "rotation", "scale"}, file_, path);
  float v[3];
  if (auto it = j.find("position"); it != j.end()) {
    PathStep step(path, "position");
    ReadFloats(*it, v, 3, "expected a position [x, y, z]");
    o->transform().SetLocalPosition({v[0], v[1], v[2]});
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    PathStep step(path, "rotation");
    ReadFloats(*it, v, 3, "expected Euler angles [x, y, z] in degrees");
    o->transform().SetLocalEulerAngles({v[0], v[1], v[2]});
  }
  if (auto it = j.find("scale"); it != j.end()) {
    PathStep step(path, "scale");
    ReadFloats(*it, v, 3, "expected a scale [x, y, z]");
    o->transform().SetLocalScale({v[0], v[1], v[2]});
  }
}

// With overriding set, an entry changes the matching component, or adds one if none matches, and
// overridden must not be null. Without it, an entry adds a component and overridden is not used.
void ContentReader::ApplyComponents(const Json& list, GameObject* o, bool overriding,
                                    std::unordered_set<const Component*>* overridden) {
  if (!list.is_array()) Fail("expected an array of components, got " + Describe(list));
  // Overrides match the components the object had before this list (the template's).
  std::vector<Component*> original;
  if (overriding)
    for (auto& c : o->components()) original.push_back(c.get());
  for (std::size_t i = 0; i < list.size(); ++i) {
    PathStep step(path, i);
    const Json& e = list[i];
    if (!e.is_object()) Fail("expected a component {\"type\", \"fields\"}, got " + Describe(e));
    if (overriding)
      CheckKeys(e, {"type", "enabled", "fields", "index"}, file_, path);
    else
      CheckKeys(e, {"type", "enabled", "fields"}, file_, path);
    auto tt = e.find("type");
    if (tt == e.end()) Fail("a component needs a \"type\"");
    const TypeInfo* t = nullptr;
    {
      PathStep ts(path, "type");
      if (!tt->is_string()) Fail("expected a component type name, got " + Describe(*tt));
      const std::string& tn = tt->get_ref<const std::string&>();
      t = TypeRegistry::Find(tn);
      if (!t) Fail("unknown component type " + Quote(tn));
      if (t->isAsset) Fail(fmt::format("{} is a settings asset type, not a component", tn));
    }
    Component* c = nullptr;
    if (overriding) {
      std::optional<std::size_t> index;
      if (auto it = e.find("index"); it != e.end()) {
        PathStep is(path, "index");
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000)
          Fail("expected a component index 0, 1..., got " + Describe(*it));
        index = it->get<std::size_t>();
      }
      std::size_t want = index.value_or(0), seen = 0;
      // seen counts the components of type t passed so far: with index 1 and two of them, the
      // first compares 0 with 1 and is skipped, the second compares 1 with 1 and is taken.
      for (Component* oc : original)
        if (oc->typeInfo() == t && seen++ == want) c = oc;
      // Two entries of one type without an index both pick the first match, so the second fails
      // here; it needs index 1 to reach the next component.
      if (c && !overridden->insert(c).second)
        Fail(fmt::format("component {} is overridden twice", t->name));
      // An explicit index promises an existing component, so a miss is an error; without an index
      // a miss means adding a new one.
      if (!c && index)
        Fail(fmt::format("the template object has no component {} number {}", t->name, *index));
    }
    if (!c) {
      if (!t->makeComponent) {
        PathStep ts(path, "type");
        Fail(fmt::format("component type {} cannot be created (it is abstract)", t->name));
      }
      c = o->AddComponent(TypeRegistry::CreateComponent(t->name));
    }
    if (auto it = e.find("enabled"); it != e.end()) {
      PathStep es(path, "enabled");
      if (!it->is_boolean()) Fail("expected true or false, got " + Describe(*it));
      c->SetEnabled(it->get<bool>());
    }
    if (auto it = e.find("fields"); it != e.end()) {
      PathStep fs(path, "fields");
      ReadFields(*it, *t, static_cast<void*>(c));
    }
  }
}

}  // namespace tw::content
