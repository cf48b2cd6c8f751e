// Material files (".mat"): the input is written as a material resource and loaded the way the
// game loads one, through the content reader. Every fault must come back as one error line.
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "platform/content/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/RegisterTypes.h"

namespace {

struct Root {
  std::string dir = tw::fuzz::ScratchDir("material");
  Root() { std::filesystem::create_directories(dir + "/Resources"); }
};

}  // namespace

TW_FUZZ_TARGET(material) {
  static const bool types = (tw::RegisterRenderTypes(), true);
  (void)types;
  static Root root;
  tw::Resources::SetRoots({root.dir});  // other targets may have set theirs
  std::ofstream(root.dir + "/Resources/Fuzz.mat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  if (!tw::Resources::TryLoad<tw::Material>("Fuzz", &error))
    tw::fuzz::ExpectOneLine(error, "a material error");
  tw::Resources::Clear();
}
