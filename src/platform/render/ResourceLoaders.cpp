// Lets content refer to meshes (".mesh"), materials (".mat", a JSON record the content reader
// reads) and images by resource path. Loading needs no GPU, so content validation works
// headless. The store puts the file name in front of a loader's problem, so these leave it out.
#include "platform/content/RecordFiles.h"
#include "platform/content/Resources.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tw {
namespace {

template <typename T, typename Fn>
Resources::FileLoader Wrap(Fn load) {
  return [load](const std::string& file, std::string& error) -> std::unique_ptr<Object> {
    std::unique_ptr<T> r = load(file, &error);
    return r;
  };
}

}  // namespace

TW_REGISTRATION(RenderFileLoaders) {
  Resources::RegisterFileLoader(".mesh", typeid(Mesh), Wrap<Mesh>(ReadMeshFile));
  RegisterRecordFileLoader<MaterialFile>(
      ".mat", typeid(Material), kMaxMaterialFileBytes,
      [](MaterialFile& file, const std::string& name, std::string&) -> std::unique_ptr<Object> {
        return MakeMaterial(file, name);
      });
  for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp", ".tga"})
    Resources::RegisterFileLoader(ext, typeid(Texture), Wrap<Texture>(ReadTextureFile));
}

}  // namespace tw
