// Scene lighting and atmosphere: the directional light, and the per-scene settings for ambient
// light, fog and the sky gradient. The first enabled one of each kind applies.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tw {

// A directional light shining along its object's forward (+z) axis.
class Light final : public Component {
 public:
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = true;  // casts the shadow map at quality levels that have one
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Per-scene settings. Without one: ambient (0.4, 0.4, 0.45), no fog, the default sky.
class RenderSettings final : public Component {
 public:
  Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::Linear;
  float fogStartDistance = 0.0f;  // scene units from the camera, linear fog
  float fogEndDistance = 300.0f;
  float fogDensity = 0.01f;  // exponential fogs
  // The sky: vertical gradient from the horizon colour up to the top colour (and down to the
  // ground colour below the horizon).
  Color skyTopColor{0.25f, 0.45f, 0.80f, 1.0f};
  Color skyHorizonColor{0.70f, 0.80f, 0.92f, 1.0f};
  Color skyGroundColor{0.35f, 0.35f, 0.38f, 1.0f};
};

}  // namespace tw
