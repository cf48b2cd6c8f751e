// Installing the scenes into a World, and validation: every scene, template, settings asset
// and resource file under the roots loaded once in a private store, first fault reported.
#include "platform/content/Content.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/content/ContentJson.h"
#include "platform/content/ContentStore.h"
#include "platform/content/SceneFiles.h"
#include "platform/content/Scenes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tw {
namespace fs = std::filesystem;

namespace {

// Regular files under `dir` (recursively or not), sorted so that "the first fault" is stable.
bool ListFiles(const fs::path& dir, bool recursive, std::vector<fs::path>* out,
               std::string* error) {
  std::error_code ec;
  // A missing folder is not a fault: the list stays empty and the result is true, so a root may
  // lack Scenes or Resources.
  if (!fs::is_directory(dir, ec)) return true;
  auto add = [&](const fs::directory_entry& e) {
    // Each entry has its own error code, so one that cannot be examined is skipped without ending
    // the listing. Names starting with a dot are left out too.
    std::error_code fec;
    if (e.is_regular_file(fec) && e.path().filename().string().front() != '.')
      out->push_back(e.path());
  };
  if (recursive) {
    fs::recursive_directory_iterator it(dir, ec), end;
    // increment(ec) reports a failure through ec instead of throwing. The loop then ends, and the
    // check below turns it into an error.
    for (; !ec && it != end; it.increment(ec)) add(*it);
  } else {
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) add(*it);
  }
  if (ec) {
    *error = fmt::format("{}: cannot be read: {}", dir.string(), ec.message());
    return false;
  }
  std::sort(out->begin(), out->end());
  return true;
}

}  // namespace

bool Content::Install(World& world, std::string* error) {
  std::vector<std::string> names;
  // Read before the world is touched, so a faulty build list leaves it as it was.
  if (!content::ReadBuildList(content::ProcessStore(), &names, error)) return false;
  world.SetBuildScenes(std::move(names));
  // The lambda captures nothing and asks for the process store each time a scene is built. It can
  // return only success or failure, so the reason goes to the log.
  world.SetSceneBuilder([](World& w, const std::string& scene) {
    std::string why;
    if (content::BuildScene(content::ProcessStore(), w, scene, true, &why)) return true;
    Log::Error("{}", why);
    return false;
  });
  world.SetStagedSceneBuilder(Scenes::StagedBuilder());
  return true;
}

bool Content::Validate(const std::vector<std::string>& roots, std::string* error) {
  using namespace content;
  // Gives a caller that passes null a place for the text, so the code below can write through
  // error without checking.
  std::string ignored;
  if (!error) error = &ignored;
  if (roots.empty()) {
    *error = "no content roots are set";
    return false;
  }
  {
    std::error_code ec;
    // Only the first root is checked here; ListFiles accepts the absence of folders under the
    // later ones.
    if (!fs::is_directory(roots.front(), ec)) {
      *error = fmt::format("{}: no such content folder", roots.front());
      return false;
    }
  }
  ContentStore store(roots);
  std::vector<std::string> buildList;
  if (!ReadBuildList(store, &buildList, error)) return false;

  // Scenes: each name once (an earlier root hides a later one, as in loading).
  {
    World scratch;
    std::set<std::string> seen;
    for (const std::string& root : roots) {
      std::vector<fs::path> files;
      if (!ListFiles(fs::path(root) / "Scenes", false, &files, error)) return false;
      for (const fs::path& f : files) {
        if (f.extension() != ".json") continue;
        std::string name = f.stem().string();
        // Roots are visited in order, so if two of them hold Scenes/Main.json, only the file of
        // the earlier root is built.
        if (!seen.insert(name).second) continue;
        if (!BuildScene(store, scratch, name, false, error)) return false;
        // A copy of the list, so that destroying objects cannot disturb the loop. The scratch
        // world is emptied before the next scene is built into it.
        auto built = scratch.roots();
        for (GameObject* o : built) scratch.DestroyImmediate(o);
      }
    }
  }

  // Resources: every file a loader can read, templates and settings assets included.
  for (const std::string& root : roots) {
    fs::path base = fs::path(root) / "Resources";
    std::vector<fs::path> files;
    if (!ListFiles(base, true, &files, error)) return false;
    // Unlike scenes, resources are not filtered by name across roots: a file that an earlier root
    // hides is handed to the loader as well.
    for (const fs::path& f : files) {
      std::string rel = f.lexically_relative(base).generic_string();
      std::string ext = KnownExtension(rel);
      if (ext.empty()) continue;
      // The loader index stays -1 for .json files; for others the loop below takes the first
      // loader with a matching extension.
      FoundFile found{f.string(), store.Display(root, "Resources/" + rel), -1};
      if (ext != ".json") {
        const auto& loaders = Loaders();
        for (std::size_t i = 0; i < loaders.size() && found.loader < 0; ++i)
          if (loaders[i].extension == ext) found.loader = static_cast<int>(i);
      }
      // The resource path has no extension: "Sprites/hero.wav" becomes "Sprites/hero".
      std::string path = rel.substr(0, rel.size() - ext.size());
      // Commit is reached only after a successful load; both error paths leave the scope without
      // it.
      ContentStore::Scope scope(store);
      try {
        // The ContentError handler must stand first, because the general one would catch it too.
        // Its text already names the file, while other exceptions need the file name added.
        store.LoadFound(found, path);
      } catch (const ContentError& e) {
        *error = e.what();
        return false;
      } catch (const std::exception& e) {
        *error = fmt::format("{}: unexpected failure: {}", found.display, e.what());
        return false;
      }
      scope.Commit();
    }
  }
  return true;
}

}  // namespace tw
