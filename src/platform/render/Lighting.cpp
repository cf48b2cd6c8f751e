// Registration of the light and the per-scene render settings.
#include "platform/render/Lighting.h"

#include "platform/core/TypeRegistry.h"

namespace tw {


// The numbers repeat the implicit values of FogMode. Reordering or inserting an enumerator there
// needs the same change here, or a name would stand for the wrong mode.
TW_REGISTRATION(LightingEnums) {
  RegisterEnumType<FogMode>("FogMode",
                            {{"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2}});
}

// Each string is tied to its member by hand, so renaming a member does not change the name it is
// registered under.
TW_COMPONENT(Light) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
}

TW_COMPONENT(RenderSettings) {
  t.Field("ambientLight", &RenderSettings::ambientLight);
  t.Field("fog", &RenderSettings::fog);
  t.Field("fogColor", &RenderSettings::fogColor);
  t.Field("fogMode", &RenderSettings::fogMode);
  t.Field("fogStartDistance", &RenderSettings::fogStartDistance);
  t.Field("fogEndDistance", &RenderSettings::fogEndDistance);
  t.Field("fogDensity", &RenderSettings::fogDensity);
  t.Field("skyTopColor", &RenderSettings::skyTopColor);
  t.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
  t.Field("skyGroundColor", &RenderSettings::skyGroundColor);
}

}  // namespace tw
