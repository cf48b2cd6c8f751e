// The module's registration list: one line per type or registration step it defines.
#include "platform/render/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterRenderTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(CameraEnums);
  TW_REGISTER(Camera);
  TW_REGISTER(LightingEnums);
  TW_REGISTER(Light);
  TW_REGISTER(RenderSettings);
  TW_REGISTER(MeshRendererEnums);
  TW_REGISTER(MeshRenderer);
  TW_REGISTER(MaterialFloats);
  TW_REGISTER(MaterialFile);
  TW_REGISTER(ParticleEnums);
  TW_REGISTER(ParticleSystem);
  TW_REGISTER(RenderFileLoaders);
  TW_REGISTER(TextMeshEnums);
  TW_REGISTER(TextMesh);
  TW_REGISTER(TrailEnums);
  TW_REGISTER(TrailRenderer);
}

}  // namespace tw
