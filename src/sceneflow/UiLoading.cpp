// The loading routine: an asynchronous load with activation on, followed once per frame until it
// is done; plus the headless summary's last loading percentage.
#include "sceneflow/UiLoading.h"

#include <algorithm>

#include "platform/app/GameHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

TW_COMPONENT(UiLoading) {
  t.Field("Sdr_LoadingBar", &UiLoading::Sdr_LoadingBar);
  t.Field("Img_LoadingBar", &UiLoading::Img_LoadingBar);
  t.Field("Txt_LoadingBar", &UiLoading::Txt_LoadingBar);
  t.Method("UiLoad", &UiLoading::UiLoadAny);
}

float UiLoading::Displayed(float rawProgress) {
  // Float arithmetic throughout: 0.45 must read exactly half (0.45f / 0.9f is 0.5).
  return std::clamp(rawProgress / 0.9f, 0.0f, 1.0f);
}

int UiLoading::Percentage(float rawProgress) {
  return static_cast<int>(Displayed(rawProgress) * 100.0f);  // the fraction is dropped
}

void UiLoading::Show(float rawProgress) {
  const float p = Displayed(rawProgress);
  if (tw::Slider* s = Sdr_LoadingBar.get()) s->SetValue(p);
  if (tw::Image* i = Img_LoadingBar.get()) i->fillAmount = p;
  const int percent = Percentage(rawProgress);
  if (tw::Text* t = Txt_LoadingBar.get()) t->text = tw::FormatInt(percent) + "%";
  lastPercentage = percent;
}

void UiLoading::UiLoad(int id) {
  const auto& scenes = world().buildScenes();
  if (id < 0 || id >= static_cast<int>(scenes.size())) {
    tw::Log::Error("{}: UiLoading cannot load build index {}: the build has {} scenes", name(), id,
                   scenes.size());
    return;
  }
  StartLoading(scenes[static_cast<size_t>(id)]);
}

void UiLoading::UiLoad(const std::string& id) {
  gameObject()->SetActive(true);
  StartLoading(id);
}

void UiLoading::UiLoadScene(int id, bool useAsyncLoad, bool /*autoSceneLoad*/) {
  if (useAsyncLoad) {
    UiLoad(id);
  } else if (!world().LoadScene(id)) {
    tw::Log::Error("{}: UiLoading cannot load build index {}", name(), id);
  }
}

void UiLoading::UiLoadScene(const std::string& id, bool useAsyncLoad, bool /*autoSceneLoad*/) {
  if (useAsyncLoad)
    StartLoading(id);
  else
    world().LoadScene(id);
}

void UiLoading::UiLoadAny(const tw::Value& id) {
  if (const int* index = std::get_if<int>(&id))
    UiLoad(*index);
  else if (const std::string* scene = std::get_if<std::string>(&id))
    UiLoad(*scene);
  else
    tw::Log::Error("{}: UiLoading.UiLoad needs a build index or a scene name", name());
}

void UiLoading::StartLoading(const std::string& scene) {
  // The routine belongs to this component: it stops if the screen is hidden before the switch.
  operation_ = world().LoadSceneAsync(scene);
  operation_->allowSceneActivation = true;
  StartRoutine(LoadingRoutine(operation_));
}

tw::Routine UiLoading::LoadingRoutine(std::shared_ptr<tw::SceneLoadOperation> op) {
  // Shown at once, then once per frame; the frame of the switch is the last one it sees.
  while (!op->isDone) {
    Show(op->progress);
    co_await tw::NextFrame{};
  }
}

TW_REGISTRATION(UiLoadingSimHooks) {
  tw::GameHooks::AddSummary([](tw::World&, tw::SummaryFields& f) {
    if (UiLoading::lastPercentage >= 0)
      f.emplace_back("loadingPercentage", std::to_string(UiLoading::lastPercentage));
  });
}
