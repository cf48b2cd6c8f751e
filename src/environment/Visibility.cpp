// Road tile recycling: show a tile's scenery while the target is within two tile lengths past
// its start, hide it beyond, and move the tile to the front of the row once the target is more
// than T − M tile lengths past it.
#include "environment/Visibility.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(Visibility) {
  t.Field("Recalculate", &Visibility::Recalculate);
  t.Field("target", &Visibility::target);
  t.Field("Excep", &Visibility::Excep);
  t.Field("TerrainMoved", &Visibility::TerrainMoved);
  t.Field("LevelF", &Visibility::LevelF);
  t.Field("TerrainSize", &Visibility::TerrainSize);
  t.Field("TerrainTiles", &Visibility::TerrainTiles);
  t.Field("CameraMultiplier", &Visibility::CameraMultiplier);
  t.Field("quantity", &Visibility::quantity);
  t.Method("LoadLevelComponent2", &Visibility::LoadLevelComponent2);
}

void Visibility::OnCreated() { InvokeRepeating("LoadLevelComponent2", 0, 0.05f); }

void Visibility::Report(const char* what, int index) {
  if (reported_) return;
  reported_ = true;
  if (index < 0)
    tw::Log::Error("{}: Visibility.{}; the road tiles are not recycled", name(), what);
  else
    tw::Log::Error("{}: Visibility.LevelF[{}] {}; that tile is skipped", name(), index, what);
}

void Visibility::LoadLevelComponent2() {
  tw::GameObject* followed = target.get();
  if (!followed) return Report("target is not set", -1);
  const float t = followed->transform().position().z;
  const float S = TerrainSize, T = TerrainTiles, M = CameraMultiplier;
  for (size_t i = 0; i < LevelF.size(); ++i) {
    tw::GameObject* tile = LevelF[i].get();
    if (!tile) {
      Report("is not set", static_cast<int>(i));
      continue;
    }
    tw::Transform& tt = tile->transform();
    if (tt.childCount() == 0) {
      Report("has no child holding its scenery", static_cast<int>(i));
      continue;
    }
    tw::GameObject* scenery = tt.GetChild(0)->gameObject();
    const tw::Vec3 p = tt.position();
    if (t < p.z + 2.0f * S * M) {
      scenery->SetActive(true);
      continue;
    }
    if (t > p.z + S * (T - M)) {
      Recalculate = {p.x, p.y, p.z + S * T};
      TerrainMoved = true;
      scenery->SetActive(false);
      tt.SetPosition(Recalculate);
    }
    scenery->SetActive(false);
  }
}
