// The per-level height correction of a traffic vehicle, applied on the first frame that has
// offsets to look at.
#include "run/TrafficHeightCorrector.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "run/GamePlayController.h"

TW_REGISTRATION(CarCustomOffset) {
  tw::RegisterRecordType<TrafficHeightCorrector::CarCustomOffset>(
      "CarCustomOffset",
      [](tw::TypeBuilder<TrafficHeightCorrector::CarCustomOffset>& t) {
        t.Field("World", &TrafficHeightCorrector::CarCustomOffset::World);
        t.Field("carOffsetY", &TrafficHeightCorrector::CarCustomOffset::carOffsetY);
      });
}

TW_COMPONENT(TrafficHeightCorrector) {
  t.Field("gamePlayController", &TrafficHeightCorrector::gamePlayController);
  t.Field("CustomY", &TrafficHeightCorrector::CustomY);
  t.Field("executed", &TrafficHeightCorrector::executed);
}

void TrafficHeightCorrector::OnCreated() {
  tw::GameObject* master = world().Find("GameController");
  gamePlayController = master ? master->GetComponent<GamePlayController>() : nullptr;
}

void TrafficHeightCorrector::OnFrame() {
  if (executed || CustomY.empty()) return;
  const std::string& scene = world().activeSceneName();
  const CarCustomOffset* match = nullptr;
  for (const CarCustomOffset& entry : CustomY)
    if (!entry.World.empty() && entry.World == scene) match = &entry;  // a later match wins
  executed = true;
  if (!match) return;
  GamePlayController* controller = gamePlayController.get();
  if (!controller) {
    // The traffic height belongs to the run controller; without one there is nothing to add to.
    tw::Log::Error(
        "{}: TrafficHeightCorrector found no GamePlayController on \"GameController\"; "
        "the vehicle keeps its height",
        name());
    return;
  }
  tw::Vec3 p = transform().position();
  p.y = controller->trafficCarY + match->carOffsetY;
  transform().SetPosition(p);
}
