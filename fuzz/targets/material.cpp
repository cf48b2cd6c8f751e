// Material files (".mat"): JSON with colours, textures and named floats.
#include "platform/render/Material.h"

#include "FuzzTarget.h"

TW_FUZZ_TARGET(material) {
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!tw::ParseMaterialJson(text, "/nonexistent/fuzz.mat", &error))
    tw::fuzz::ExpectOneLine(error, "a material error");
}
