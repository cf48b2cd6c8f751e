// The level placement table and its checks at load.
#include "run/SO_LevelLayout.h"

#include <fmt/format.h>

#include <set>

#include "platform/content/Resources.h"

namespace {
// Validates the authored lane bounds at load and finds the row for a scene. The record check
// covers one row, the asset check compares rows with each other, and Find relies on the scene
// names being distinct.
constexpr double kMaxCoordinate = 1e6;  // scene units: far beyond any level
}

TW_RECORD(ClassLevelPlacement) {
  t.Field("Scene", &ClassLevelPlacement::Scene);
  t.Field("xLimitLeft", &ClassLevelPlacement::xLimitLeft).Range(-kMaxCoordinate, kMaxCoordinate);
  t.Field("xLimitRight", &ClassLevelPlacement::xLimitRight).Range(-kMaxCoordinate, kMaxCoordinate);
  t.Field("xStart", &ClassLevelPlacement::xStart).Range(-kMaxCoordinate, kMaxCoordinate);
  t.Check([](const ClassLevelPlacement& p) -> std::string {
    if (p.Scene.empty()) return "a level placement needs its Scene";
    // The negated comparison rejects equal bounds and also NaN, which a plain >= test would let
    // through.
    if (!(p.xLimitLeft < p.xLimitRight))
      return fmt::format("xLimitLeft {} must be left of xLimitRight {}", p.xLimitLeft,
                         p.xLimitRight);
    if (p.xStart < p.xLimitLeft || p.xStart > p.xLimitRight)
      return fmt::format("xStart {} is outside the lane bounds {} to {}", p.xStart, p.xLimitLeft,
                         p.xLimitRight);
    return "";
  });
}

TW_COMPONENT(SO_LevelLayout) {
  t.Field("Levels", &SO_LevelLayout::Levels);
  // Find returns the first match, so a second row for the same scene would never be used.
  t.Check([](const SO_LevelLayout& layout) -> std::string {
    std::set<std::string> seen;
    for (const ClassLevelPlacement& p : layout.Levels)
      if (!seen.insert(p.Scene).second) return fmt::format("scene \"{}\" is placed twice", p.Scene);
    return "";
  });
}

const ClassLevelPlacement* SO_LevelLayout::Find(std::string_view scene) const {
  constexpr std::string_view kVariant = " 1";
  for (const ClassLevelPlacement& l : Levels) {
    const std::string_view name = l.Scene;
    // "S2_City 1" matches the row "S2_City": 9 characters are 7 plus 2, and both pieces agree.
    // "S2_City 2" does not match.
    if (scene == name || (scene.size() == name.size() + kVariant.size() &&
                          scene.substr(0, name.size()) == name &&
                          scene.substr(name.size()) == kVariant))
      return &l;
  }
  return nullptr;
}

SO_LevelLayout* SO_LevelLayout::Instance() {
  // A failed load leaves the reference null, so the next call tries again.
  if (!instance) instance = tw::Resources::Load<SO_LevelLayout>("SO_LevelLayout");
  return instance.get();
}

void SO_LevelLayout::ResetInstance() { instance.reset(); }
void SO_LevelLayout::SetInstance(SO_LevelLayout* layout) { instance = layout; }
