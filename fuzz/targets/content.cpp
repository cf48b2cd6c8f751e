// The content reader: the input is written as a scene and as a resource (a template or a
// settings asset), and both are built the way the game and content validation build them.
// Every fault must come back as one error line. The game's component and asset types are linked
// in, so shipped scenes and templates (the seeds) reach their fields.
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "app/GameTypes.h"
#include "platform/content/ContentStore.h"
#include "platform/content/Resources.h"
#include "platform/content/SceneFiles.h"
#include "platform/core/World.h"

namespace {

struct Root {
  std::string dir = tw::fuzz::ScratchDir("content");
  Root() {
    std::filesystem::create_directories(dir + "/Scenes");
    std::filesystem::create_directories(dir + "/Resources");
    tw::Resources::SetRoots({dir});
  }
};

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

TW_FUZZ_TARGET(content) {
  static const bool types = (RegisterGameTypes(), true);
  (void)types;
  static Root root;
  WriteFile(root.dir + "/Scenes/Fuzz.json", data, size);
  WriteFile(root.dir + "/Resources/Fuzz.json", data, size);
  std::string error;
  {
    tw::World world;
    if (!tw::content::BuildScene(tw::content::ProcessStore(), world, "Fuzz", false, &error))
      tw::fuzz::ExpectOneLine(error, "a scene error");
  }
  error.clear();
  if (!tw::Resources::LoadObject("Fuzz", typeid(tw::Object), &error) && !error.empty())
    tw::fuzz::ExpectOneLine(error, "a resource error");
  tw::Resources::Clear();
}
