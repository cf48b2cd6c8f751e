// Mesh files (".mesh"): the text format of MeshFormat.md.
#include "platform/render/Mesh.h"

#include "FuzzTarget.h"

TW_FUZZ_TARGET(mesh) {
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!tw::ParseMeshText(text, "fuzz.mesh", &error)) tw::fuzz::ExpectOneLine(error, "a mesh error");
}
