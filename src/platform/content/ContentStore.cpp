// The resource store: finding files under the roots, loading settings assets, templates and
// loader files once, undoing a failed load, and releasing file resources nothing refers to.
#include "platform/content/ContentStore.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_set>

#include "platform/content/ContentReader.h"
#include "platform/core/Events.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tw::content {
namespace fs = std::filesystem;

namespace {

// Turns a resource path into a file under the content roots, loads that file once and hands out
// plain pointers to the cached object. Load takes the file from found_ or FindResource, looks it
// up in entries_, and on a miss calls a registered loader or LoadJson. The store owns the objects,
// so a pointer lasts until a failed Scope, UnloadUnused or Clear drops its entry. Top-level loads
// belong inside a Scope, because entries are noted for removal only while one is open. No lock is
// taken, so a store serves one thread at a time.
bool IsFile(const std::string& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The last part of a resource path without its extension: the asset's name.
std::string Stem(std::string_view path) {
  std::string_view last =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // Only a known extension is cut: with ".png" registered, "walls/brick.png" gives "brick", while
  // "walls/v1.2" stays "v1.2" as long as no loader reads ".2".
  if (!KnownExtension(last).empty()) last = last.substr(0, last.rfind('.'));
  return std::string(last);
}

std::string CheckName(std::string_view s, bool allowSlash) {
  if (s.empty()) return "it is empty";
  if (s.size() > 512) return "it is longer than 512 characters";
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "it contains control characters";
    if (c == '\\') return "it contains '\\' (use '/')";
    if (c == '/' && !allowSlash) return "it contains '/'";
  }
  if (s.front() == '/') return "it must be relative";
  std::size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
  // size, and finds an empty part. Without a trailing slash the last pass sets start to size + 1
  // and the loop ends.
  while (start <= s.size()) {
    std::size_t end = s.find('/', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view part = s.substr(start, end - start);
    if (part.empty()) return "it has an empty part";
    if (part == "." || part == "..") return "it contains a \".\" or \"..\" part";
    start = end + 1;
  }
  return "";
}

// Walks one value by its type description and collects the objects it refers to, going into arrays
// and nested records. It does not go on into the objects themselves; UnloadUnused visits the
// fields of each cached template and asset on its own.
void MarkValue(void* v, const TypeDesc* d, std::unordered_set<const Object*>& marked) {
  switch (d->kind) {
    case Kind::ObjectRef:
    case Kind::ComponentRef:
    case Kind::ResourceRef:
      if (Object* o = d->getRef(v)) marked.insert(o);
      return;
    case Kind::Array: {
      std::size_t n = d->arraySize(v);
      for (std::size_t i = 0; i < n; ++i) MarkValue(d->arrayAt(v, i), d->element, marked);
      return;
    }
    case Kind::Record:
      for (auto& f : d->fields) MarkValue(f.access(v), f.type, marked);
      return;
    default:
      return;
  }
}

// Each nested load is a few frames of stack: the chain is bounded rather than overflowing.
struct DepthGuard {
  int& d;
  // Counts on entry and uncounts in the destructor, so the depth is right again even when a load
  // throws.
  explicit DepthGuard(int& x) : d(++x) {}
  ~DepthGuard() { --d; }
};

void MarkFields(const TypeInfo* t, void* owner, std::unordered_set<const Object*>& marked) {
  if (!t) return;
  for (const FieldInfo* f : t->AllFields()) MarkValue(f->access(owner), f->type, marked);
}

}  // namespace

std::vector<LoaderEntry>& Loaders() {
  // A static inside the function is built on first call, so loaders can be registered during
  // static initialisation in whatever order the files run.
  static std::vector<LoaderEntry> loaders;
  return loaders;
}

std::string KnownExtension(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name: "v1.2/brick" has its dot at 2 and its
  // slash at 4, so it has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string ext = Lower(path.substr(dot));
  if (ext == ".json") return ext;
  for (auto& l : Loaders())
    if (l.extension == ext) return ext;
  return "";
}

std::string TypeName(std::type_index t) {
  if (const TypeInfo* info = TypeRegistry::Find(t)) return info->name;
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  // The demangled text is copied before its buffer, which the caller must free, is released.
  // "tw::content::Foo" then becomes "Foo", and "std::vector<tw::Foo>" becomes "std::vector<Foo>".
  std::string s = status == 0 && d ? d : t.name();
  std::free(d);
  // Plain class names read best bare; template names keep their arguments.
  if (s.find('<') == std::string::npos) {
    if (auto at = s.rfind("::"); at != std::string::npos) s.erase(0, at + 2);
  } else {
    for (std::size_t at; (at = s.find("tw::")) != std::string::npos;) s.erase(at, 4);
  }
  return s;
}

std::string DynamicTypeName(const Object* o) {
  if (!o) return "nothing";
  if (auto* a = dynamic_cast<const Asset*>(o); a && a->typeInfo()) return a->typeInfo()->name;
  if (auto* c = dynamic_cast<const Component*>(o); c && c->typeInfo()) return c->typeInfo()->name;
  return TypeName(typeid(*o));
}

ContentStore::ContentStore(std::vector<std::string> roots) : roots_(std::move(roots)) {}
// Defined here and not in the header, where ParsedFile is only declared: destroying parsed_ needs
// the complete type.
ContentStore::~ContentStore() = default;

void ContentStore::SetRoots(std::vector<std::string> roots) {
  // What is cached was found under the old roots, and the same paths may name other files under
  // the new ones.
  Clear();
  roots_ = std::move(roots);
}

std::string ContentStore::CheckResourcePath(std::string_view path) { return CheckName(path, true); }

std::string ContentStore::CheckSceneName(std::string_view name) {
  std::string why = CheckName(name, false);
  // CheckName has already refused an empty name, so front() has a character to read. A name such
  // as ".draft" passes CheckName and is refused only here.
  if (why.empty() && name.front() == '.') why = "it starts with '.'";
  return why;
}

std::string ContentStore::Display(const std::string& root, std::string_view relative) const {
  if (root.empty()) return std::string(relative);
  return root + (root.back() == '/' ? "" : "/") + std::string(relative);
}

std::optional<FoundFile> ContentStore::FindResource(std::string_view path,
                                                    std::type_index type) const {
  const auto& loaders = Loaders();
  std::string ext = KnownExtension(path);
  // Roots are tried in order and the first one with a match wins, even if its file is of another
  // type and a later root holds one of the asked type.
  for (const std::string& root : roots_) {
    std::string rel = "Resources/" + std::string(path);
    std::string base = Display(root, rel);
    if (!ext.empty()) {
      // The path names its file exactly.
      if (!IsFile(base)) continue;
      FoundFile f{base, base, -1};
      if (ext != ".json") {
        // Several loaders may share an extension. The first one stands in until one of the asked
        // type turns up, so a load as Object still gets a loader.
        for (std::size_t i = 0; i < loaders.size(); ++i)
          if (loaders[i].extension == ext && (f.loader < 0 || loaders[i].type == type))
            f.loader = static_cast<int>(i);
      }
      return f;
    }
    std::optional<FoundFile> json, exact, other;
    if (IsFile(base + ".json")) json = FoundFile{base + ".json", base + ".json", -1};
    for (std::size_t i = 0; i < loaders.size(); ++i) {
      if (exact) break;
      std::string p = base + loaders[i].extension;
      if (!IsFile(p)) continue;
      FoundFile f{p, p, static_cast<int>(i)};
      if (loaders[i].type == type)
        exact = f;
      else if (!other)
        other = f;
    }
    // Same-named files: the one of the asked type, then JSON (its type is inside), then any.
    if (exact) return exact;
    if (json) return json;
    if (other) return other;
  }
  return std::nullopt;
}

std::optional<FoundFile> ContentStore::FindScene(std::string_view name) const {
  for (const std::string& root : roots_) {
    std::string p = Display(root, "Scenes/" + std::string(name) + ".json");
    if (IsFile(p)) return FoundFile{p, p, -1};
  }
  return std::nullopt;
}

bool ContentStore::IsInProgress(std::string_view path) const {
  return std::find(inProgress_.begin(), inProgress_.end(), path) != inProgress_.end();
}

std::string ContentStore::ChainText(const std::vector<std::string>& chain, std::string_view last) {
  std::string s;
  for (auto& c : chain) s += (s.empty() ? "" : " -> ") + c;
  if (!last.empty()) s += (s.empty() ? "" : " -> ") + std::string(last);
  return s;
}

LoadResult ContentStore::Load(std::string_view path, std::type_index type) {
  // CheckResourcePath refuses control characters, so a checked path holds no newline and two
  // different pairs of path and type cannot run together into one key.
  std::string key = std::string(path) + '\n' + type.name();
  std::optional<FoundFile> f;
  // A remembered file counts only while its entry is still cached. After a failed scope has erased
  // the entry, the search runs again and may settle on another file.
  if (auto it = found_.find(key); it != found_.end() && entries_.count(it->second.fsPath))
    f = it->second;
  if (!f) f = FindResource(path, type);
  if (!f) return {};
  found_[key] = *f;
  // A file a loader reads is also what a load of that loader's type finds (it is the first file
  // of the path a search for either type comes to), so such a load costs no search.
  if (f->loader >= 0)
    found_[std::string(path) + '\n' + Loaders()[static_cast<std::size_t>(f->loader)].type.name()] =
        *f;
  const bool wantTemplate = type == typeid(GameObject);
  const bool wantAny = type == typeid(Object);
  // Entries are keyed by file, so "brick" and "brick.png" share one object when both lead to the
  // same file. Ok does not promise the asked type: a same-named file of another type may have been
  // found.
  if (auto it = entries_.find(f->fsPath); it != entries_.end()) {
    const Entry& e = it->second;
    if (e.root() && !wantTemplate && !wantAny) return {nullptr, LoadStatus::WrongKind};
    if (!e.root() && wantTemplate) return {nullptr, LoadStatus::WrongKind};
    return {e.get(), LoadStatus::Ok};
  }
  if (f->loader >= 0) {
    if (wantTemplate) return {nullptr, LoadStatus::WrongKind};
    return {LoadWithLoader(*f, path), LoadStatus::Ok};
  }
  LoadStatus status = LoadStatus::Ok;
  Object* o = LoadJson(*f, path, type, &status);
  // No loader makes templates: a template's file is what a load of a template finds.
  if (o && wantAny && dynamic_cast<GameObject*>(o))
    found_[std::string(path) + '\n' + typeid(GameObject).name()] = *f;
  return {o, status};
}

Object* ContentStore::LoadFound(const FoundFile& f, std::string_view resourcePath) {
  if (auto it = entries_.find(f.fsPath); it != entries_.end()) return it->second.get();
  if (f.loader >= 0) return LoadWithLoader(f, resourcePath);
  // Asking for Object accepts templates and settings assets alike, so the status cannot become
  // WrongKind and need not be looked at.
  LoadStatus status = LoadStatus::Ok;
  return LoadJson(f, resourcePath, typeid(Object), &status);
}

Object* ContentStore::LoadWithLoader(const FoundFile& f, std::string_view path) {
  const LoaderEntry& l = Loaders()[static_cast<std::size_t>(f.loader)];
  if (l.record) return LoadRecordFile(f, path, l);
  std::string error;
  std::unique_ptr<Object> obj;
  try {
    obj = l.load(f.fsPath, error);
  } catch (const std::exception& e) {
    // An exception from the loader is turned into the same error as a null result, so both name
    // the file. The entry is inserted only after success.
    obj.reset();
    error = e.what();
  }
  if (!obj) Fail(f.display, "", error.empty() ? "the file could not be loaded" : error);
  if (auto* a = dynamic_cast<Asset*>(obj.get()); a && a->name().empty()) a->SetName(Stem(path));
  Entry& e = Insert(f.fsPath);
  e.object = std::move(obj);
  e.fromLoader = true;
  return e.object.get();
}

Object* ContentStore::LoadRecordFile(const FoundFile& f, std::string_view path,
                                     const LoaderEntry& l) {
  DepthGuard depth(loadDepth_);
  CheckLoadDepth(f);
  Json doc = ParseFile(f.display, f.fsPath, l.maxBytes);
  std::shared_ptr<void> record = l.create();
  ContentReader r(*this, f.display, nullptr, nullptr);
  r.ReadRecord(doc, *l.record, record.get());
  r.Resolve();
  std::string problem;
  std::unique_ptr<Object> obj = l.make(record.get(), Stem(path), problem);
  if (!obj) Fail(f.display, "", problem.empty() ? "the file could not be loaded" : problem);
  // The entry is added only once make has returned an object. Unlike in LoadJson, the file is
  // therefore not in the cache while its own references resolve.
  Entry& e = Insert(f.fsPath);
  e.object = std::move(obj);
  e.fromLoader = true;
  return e.object.get();
}

void ContentStore::CheckLoadDepth(const FoundFile& f) const {
  // The caller's DepthGuard has already counted this load, so exactly kMaxLoadDepth nested loads
  // pass and the next one fails.
  if (loadDepth_ > kMaxLoadDepth)
    Fail(f.display, "",
         fmt::format("resources load each other more than {} levels deep", kMaxLoadDepth));
}

Object* ContentStore::LoadJson(const FoundFile& f, std::string_view path, std::type_index type,
                               LoadStatus* status) {
  const bool wantTemplate = type == typeid(GameObject);
  const bool wantAny = type == typeid(Object);
  DepthGuard depth(loadDepth_);
  CheckLoadDepth(f);
  Json doc;
  // A document parsed ahead is moved out and its slot removed, so it serves one load; a later load
  // of the file parses it again.
  if (auto it = parsed_.find(f.fsPath); it != parsed_.end()) {
    doc = std::move(it->second->doc);
    parsed_.erase(it);
  } else {
    doc = ParseFile(f.display, f.fsPath);
  }
  static constexpr const char* kShape =
      "expected a settings asset {\"type\": ..., \"fields\": {...}} or a template {\"template\": "
      "{...}}";
  if (!doc.is_object()) Fail(f.display, "", std::string(kShape) + ", got " + Describe(doc));
  JsonPath jp;
  if (doc.contains("template")) {
    if (!wantTemplate && !wantAny) {
      *status = LoadStatus::WrongKind;
      return nullptr;
    }
    CheckKeys(doc, {"template"}, f.display, jp);
    std::vector<std::unique_ptr<GameObject>> tree;
    ContentReader r(*this, f.display, nullptr, &tree);
    // The path is listed only while BuildObject runs, so a load nested in it can recognise a
    // template that contains itself. It is taken off before Resolve, when a reference back to this
    // template is allowed. The list outlives this call, which is why the catch must pop it before
    // rethrowing.
    inProgress_.emplace_back(path);
    GameObject* root = nullptr;
    try {
      PathStep step(r.path, "template");
      root = r.BuildObject(doc["template"], nullptr);
    } catch (...) {
      inProgress_.pop_back();
      throw;
    }
    inProgress_.pop_back();
    r.roots = {root};
    // Cached before its references resolve, so that it may refer to itself.
    Entry& e = Insert(f.fsPath);
    e.tree = std::move(tree);
    r.Resolve();
    return root;
  }
  if (doc.contains("type")) {
    if (wantTemplate) {
      *status = LoadStatus::WrongKind;
      return nullptr;
    }
    CheckKeys(doc, {"type", "fields"}, f.display, jp);
    const Json& tv = doc["type"];
    if (!tv.is_string())
      Fail(f.display, "/type", "expected a settings asset type name, got " + Describe(tv));
    const std::string& tn = tv.get_ref<const std::string&>();
    const TypeInfo* t = TypeRegistry::Find(tn);
    if (!t) Fail(f.display, "/type", "unknown settings asset type " + Quote(tn));
    if (!t->isAsset)
      Fail(f.display, "/type", fmt::format("{} is a component type, not a settings asset", tn));
    if (!t->makeAsset)
      Fail(f.display, "/type",
           fmt::format("settings asset type {} cannot be created (it is abstract)", tn));
    std::unique_ptr<Asset> asset = TypeRegistry::CreateAsset(tn);
    asset->SetName(Stem(path));
    ContentReader r(*this, f.display, nullptr, nullptr);
    if (auto it = doc.find("fields"); it != doc.end()) {
      PathStep step(r.path, "fields");
      r.ReadFields(*it, *t, static_cast<void*>(asset.get()));
    }
    // Resolve may load other files and so add entries, but references to elements of an
    // unordered_map survive rehashing, so e is still good for the return. If Resolve throws, the
    // half-resolved entry stays until the enclosing Scope erases it.
    Entry& e = Insert(f.fsPath);
    e.object = std::move(asset);
    r.Resolve();
    return e.object.get();
  }
  Fail(f.display, "", kShape);
}

ContentStore::Entry& ContentStore::Insert(const std::string& fsPath) {
  Entry& e = entries_[fsPath];
  e.fsPath = fsPath;
  // Without an open scope the file is not noted, and a failure later in the load would leave its
  // entry in the cache.
  if (scopeDepth_ > 0) addedInScope_.push_back(fsPath);
  return e;
}

// found_ may go on naming the erased file. Load and IsLoaded both check entries_ as well, so the
// stale record is not taken for a cached resource.
void ContentStore::Erase(const std::string& fsPath) { entries_.erase(fsPath); }

ContentStore::Scope::Scope(ContentStore& s) : s_(s) { ++s_.scopeDepth_; }

ContentStore::Scope::~Scope() {
  // Only the outermost scope acts, and its own ok_ decides. With two scopes open, the inner one
  // brings the count from 2 to 1 and returns, leaving its additions for the outer one to keep or
  // erase.
  if (--s_.scopeDepth_ > 0) return;
  if (!ok_) {
    // Later entries may refer to earlier ones: erase newest first.
    for (auto it = s_.addedInScope_.rbegin(); it != s_.addedInScope_.rend(); ++it) s_.Erase(*it);
    s_.inProgress_.clear();
  }
  s_.addedInScope_.clear();
}

void ContentStore::UnloadUnused(const World* world) {
  std::unordered_set<const Object*> marked;
  if (world) {
    // Only references in registered fields hold a file. A pointer kept elsewhere, such as in a
    // local variable, does not, and must not be used after this call.
    for (Component* c : world->liveComponents())
      if (c) MarkFields(c->typeInfo(), static_cast<void*>(c), marked);
    // A scene being built ahead of its switch keeps what it has loaded so far.
    for (Component* c : world->stagedComponents())
      if (c) MarkFields(c->typeInfo(), static_cast<void*>(c), marked);
  }
  // Each cached entry counts as a user, whether or not anything uses it. If a loader-made asset
  // that nothing refers to has a registered field naming a texture, this call releases the asset,
  // and the texture can go at the next call.
  for (auto& [k, e] : entries_) {
    for (auto& o : e.tree)
      for (auto& c : o->components())
        MarkFields(c->typeInfo(), static_cast<void*>(c.get()), marked);
    if (auto* a = dynamic_cast<Asset*>(e.object.get()))
      MarkFields(a->typeInfo(), static_cast<void*>(a), marked);
  }
  // Templates and settings assets have fromLoader false and stay until Clear, so the references
  // just marked in them remain valid.
  std::erase_if(entries_, [&](const auto& kv) {
    return kv.second.fromLoader && !marked.count(kv.second.object.get());
  });
  found_.clear();
  parsed_.clear();
}

void ContentStore::Clear() {
  // Settings assets may refer to templates and the reverse; nothing runs on destruction.
  entries_.clear();
  found_.clear();
  inProgress_.clear();
  parsed_.clear();
}

void ContentStore::KeepParsed(const std::string& fsPath, std::unique_ptr<ParsedFile> doc) {
  // The key must be the fsPath of the FoundFile, which LoadJson looks up. A second document for
  // the same file replaces the first.
  parsed_[fsPath] = std::move(doc);
}

void ContentStore::DropParsed() { parsed_.clear(); }

bool ContentStore::IsLoaded(std::string_view path, std::type_index type) const {
  // The key must be built exactly as in Load. A loader file first loaded as Object also answers
  // true for its loader's type, because Load records both.
  std::string key = std::string(path) + '\n' + type.name();
  auto it = found_.find(key);
  return it != found_.end() && entries_.count(it->second.fsPath) > 0;
}

ContentStore& ProcessStore() {
  // Built on first use with no roots, so searches find nothing until SetRoots is called.
  static ContentStore store({});
  return store;
}

}  // namespace tw::content
