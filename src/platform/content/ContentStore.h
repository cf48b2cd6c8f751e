// Private to the content module: one store of loaded resources over a list of content roots.
// The process has one (behind Resources); validation makes its own so it changes nothing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/RecordFiles.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"

namespace tw {
class World;
}

namespace tw::content {

// A file registered loaders can read.
struct LoaderEntry {
  std::string extension;  // lower case, with the dot
  std::type_index type;
  Resources::FileLoader load;  // empty for a record file
  // A record file (RegisterRecordFileLoader): its JSON is read as one record of this type.
  const TypeDesc* record = nullptr;
  std::size_t maxBytes = 0;
  std::function<std::shared_ptr<void>()> create;
  AnyRecordFileMaker make;
};
std::vector<LoaderEntry>& Loaders();
// The extension of `path` if it is ".json" or a registered one (lower case), else "".
std::string KnownExtension(std::string_view path);

// A resource file found for a path.
struct FoundFile {
  std::string fsPath;   // for opening
  std::string display;  // for messages: "<root>/Resources/<path>.<ext>"
  int loader = -1;      // index in Loaders(); -1: a JSON resource
};

// What a load found.
enum class LoadStatus { Ok, Missing, WrongKind };

struct LoadResult {
  Object* object = nullptr;
  LoadStatus status = LoadStatus::Missing;
};

class ContentStore {
 public:
  explicit ContentStore(std::vector<std::string> roots);
  ~ContentStore();
  ContentStore(const ContentStore&) = delete;
  ContentStore& operator=(const ContentStore&) = delete;

  const std::vector<std::string>& roots() const { return roots_; }
  // Replaces the roots and drops everything cached.
  void SetRoots(std::vector<std::string> roots);

  // "" if the path is a valid resource path, else why not.
  static std::string CheckResourcePath(std::string_view path);
  static std::string CheckSceneName(std::string_view name);

  // Loads (or returns the cached) resource; `type` picks among same-named files and
  // typeid(GameObject) asks for a template. Missing: no such file. WrongKind: a template asked
  // as something else or the reverse. A faulty file throws ContentError with its line.
  LoadResult Load(std::string_view path, std::type_index type);
  LoadResult LoadTemplate(std::string_view path) { return Load(path, typeid(GameObject)); }
  // Loads one found file directly (validation walks every file).
  Object* LoadFound(const FoundFile& f, std::string_view resourcePath);

  std::optional<FoundFile> FindResource(std::string_view path, std::type_index type) const;
  // Scenes/<name>.json in the first root that has it.
  std::optional<FoundFile> FindScene(std::string_view name) const;
  std::string Display(const std::string& root, std::string_view relative) const;

  // Templates whose tree is being read right now, outermost first (cycle detection).
  const std::vector<std::string>& templatesInProgress() const { return inProgress_; }
  bool IsInProgress(std::string_view path) const;
  static std::string ChainText(const std::vector<std::string>& chain, std::string_view last);

  // Whether a Load of this path and type would find it cached (no file read).
  bool IsLoaded(std::string_view path, std::type_index type) const;

  // A JSON file parsed ahead of its load (a scene built a slice at a time reads a file in one
  // slice and builds it in another): the next load of that file takes this document instead of
  // reading the file. Dropped by UnloadUnused and Clear.
  struct ParsedFile;
  void KeepParsed(const std::string& fsPath, std::unique_ptr<ParsedFile> doc);
  // Drops what was parsed ahead and never loaded.
  void DropParsed();

  // Releases loader files that nothing refers to: not the World's live or staged components,
  // not any cached template or settings asset.
  void UnloadUnused(const World* world);
  void Clear();

  // Every top-level load is a scope: if it fails, whatever it added to the cache goes again,
  // so nothing cached keeps a reference into a failed file.
  class Scope {
   public:
    explicit Scope(ContentStore& s);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void Commit() { ok_ = true; }

   private:
    ContentStore& s_;
    bool ok_ = false;
  };

  struct Entry {
    std::string fsPath;
    std::unique_ptr<Object> object;                 // an asset or a file resource
    std::vector<std::unique_ptr<GameObject>> tree;  // a template: every object, root first
    bool fromLoader = false;
    GameObject* root() const { return tree.empty() ? nullptr : tree.front().get(); }
    Object* get() const { return object ? object.get() : static_cast<Object*>(root()); }
  };

 private:
  Object* LoadJson(const FoundFile& f, std::string_view path, std::type_index type,
                   LoadStatus* status);
  Object* LoadWithLoader(const FoundFile& f, std::string_view path);
  Object* LoadRecordFile(const FoundFile& f, std::string_view path, const LoaderEntry& l);
  void CheckLoadDepth(const FoundFile& f) const;
  Entry& Insert(const std::string& fsPath);
  void Erase(const std::string& fsPath);

  std::vector<std::string> roots_;
  std::unordered_map<std::string, Entry> entries_;  // by file
  // Path and asked type to the file found for them, so a cached resource costs no file search.
  std::unordered_map<std::string, FoundFile> found_;
  std::vector<std::string> inProgress_;
  int scopeDepth_ = 0;
  int loadDepth_ = 0;
  std::vector<std::string> addedInScope_;
  std::unordered_map<std::string, std::unique_ptr<ParsedFile>> parsed_;  // by file
};

// The process-wide store behind Resources and the World's scene builder.
ContentStore& ProcessStore();

// A readable name for a C++ type: the registered name, else the demangled one without "tw::".
std::string TypeName(std::type_index t);
std::string DynamicTypeName(const Object* o);

}  // namespace tw::content
