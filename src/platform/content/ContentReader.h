// Private to the content module: reads one content file (a scene, a template or a settings
// asset) into objects, components and field values, then resolves its references once the
// whole tree exists.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/content/ContentJson.h"
#include "platform/content/ContentStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {
class EventList;
class World;
}  // namespace tw

namespace tw::content {

class ContentReader {
 public:
  // world: build into this World (a scene); null with `tree`: build a template owned by `tree`;
  // both null: a settings asset (no objects, references only to resources).
  ContentReader(ContentStore& store, std::string file, World* world,
                std::vector<std::unique_ptr<GameObject>>* tree);

  // Objects (ContentReader.cpp). `path` must point at `j`.
  GameObject* BuildObject(const Json& j, GameObject* parent);

  // Values (ContentReaderFields.cpp). Fields of a component, asset or record by name.
  void ReadFields(const Json& fields, const TypeInfo& type, void* owner);
  void ReadRecord(const Json& v, const TypeDesc& d, void* dst);
  void ReadValue(const Json& v, const TypeDesc& d, void* dst);
  // Fails unless the value just read into a ranged field lies in its range.
  void CheckRange(const FieldInfo& f, const void* value);

  // References (ContentReaderRefs.cpp): resolves everything recorded, in file order.
  void Resolve();
  // The same a part at a time: resolves the next recorded references until about `budget`
  // units of work are spent (at least one reference); returns the units spent. A reference
  // to a resource not loaded yet costs kLoadUnits, any other one unit.
  std::size_t ResolveSome(std::size_t budget);
  std::size_t unresolvedCount() const;
  static constexpr std::size_t kLoadUnits = 8;

  // Objects made so far (template copies included).
  std::size_t objectCount() const { return objectCount_; }

  // A child entry whose building was put off (see deferChildren).
  struct DeferredChild {
    const Json* json;
    GameObject* parent;
    JsonPath path;  // of `json`
  };
  // Set: the entries of "children" arrays are not built at once but appended here, in the
  // order they would have been built, for the caller to build later with BuildObject (a
  // scene built a slice at a time keeps the creation order of a whole build that way).
  std::vector<DeferredChild>* deferChildren = nullptr;

  [[noreturn]] void Fail(std::string_view problem) const {
    content::Fail(file_, path.str(), problem);
  }
  [[noreturn]] void FailAt(const std::string& where, std::string_view problem) const {
    content::Fail(file_, where, problem);
  }
  const std::string& file() const { return file_; }

  JsonPath path;
  std::vector<GameObject*> roots;         // the file's top-level objects, for paths
  std::vector<GameObject*> createdRoots;  // every root object made in the World (to undo)

 private:
  struct PendingRef {
    void* dst;
    const TypeDesc* desc;
    std::string text;
    std::string where;
  };
  struct PendingCall {
    EventList* list;
    std::size_t index;
    std::string target;
    bool hasArg;
    std::string where;
  };

  GameObject* NewObject(std::string name, GameObject* parent);
  GameObject* BuildInstance(const Json& j, GameObject* parent);
  // name/tag/layer/active/transform of an object entry or an override.
  void ApplyHeader(const Json& j, GameObject* o);
  // The objects of j's "children" array, built below o.
  void BuildChildren(const Json& j, GameObject* o);
  void ApplyTransform(const Json& j, GameObject* o);
  void ApplyComponents(const Json& list, GameObject* o, bool overriding,
                       std::unordered_set<const Component*>* overridden);
  void ApplyOverride(const Json& j, GameObject* o,
                     std::unordered_set<const Component*>* overridden);
  void CountObject();

  void ReadEventList(const Json& v, EventList* list);
  float ReadFloat(const Json& v, const char* expected);
  void ReadFloats(const Json& v, float* out, int n, const char* expected);

  GameObject* FindPath(std::string_view p) const;
  void ResolveRef(const PendingRef& r);
  void ResolveCall(const PendingCall& c);

  ContentStore& store_;
  std::string file_;
  World* world_;
  std::vector<std::unique_ptr<GameObject>>* tree_;
  std::size_t objectCount_ = 0;
  std::vector<PendingRef> refs_;
  std::vector<PendingCall> calls_;
  std::size_t nextRef_ = 0, nextCall_ = 0;  // ResolveSome's place
};

struct ContentStore::ParsedFile {
  Json doc;
};

}  // namespace tw::content
