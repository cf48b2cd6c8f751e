// The process-wide resource store behind Resources: loader registration, loads by path with
// their one-line errors (logged once each), and the release of unused file resources.
#include "platform/content/Resources.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <unordered_set>

#include "platform/content/ContentJson.h"
#include "platform/content/ContentStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tw {
namespace {

// Wraps the process-wide store so that a failed load becomes a null result with a one-line message
// instead of an exception. LoadObject checks the path, loads inside a Scope, commits only when
// there is no message, and passes the outcome to Finish, which either fills the caller's error
// string or logs the text. Logged remembers the texts already written; changing roots, unloading
// and clearing empty it, so a problem that persists is then logged again.
std::unordered_set<std::string>& Logged() {
  static std::unordered_set<std::string> logged;
  return logged;
}

std::string RootsText(const content::ContentStore& s) {
  if (s.roots().empty()) return "no content roots are set";
  std::string t;
  for (auto& r : s.roots()) t += (t.empty() ? "looked in " : ", ") + s.Display(r, "Resources");
  return t;
}

Object* Finish(Object* result, const std::string& msg, std::string* error) {
  // An empty message means success. A caller that passes error gets the text each time and nothing
  // is logged or remembered, so a later call without error still logs it.
  if (msg.empty()) return result;
  if (error)
    *error = msg;
  else if (Logged().insert(msg).second)
    Log::Error("{}", msg);
  return nullptr;
}

// Adds or replaces the loader of an extension and type.
void AddLoader(std::string extension, content::LoaderEntry entry) {
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension.empty() || extension[0] != '.') extension.insert(extension.begin(), '.');
  // "PNG" has become ".png" by now, and an empty extension has become ".", which the size test
  // refuses. ".json" is kept for templates and settings assets, and KnownExtension, which looks
  // only after the last slash, could not match one containing '/'.
  if (extension == ".json" || extension.find('/') != std::string::npos || extension.size() < 2) {
    Log::Error("resource loaders: {} cannot be registered as a file extension", extension);
    return;
  }
  entry.extension = extension;
  // Replacing in place and otherwise appending keeps the indices of the other loaders unchanged,
  // which matters because found_ remembers files with their loader index.
  for (auto& l : content::Loaders())
    if (l.extension == extension && l.type == entry.type) {
      l = std::move(entry);
      return;
    }
  content::Loaders().push_back(std::move(entry));
}

}  // namespace

void Resources::RegisterFileLoader(std::string extension, std::type_index type, FileLoader load) {
  AddLoader(std::move(extension), {"", type, std::move(load), nullptr, 0, {}, {}});
}

void RegisterRecordFileLoaderOf(std::string extension, std::type_index type, std::size_t maxBytes,
                                const TypeDesc& record,
                                std::function<std::shared_ptr<void>()> create,
                                AnyRecordFileMaker make) {
  // Only the address of the record description is kept, so it must outlive the loader. Being
  // non-null, it is what makes LoadWithLoader take the LoadRecordFile path.
  AddLoader(std::move(extension),
            {"", type, {}, &record, maxBytes, std::move(create), std::move(make)});
}

void Resources::SetRoots(std::vector<std::string> roots) {
  content::ProcessStore().SetRoots(std::move(roots));
  Logged().clear();
}

const std::vector<std::string>& Resources::roots() { return content::ProcessStore().roots(); }

Object* Resources::LoadObject(std::string_view path, std::type_index type, std::string* error) {
  using namespace content;
  ContentStore& store = ProcessStore();
  if (std::string why = ContentStore::CheckResourcePath(path); !why.empty())
    return Finish(nullptr, fmt::format("invalid resource path {}: {}", Quote(path), why), error);
  // Declared outside the try so that it also covers failures caught below. Without Commit it
  // erases just what this load added; resources cached earlier stay.
  ContentStore::Scope scope(store);
  std::string msg;
  Object* result = nullptr;
  try {
    LoadResult r = store.Load(path, type);
    if (r.status == LoadStatus::Missing)
      msg = fmt::format("no resource {} in the content ({})", Quote(path), RootsText(store));
    else if (r.status == LoadStatus::WrongKind && type == typeid(GameObject))
      msg = fmt::format("resource {} is not a template", Quote(path));
    else if (r.status == LoadStatus::WrongKind)
      msg = fmt::format("resource {} is a template, not a {}", Quote(path), TypeName(type));
    else
      result = r.object;
  } catch (const ContentError& e) {
    msg = e.what();
  } catch (const std::exception& e) {
    msg = fmt::format("resource {}: unexpected failure: {}", Quote(path), e.what());
  }
  if (msg.empty()) scope.Commit();
  return Finish(result, msg, error);
}

void Resources::ReportWrongType(std::string_view path, const Object* o, std::type_index wanted,
                                std::string* error) {
  using namespace content;
  Finish(nullptr,
         fmt::format("resource {} is a {}, not a {}", Quote(path), DynamicTypeName(o),
                     TypeName(wanted)),
         error);
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  // The cast holds because Load, asked for GameObject, returns only a template's root and answers
  // WrongKind for anything else.
  return static_cast<GameObject*>(LoadObject(path, typeid(GameObject), nullptr));
}

GameObject* Resources::TryLoadTemplate(std::string_view path, std::string* error) {
  return static_cast<GameObject*>(LoadObject(path, typeid(GameObject), error));
}

void Resources::UnloadUnused() {
  content::ProcessStore().UnloadUnused(World::Current());
  Logged().clear();
}

void Resources::Clear() {
  content::ProcessStore().Clear();
  Logged().clear();
}

std::string Resources::FindContentFile(std::string_view relativePath) {
  using content::ContentStore;
  // An invalid path and a missing file both give an empty string. The path is taken from the root
  // itself, not from "Resources", and needs its full extension.
  if (!ContentStore::CheckResourcePath(relativePath).empty()) return "";
  const ContentStore& store = content::ProcessStore();
  for (auto& root : store.roots()) {
    std::string p = store.Display(root, relativePath);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return "";
}

}  // namespace tw
