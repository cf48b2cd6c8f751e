// Every sound of the shipped content follows the saved volumes: each audio source of every scene
// of the build list, and of every template the scenes place or copy, sits on an object with an
// audio handler; and in every scene, switching effects and music off and on reaches every source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "garage/AudioHandler.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "shared/ClassWideState.h"

namespace content_test {
namespace {

// Where each source without a handler is, as "object path (what it belongs to)".
std::vector<std::string> SourcesWithoutHandler(const std::vector<tw::AudioSource*>& sources) {
  std::vector<std::string> out;
  for (tw::AudioSource* s : sources) {
    if (s->gameObject()->GetComponent<AudioHandler>()) continue;
    std::string path = s->gameObject()->name();
    for (const tw::Transform* t = s->transform().parent(); t; t = t->parent())
      path = t->gameObject()->name() + "/" + path;
    out.push_back(path);
  }
  return out;
}

std::vector<tw::AudioSource*> SourcesInTree(tw::GameObject& root) {
  return root.GetComponentsInChildren<tw::AudioSource>(true);
}

// Every template resource of the shipped content, by resource path.
std::vector<std::string> AllTemplates() {
  std::set<std::string> out;
  for (const std::string& root : ShippedRoots()) {
    const std::filesystem::path base = std::filesystem::path(root) / "Resources";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      std::ifstream in(it->path());
      nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_object() && j.contains("template"))
        out.insert(it->path().lexically_relative(base).replace_extension().generic_string());
    }
  }
  return {out.begin(), out.end()};
}

TEST(AudioHandlers, EverySourceOfEveryTemplateHasOne) {
  tw::Resources::SetRoots(ShippedRoots());
  const std::vector<std::string> templates = AllTemplates();
  ASSERT_GT(templates.size(), 20u);
  int sources = 0;
  for (const std::string& path : templates) {
    SCOPED_TRACE(path);
    tw::GameObject* t = tw::Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr);
    const auto found = SourcesInTree(*t);
    sources += static_cast<int>(found.size());
    EXPECT_EQ(SourcesWithoutHandler(found), std::vector<std::string>{});
  }
  EXPECT_GE(sources, 1) << "the menu music at least";
  tw::Resources::Clear();
}

class SceneAudioTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { shared::ResetClassWideState(); }
  void TearDown() override {
    StopShippedScene(world);
    shared::ResetClassWideState();
  }
  tw::PrefStore prefs;
  tw::World world;
};

TEST_P(SceneAudioTest, EverySourceHasAHandlerAndFollowsBothVolumes) {
  const std::string error = StartShippedScene(
      world, prefs, GetParam(), [this] { tw::InstallAudio(world, tw::AudioBackend::Null); });
  ASSERT_EQ(error, "");
  for (int i = 0; i < 5; ++i) world.StepFrame();
  const std::vector<tw::AudioSource*> all = world.FindObjectsOfType<tw::AudioSource>(true);
  ASSERT_EQ(SourcesWithoutHandler(all), std::vector<std::string>{});

  SO_MainManager* settings = SO_MainManager::Instance();
  ASSERT_NE(settings, nullptr);
  auto typeOf = [](tw::AudioSource* s) {
    return s->gameObject()->GetComponent<AudioHandler>()->AudioType;
  };
  // Off: every effect silent and the music paused where it is.
  settings->UiChangeSfxSettings(0);
  settings->UiChangeMusicSettings(0);
  for (tw::AudioSource* s : all) {
    SCOPED_TRACE(s->gameObject()->name());
    EXPECT_EQ(s->volume, 0.0f);
    if (typeOf(s) == AudioTypes::Music) {
      EXPECT_FALSE(s->isPlaying());
    }
  }
  // On again: full volume, and the music plays on.
  settings->UiChangeSfxSettings(1);
  settings->UiChangeMusicSettings(1);
  for (tw::AudioSource* s : all) {
    SCOPED_TRACE(s->gameObject()->name());
    EXPECT_EQ(s->volume, 1.0f);
    if (typeOf(s) == AudioTypes::Music && s->isActiveAndEnabled()) {
      EXPECT_TRUE(s->isPlaying());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuildList, SceneAudioTest, ::testing::ValuesIn(BuildListScenes()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace content_test
