/*
 * Load is registered by name and hands the scene name straight to the world.
 */
#include "garage/LevelPicker.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

void LevelPicker::Load(const std::string& scene) { world().LoadScene(scene); }

TW_COMPONENT(LevelPicker) { t.Method("Load", &LevelPicker::Load); }
