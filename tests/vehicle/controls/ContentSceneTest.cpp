// The controls, camera and sound components authored in a content scene by their field names
// (records, object, component and resource references), loaded and run headless.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"
#include "vehicle/TailLight.h"
#include "vehicle/TiltTuto.h"

using controls_test::ControlsTest;
using T = tw::InputEvent::Type;

namespace {

// Stands on the scene's GameController object and counts the start messages, so the test can tell
// one start from none or several.
class TrafficStartProbe : public tw::Component {
 public:
  int starts = 0;
  void OnGameStart() { ++starts; }
};

}  // namespace

// Registration lets the scene name the type in its JSON and lets OnGameStart, which overrides
// nothing, be reached by its name.
TW_LOCAL_COMPONENT(TrafficStartProbe) { t.Method("OnGameStart", &TrafficStartProbe::OnGameStart); }

namespace {

// Creates the parent folders first, because an ofstream does not. The temporary stream closes at
// the end of its statement, so the file is complete on return.
void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A short mono 16-bit WAV.
void WriteWav(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  // 800 frames at 8000 a second are a tenth of a second, or 1600 bytes of samples.
  const uint32_t rate = 8000, frames = 800;
  std::vector<uint8_t> b;
  // Writes the lowest byte first whatever the host's byte order, as WAV requires.
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&b](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus 1600 bytes of samples.
  u32(36 + frames * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  // Format 1 is uncompressed PCM, followed by one channel. The byte rate further down is the
  // sample rate times the 2 bytes of a frame, 16000, and must change along with either.
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(frames * 2);
  // The cast keeps the two's complement bits of -3000, which is how signed 16-bit samples are
  // stored.
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i % 2 ? 3000 : -3000));
  // Binary mode keeps sample bytes that happen to equal a newline from being translated on
  // Windows.
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One opaque grey pixel whose shade tells the textures apart later. A failing ASSERT leaves only
// this helper, not the SetUp that calls it.
void WritePngFile(const std::filesystem::path& p, unsigned char shade) {
  std::filesystem::create_directories(p.parent_path());
  const std::vector<unsigned char> rgba = {shade, shade, shade, 255};
  std::string error;
  ASSERT_TRUE(tw::WritePng(p.string(), 1, 1, rgba.data(), &error)) << error;
}

// References are given as object names or parent/child paths, and may point to objects further
// down, as Car does with TailLights. A "res:" value is a path under Resources without its
// extension. Camera mode 3 omits its rotation and field of view, so the record's defaults are
// covered too.
const char* kScene = R"({
  "objects": [
    { "name": "GameController", "components": [ { "type": "TrafficStartProbe" } ] },
    { "name": "Car", "transform": { "position": [2, 0.5, 40] },
      "components": [ { "type": "TailLight", "fields": { "Target": "TailLights" } } ] },
    { "name": "TailLights", "components": [ { "type": "MeshRenderer" } ] },
    { "name": "Main Camera", "tag": "MainCamera",
      "components": [
        { "type": "Camera" },
        { "type": "carCamera", "fields": {
            "targetTrans": "Car", "thisTransform": "Main Camera",
            "offset1": [0, 0.6, -0.1], "offsetLimit1": [0, 0, -0.8],
            "accCameraOff": 0.7, "brakeCameraOff": 0.3,
            "CameraModes": [
              { "Name": "Camera Mode 1", "Offset": [0, 2, -2], "OffsetLimit": [0, 0, -8.6],
                "TargetRotation": [8, 0, 0], "FieldOfView": 40 },
              { "Name": "Camera Mode 2", "Offset": [0, 4.4, -11], "OffsetLimit": [0, 0, -9],
                "TargetRotation": [19, 0, 0], "FieldOfView": 31 },
              { "Name": "Camera Mode 3", "Offset": [0, 0.6, -0.1], "OffsetLimit": [0, 0, -0.8] }
            ] } }
      ] },
    { "name": "AccelerationIndicator", "components": [ { "type": "AccelerationIndicator" } ] },
    { "name": "Pedals", "components": [ { "type": "Buttons_Br_Acc", "fields": {
        "brakeButtonTex": ["res:Textures/BrakeUp", "res:Textures/BrakeDown"],
        "nitrousButton": ["res:Textures/AccUp", "res:Textures/AccDown"],
        "brakeRenderer": "BrakeButton", "nitrousButtonRenderer": "NitrousButton" } } ] },
    { "name": "BrakeButton", "components": [ { "type": "MeshRenderer" } ] },
    { "name": "NitrousButton", "components": [ { "type": "MeshRenderer" } ] },
    { "name": "TiltTuto", "transform": { "scale": [0, 0, 0] },
      "components": [ { "type": "TiltTuto", "fields": { "description": "TiltTuto/Description" } } ],
      "children": [ { "name": "Description", "transform": { "scale": [2, 2, 2] } } ] },
    { "name": "BgSounds" },
    { "name": "SoundController",
      "components": [ { "type": "SoundController", "fields": {
        "CarCrashSound": "res:Sounds/Crash", "sedanEngineSound": "res:Sounds/Sedan",
        "boostAudioControl": "SoundController/Engine",
        "brakesAudioControl": "SoundController/Skid",
        "overtakesWooshAudioControl": "SoundController/Woosh",
        "genericAudioSource": "SoundController/Generic",
        "audioSources": ["SoundController/A", "SoundController/B"],
        "BgSoundsObj": "BgSounds" } } ],
      "children": [
        { "name": "Engine", "components": [ { "type": "AudioSource", "fields": { "loop": true } } ] },
        { "name": "Skid", "components": [ { "type": "AudioSource", "fields": {
            "clip": "res:Sounds/Crash", "loop": true, "mute": true } } ] },
        { "name": "Woosh", "components": [ { "type": "AudioSource" } ] },
        { "name": "Generic", "components": [ { "type": "AudioSource" } ] },
        { "name": "A", "components": [ { "type": "AudioSource" } ] },
        { "name": "B", "components": [ { "type": "AudioSource" } ] }
      ] }
  ]
})";

}  // namespace

class ContentSceneTest : public ControlsTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the world used below belongs to it.
    ControlsTest::SetUp();
    const auto root = dir.path();
    WriteText(root / "scenes.json", R"({ "scenes": ["Splash", "S1_MainMenu", "S2_Highway"] })");
    WriteText(root / "Scenes/Splash.json", R"({ "objects": [] })");
    WriteText(root / "Scenes/S1_MainMenu.json", R"({ "objects": [] })");
    // The scene file's name must match its entry in scenes.json, and the files named by "res:"
    // values in it are written below, before anything is validated or loaded.
    WriteText(root / "Scenes/S2_Highway.json", kScene);
    WriteWav(root / "Resources/Sounds/Crash.wav");
    WriteWav(root / "Resources/Sounds/Sedan.wav");
    // Each face gets its own shade, and the test recognises the pressed brake by its 20.
    WritePngFile(root / "Resources/Textures/BrakeUp.png", 10);
    WritePngFile(root / "Resources/Textures/BrakeDown.png", 20);
    WritePngFile(root / "Resources/Textures/AccUp.png", 30);
    WritePngFile(root / "Resources/Textures/AccDown.png", 40);
    tw::Resources::SetRoots({dir.str()});
    std::string error;
    ASSERT_TRUE(tw::Content::Install(world, &error)) << error;
    // Validation runs before the load, so a mistake in the JSON is reported with its reason and
    // not as a missing component later.
    std::string why;
    ASSERT_TRUE(tw::Content::Validate({dir.str()}, &why)) << why;
    ASSERT_TRUE(world.LoadSceneNow("S2_Highway"));
  }
  void TearDown() override {
    ControlsTest::TearDown();
    // The resource cache and roots are static and would otherwise carry over into the next test.
    tw::Resources::Clear();
    tw::Resources::SetRoots({});
  }
  // Gives null both when the object is not found and when it lacks the component.
  template <typename C>
  C* On(const std::string& object) {
    tw::GameObject* o = world.Find(object);
    return o ? o->GetComponent<C>() : nullptr;
  }

  tw::test::TempDir dir;
};

// The parts share one running scene and build on each other: the seconds counted for the tilt hint
// at the end include the steps taken before.
TEST_F(ContentSceneTest, AuthoredFieldsReachTheComponentsAndTheyRun) {
  carCamera* cam = On<carCamera>("Main Camera");
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(cam->CameraModes.size(), 3u);
  EXPECT_EQ(cam->CameraModes[1].Offset, tw::Vec3(0, 4.4f, -11));
  EXPECT_EQ(cam->CameraModes[2].FieldOfView, 60);  // not given
  EXPECT_EQ(cam->accCameraOff, 0.7f);
  EXPECT_EQ(cam->offset, tw::Vec3(0, 0.6f, -0.1f));  // offset1 copied at creation

  Step();
  const tw::Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, 2, 1e-5f);  // mode 3 follows the car fully
  EXPECT_NEAR(p.y, 0.6f, 1e-5f);
  // The car stands at z = 40 and mode 3 sits 0.1 behind it.
  EXPECT_NEAR(p.z, 39.9f, 1e-4f);

  // The level's sound player with its engine loop and one-shots.
  ASSERT_NE(SoundController::Static, nullptr);
  // The Engine source has no clip in the scene, so this one was put there by the controller from
  // sedanEngineSound.
  EXPECT_EQ(SoundController::Static->boostAudioControl->clip->name(), "Sedan");
  SoundController::Static->PlayCarCrashSound();
  EXPECT_EQ(On<tw::AudioSource>("SoundController/Generic")->oneShotCount(), 1);

  // The tilt hint counted its first run.
  EXPECT_EQ(prefs.GetInt(TiltTuto::kPlayTimesKey, -1), 1);

  // Brake lights and the touch zone faces from the loaded textures.
  Key(tw::Key::Space, true);
  input->SetHandheld(true);
  CarController::actualSpeed = 10;
  // Key, finger and speed are all set before the step that is to react to them.
  Finger(T::TouchBegin, 1, {100, 700});
  Step();
  // The fallback of -1 shows that the property was really set to 0 and is not just absent.
  EXPECT_EQ(On<tw::MeshRenderer>("TailLights")->material(0)->GetFloat("_Metallic", -1), 0);
  const auto& face = On<tw::MeshRenderer>("BrakeButton")->material(0)->mainTexture;
  ASSERT_NE(face, nullptr);
  // 20 is the shade of BrakeDown, the second entry of brakeButtonTex.
  EXPECT_EQ(face->rgba[0], 20);  // the pressed face
  EXPECT_TRUE(Buttons_Br_Acc::isBrakesOn);

  // 160 steps of 0.02 are 3.2 seconds.
  Step(160);  // past 3 s: the hint goes and the traffic is told to start
  EXPECT_EQ(world.Find("TiltTuto"), nullptr);
  // Exactly one: the start must not be sent again in the steps after the hint has gone.
  EXPECT_EQ(On<TrafficStartProbe>("GameController")->starts, 1);
}
