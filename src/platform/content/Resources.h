// Resources by path: settings assets, templates and files (sounds, images, meshes, fonts) found
// under Resources/ in the content roots, loaded once and owned by the process-wide store.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace tw {

class GameObject;
class World;

class Resources {
 public:
  // Makes an object from one file; on failure returns nullptr and sets `error` to the problem
  // (the file name is added by the store). `file` is a filesystem path.
  using FileLoader =
      std::function<std::unique_ptr<Object>(const std::string& file, std::string& error)>;

  // Lets "<path><extension>" files be loaded as `type` (".wav" as an audio clip...). Extensions
  // are matched without regard to case; registering the same extension and type again replaces
  // the loader. ".json" is the content format itself and cannot be registered. Safe to call from
  // static initialisers.
  static void RegisterFileLoader(std::string extension, std::type_index type, FileLoader load);
  // (Files that hold one JSON record, as materials do, register with RegisterRecordFileLoader
  // of RecordFiles.h and are read by the content reader.)

  // The content roots, searched in order (the game's content, then generated content). Setting
  // them drops every cached resource.
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& roots();

  // The resource at `path` ("Cars/Car1" is Resources/Cars/Car1.json or a file of a registered
  // extension), loaded on first use and cached. Returns nullptr if it is missing, faulty or not a
  // T; the reason is logged once. The store owns the result; keep it in a Ref<T>.
  template <typename T>
  static T* Load(std::string_view path) {
    return Cast<T>(LoadObject(path, typeid(T), nullptr), path, nullptr);
  }
  // The same, returning the one-line reason instead of logging it.
  template <typename T>
  static T* TryLoad(std::string_view path, std::string* error) {
    return Cast<T>(LoadObject(path, typeid(T), error), path, error);
  }
  // `type` picks among same-named files; typeid(Object) takes whatever is there. With `error`
  // null a failure is logged.
  static Object* LoadObject(std::string_view path, std::type_index type, std::string* error);

  // A template (a GameObject tree outside every World; copy it with World::Instantiate).
  static GameObject* LoadTemplate(std::string_view path);
  static GameObject* TryLoadTemplate(std::string_view path, std::string* error);

  // Frees the file resources (clips, textures...) that no authored field of the current World's
  // components, of a cached template or of a cached settings asset refers to. Settings assets
  // and templates are kept for the process. Refs to a freed resource read as empty.
  static void UnloadUnused();
  // Frees everything (tests, shutdown). Refs to freed resources read as empty.
  static void Clear();

  // The first "<root>/<relativePath>" that exists as a regular file, or "" (fonts, shaders).
  static std::string FindContentFile(std::string_view relativePath);

 private:
  template <typename T>
  static T* Cast(Object* o, std::string_view path, std::string* error) {
    if (!o) return nullptr;
    if (T* t = dynamic_cast<T*>(o)) return t;
    ReportWrongType(path, o, typeid(T), error);
    return nullptr;
  }
  static void ReportWrongType(std::string_view path, const Object* o, std::type_index wanted,
                              std::string* error);
};

}  // namespace tw
