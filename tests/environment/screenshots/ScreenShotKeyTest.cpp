// The screenshot key: G saves the last frame as "ScreenShot-<w>X<h>-<n>.png" in the data folder,
// n counting up under "number"; the window becomes 640 × 1136, so the shots after the first carry
// that size; without a screen or a data folder it says so and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "environment/takeScreenShot.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives the screenshot component with injected key events and checks the files, the stored
// counter and the log lines it leaves. Each test has its own temporary data folder and preference
// store, made current before the body runs and withdrawn after it. A test normally installs a
// screen, then calls the start helper, which adds the input and the component and draws a frame,
// and then presses the key. The last test leaves the screen out at first to reach the error path.
class ScreenShotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    tw::PrefStore::SetCurrent(&prefs);
    std::string error;
    ASSERT_TRUE(folder.Open(dir.path() / "data", error)) << error;
    tw::DataFolder::SetCurrent(&folder);
    // Only the Error level goes to errors; warnings, if there are any, land in infos with the
    // rest.
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      (level == tw::LogLevel::Error ? errors : infos).emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink holds this fixture's address, so it is removed before the fixture goes. The world
    // shuts down next, while the folder and the preferences are still current for its components.
    tw::Log::SetSink({});
    world.Shutdown();
    tw::DataFolder::SetCurrent(nullptr);
    tw::PrefStore::SetCurrent(nullptr);
  }
  bool Screen(int w, int h, tw::RenderBackend backend = tw::RenderBackend::Offscreen) {
    tw::RenderOptions o;
    o.backend = backend;
    o.width = w;
    o.height = h;
    o.qualityLevel = 0;
    std::string error;
    renderer = tw::InstallRenderer(world, o, &error);
    EXPECT_NE(renderer, nullptr) << error;
    tw::GameObject* cam = world.CreateObject("Main Camera");
    cam->AddComponent<tw::Camera>()->clearFlags = tw::CameraClear::SolidColor;
    return renderer != nullptr;
  }
  void Start() {
    input = tw::InstallInput(world, {});
    shot = world.CreateObject("ScreenShot")->AddComponent<takeScreenShot>();
    world.Frame(1.0 / 60.0);  // one frame drawn before any shot
  }
  // Press and release each get a frame of their own, so that the next call is seen as a new press
  // and not as a key still held.
  void PressG() {
    input->Inject(tw::InputEvent::KeyEvent(tw::Key::G, true));
    world.Frame(1.0 / 60.0);
    input->Inject(tw::InputEvent::KeyEvent(tw::Key::G, false));
    world.Frame(1.0 / 60.0);
  }
  // The picture's size, or (0, 0) when the file is missing or no PNG.
  static std::pair<int, int> SizeOf(const fs::path& p) {
    int w = 0, h = 0, n = 0;
    // stbi_info reads only the picture's header, which is enough for its size; it returns 0 for a
    // file it cannot open or recognise.
    if (!stbi_info(p.string().c_str(), &w, &h, &n)) return {0, 0};
    return {w, h};
  }

  tw::test::TempDir dir;
  tw::World world;
  tw::PrefStore prefs;
  tw::DataFolder folder;
  tw::Renderer* renderer = nullptr;
  tw::Input* input = nullptr;
  takeScreenShot* shot = nullptr;
  std::vector<std::string> errors, infos;
};

TEST_F(ScreenShotKey, ThreeShotsOnA640By1136ScreenAreNumbered0To2AndLeave3) {
  ASSERT_TRUE(Screen(640, 1136));
  Start();
  for (int i = 0; i < 3; ++i) PressG();
  for (int n = 0; n < 3; ++n) {
    const fs::path p = folder.Root() / takeScreenShot::FileName("640X1136", n);
    EXPECT_EQ(SizeOf(p), std::make_pair(640, 1136)) << p;
  }
  EXPECT_EQ(prefs.GetInt("number", -1), 3);
  EXPECT_FALSE(fs::exists(folder.Root() / takeScreenShot::FileName("640X1136", 3)));
  // Each shot's whole path is in the log, for the player to find it.
  const std::string last = "screenshot saved: " + (folder.Root() / "ScreenShot-640X1136-2.png").string();
  EXPECT_NE(std::find(infos.begin(), infos.end(), last), infos.end()) << last;
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ScreenShotKey, TheFirstShotCarriesTheSizeItWasDrawnAtAndTheWindowTurnsTo640By1136) {
  ASSERT_TRUE(Screen(320, 180));
  Start();
  // Counting goes on from the stored number: the shots are numbered 7 and 8, and 9 is left for the
  // next one.
  prefs.SetInt("number", 7);
  PressG();
  EXPECT_EQ(SizeOf(folder.Root() / "ScreenShot-320X180-7.png"), std::make_pair(320, 180));
  EXPECT_EQ(renderer->screenSize(), tw::Vec2(640, 1136));
  PressG();
  EXPECT_EQ(SizeOf(folder.Root() / "ScreenShot-640X1136-8.png"), std::make_pair(640, 1136));
  EXPECT_EQ(prefs.GetInt("number", -1), 9);
}

TEST_F(ScreenShotKey, WithoutAScreenOrADataFolderNothingIsWrittenAndItSaysSo) {
  Start();  // no renderer at all
  PressG();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no screen"), std::string::npos) << errors[0];
  // A failed shot must not use up a number, so the key is not even created.
  EXPECT_FALSE(prefs.HasKey("number"));

  errors.clear();
  // This folder was never opened, so the shot has a screen but nowhere to be saved. The fixture's
  // own folder stays on disk and is checked to be empty.
  tw::DataFolder none;
  tw::DataFolder::SetCurrent(&none);
  ASSERT_TRUE(Screen(64, 64, tw::RenderBackend::Null));
  EXPECT_EQ(shot->TakeShot(), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ScreenShot-64X64-0.png: not taken"), std::string::npos) << errors[0];
  EXPECT_TRUE(fs::is_empty(folder.Root()));
  // The local folder ends with this test body, before TearDown runs, so the current pointer must
  // not be left on it.
  tw::DataFolder::SetCurrent(&folder);
}

}  // namespace
