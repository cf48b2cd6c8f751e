// The screenshot key. The frame saved is the last one drawn, so its name carries the size that
// frame was drawn at: the new window size shows from the next frame on.
#include "environment/takeScreenShot.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "state/Prefs.h"

TW_COMPONENT(takeScreenShot) {}

std::string takeScreenShot::FileName(const std::string& res, int n) {
  return "ScreenShot-" + res + "-" + std::to_string(n) + ".png";
}

void takeScreenShot::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (in && in->GetKeyDown(tw::Key::G)) TakeShot();
}

std::string takeScreenShot::TakeShot() {
  tw::Renderer* renderer = world().service<tw::Renderer>();
  if (!renderer) {
    tw::Log::Error("{}: no screen to take a screenshot of", name());
    return "";
  }
  const tw::Vec2 drawn = renderer->screenSize();
  renderer->SetResolution(kShotWidth, kShotHeight, false);
  resolution = std::to_string(static_cast<int>(drawn.x)) + "X" + std::to_string(static_cast<int>(drawn.y));
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const int n = prefs.GetInt(Prefs::number, 0);
  const std::string file = FileName(resolution, n);
  // Only ever inside the data folder: the name is made here, but the folder is the player's.
  std::string problem;
  const std::filesystem::path path = tw::DataFolder::Current().PathOf(file, &problem);
  if (path.empty()) {
    tw::Log::Error("screenshot {}: not taken: {}", file, problem);
    return "";
  }
  const bool saved = renderer->Screenshot(path.string());
  // Counted even when the file could not be written, as a shot taken: the next one never reuses
  // a name that may exist.
  prefs.SetInt(Prefs::number, n + 1);
  return saved ? path.string() : "";
}
