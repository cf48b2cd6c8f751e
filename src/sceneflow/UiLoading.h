// The loading screen: starts an asynchronous scene load with activation on and shows its progress
// on an optional slider, filled image and percentage text until the new scene is switched in.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "shared/UiLoadingState.h"

namespace tw {
class Slider;
class Image;
class Text;
struct SceneLoadOperation;
}  // namespace tw

class UiLoading : public tw::Component {
 public:
  // ---- authored, each optional
  tw::Ref<tw::Slider> Sdr_LoadingBar;  // value 0..1
  tw::Ref<tw::Image> Img_LoadingBar;   // fill amount 0..1
  tw::Ref<tw::Text> Txt_LoadingBar;    // whole percentage followed by "%"

  // The last percentage a loading screen showed in this process (-1: none yet).
  static inline int& lastPercentage = shared::UiLoading.lastPercentage;

  // What the bar shows for the platform's raw progress: progress / 0.9 clamped to 0..1 (the raw
  // progress stops at 0.9 until the scene is switched in), and its whole percentage.
  static float Displayed(float rawProgress);
  static int Percentage(float rawProgress);

  // Loads build index `id` (this screen's object must already be shown).
  void UiLoad(int id);
  // Shows this screen's object, then loads the scene named `id`.
  void UiLoad(const std::string& id);
  // By index or name, asynchronously or at once; activation is on either way, whatever
  // `autoSceneLoad` says.
  void UiLoadScene(int id, bool useAsyncLoad, bool autoSceneLoad);
  void UiLoadScene(const std::string& id, bool useAsyncLoad, bool autoSceneLoad);
  // Authored events: an int is a build index, a string a scene name (as UiLoad).
  void UiLoadAny(const tw::Value& id);

  // Writes `rawProgress` to the set elements.
  void Show(float rawProgress);
  // The load this screen is following, while one runs.
  const std::shared_ptr<tw::SceneLoadOperation>& operation() const { return operation_; }

 private:
  void StartLoading(const std::string& scene);
  tw::Routine LoadingRoutine(std::shared_ptr<tw::SceneLoadOperation> op);
  std::shared_ptr<tw::SceneLoadOperation> operation_;
};
