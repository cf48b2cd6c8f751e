// The vegetation correction of the authoring tools; nothing in the running game calls it.
#include "environment/VegetationCorrector.h"

#include <cmath>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

// One pass rescales the matching direct children and raises them in world space; the fields hold
// both its inputs and its running record.
TW_COMPONENT(VegetationCorrector) {
  t.Field("ScaleMultiplier", &VegetationCorrector::ScaleMultiplier);
  t.Field("RotationCorrector", &VegetationCorrector::RotationCorrector);
  t.Field("ObjectCount", &VegetationCorrector::ObjectCount);
  t.Field("SmallCorrector", &VegetationCorrector::SmallCorrector);
  t.Field("AllowMerge", &VegetationCorrector::AllowMerge);
}

// Runs compound: each multiplies the current local scale and lifts again, so a second run changes
// the result.
bool VegetationCorrector::ExecuteCorrection() {
  bool reported = false;
  for (tw::Transform* child : transform().children()) {
    ObjectCount += 1;
    const std::string_view n = child->gameObject()->name();
    const bool small = n.find('V') != std::string_view::npos;
    // A capital V makes a child small even if the name also contains "Tree"; a name with neither
    // is counted but left unchanged.
    if (!small && n.find("Tree") == std::string_view::npos) continue;
    float m = ScaleMultiplier;
    if (small) m /= SmallCorrector;
    // Zero divided by zero gives NaN, which is caught here too.
    if (!std::isfinite(m)) {
      // A zero SmallCorrector would blow the object up to an infinite size.
      if (!reported)
        tw::Log::Error(
            "{}: VegetationCorrector.SmallCorrector is {}; '{}' and the other 'V' "
            "objects are left as they are",
            name(), SmallCorrector, n);
      reported = true;
      continue;
    }
    const tw::Vec3 scale = child->localScale() * m;
    child->SetLocalScale(scale);
    tw::Vec3 p = child->position();
    // The lift uses the new scale: height scale 2 with factor 1.5 becomes 3, so y rises by 1.125.
    p.y += 0.375f * scale.y;
    child->SetPosition(p);
  }
  AllowMerge = true;
  return true;
}

bool VegetationCorrector::DoMerge() { return true; }
