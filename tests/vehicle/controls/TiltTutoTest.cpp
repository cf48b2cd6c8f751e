// The tilt hint: preference counter, pop-up timing, its removal after 3 s, the "OnGameStart"
// message to "GameController" whenever it goes away (at once from the fourth run on), and words
// that name tilting only where the device can be tilted.
#include "ControlsTestSupport.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "vehicle/TiltTuto.h"

using controls_test::ControlsTest;

namespace {

// Stands in for the run controller: counts the traffic start messages.
class GameStartProbe : public tw::Component {
 public:
  int starts = 0;
  void OnGameStart() { ++starts; }
};

}  // namespace

TW_LOCAL_COMPONENT(GameStartProbe) { t.Method("OnGameStart", &GameStartProbe::OnGameStart); }

class TiltTutoTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    probe = world.CreateObject("GameController")->AddComponent<GameStartProbe>();
  }
  // The hint as content builds it: the hint object (scale 0 as authored) with a description
  // child; hooks run once both are in place.
  TiltTuto* Hint() {
    tw::GameObject* hint = Authoring("TiltTuto");
    hint->transform().SetLocalScale({0, 0, 0});
    description = world.CreateObject("Description", &hint->transform());
    description->transform().SetLocalScale({2, 1.5f, 1});
    auto* t = hint->AddComponent<TiltTuto>();
    t->description = description;
    hintObject = hint;
    hint->SetActive(true);
    return t;
  }
  tw::Vec3 DescriptionScale() const { return description->transform().localScale(); }

  GameStartProbe* probe = nullptr;
  tw::GameObject* description = nullptr;
  tw::Ref<tw::GameObject> hintObject;
};

TEST_F(TiltTutoTest, CounterDecidesWhetherTheHintShows) {
  struct Case {
    bool stored;
    int before;
    bool shows;
    int after;
  };
  const Case cases[] = {{false, 0, true, 1}, {true, 0, true, 1},  {true, 1, true, 2},
                        {true, 2, true, 3},  {true, 3, false, 3}, {true, 7, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tiltPlayTimes " << (c.stored ? c.before : -1));
    prefs.DeleteAll();
    if (c.stored) prefs.SetInt("tiltPlayTimes", c.before);
    probe->starts = 0;
    Hint();
    EXPECT_EQ(prefs.GetInt("tiltPlayTimes", -1), c.after);
    EXPECT_EQ(DescriptionScale(), tw::Vec3(0, 0, 0));  // hidden until it pops up
    Step();
    EXPECT_EQ(static_cast<bool>(hintObject), c.shows);
    EXPECT_EQ(probe->starts, c.shows ? 0 : 1);  // the fourth run starts the traffic at once
    if (hintObject) {
      EXPECT_EQ(hintObject->transform().localScale(), tw::Vec3(1, 1, 1));
      world.DestroyImmediate(hintObject.get());
    }
  }
}

TEST_F(TiltTutoTest, PopsUpAfterOneSecondAndGoesAwayAfterThree) {
  Hint();
  const tw::Vec3 original(2, 1.5f, 1);
  Step(50);  // 1 s: the pop-up waits
  EXPECT_EQ(DescriptionScale(), tw::Vec3(0, 0, 0));
  Step(13);  // a quarter second into the half-second ease-out
  const tw::Vec3 mid = DescriptionScale();
  EXPECT_GT(mid.x, 0.5f * original.x);  // ease-out: past half way at the middle
  EXPECT_LT(mid.x, original.x);
  Step(20);
  EXPECT_EQ(DescriptionScale(), original);
  EXPECT_EQ(probe->starts, 0);
  Step(66);  // 2.98 s
  ASSERT_TRUE(hintObject);
  EXPECT_EQ(probe->starts, 0);
  Step(3);
  EXPECT_FALSE(hintObject);
  EXPECT_EQ(probe->starts, 1);
  Step(10);
  EXPECT_EQ(probe->starts, 1);
}

TEST_F(TiltTutoTest, DisablingTheHintStartsTheTrafficToo) {
  Hint();
  Step();
  hintObject->SetActive(false);
  EXPECT_EQ(probe->starts, 1);
}

TEST_F(TiltTutoTest, NoGameControllerIsFine) {
  world.DestroyImmediate(probe->gameObject());
  prefs.SetInt("tiltPlayTimes", 3);
  Hint();
  Step();
  EXPECT_FALSE(hintObject);
}

TEST_F(TiltTutoTest, TheWordsNameTiltingOnlyWhereTheDeviceCanTilt) {
  struct Case {
    const char* name;
    bool handheld, accelerometer;
    const char* words;
  };
  const Case cases[] = {{"desktop", false, false, TiltTuto::kKeysText},
                        {"handheld", true, false, TiltTuto::kTiltText},
                        {"desktop with an accelerometer", false, true, TiltTuto::kTiltText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.DeleteAll();
    input->SetHandheld(c.handheld);
    tw::GameObject* hint = Authoring("TiltTuto");
    tw::GameObject* box = world.CreateObject("Description", &hint->transform());
    auto* text = world.CreateObject("Words", &box->transform())->AddComponent<tw::Text>();
    text->text = TiltTuto::kTiltText;  // as the levels author it
    hint->AddComponent<TiltTuto>()->description = box;
    hint->SetActive(true);
    if (c.accelerometer) input->Inject(tw::InputEvent::AccelerationEvent({0.1f, 0, -1}));
    Step(2);
    EXPECT_STREQ(text->text.c_str(), c.words);
    world.DestroyImmediate(hint);
  }
}

// An accelerometer that starts reporting while the hint shows changes its words at once; a 3D
// text takes the words as a canvas text does.
TEST_F(TiltTutoTest, TheWordsFollowAnAccelerometerThatStartsLate) {
  tw::GameObject* hint = Authoring("TiltTuto");
  tw::GameObject* box = world.CreateObject("Description", &hint->transform());
  auto* text = box->AddComponent<tw::TextMesh>();
  hint->AddComponent<TiltTuto>()->description = box;
  hint->SetActive(true);
  Step();
  EXPECT_EQ(text->text, TiltTuto::kKeysText);
  input->Inject(tw::InputEvent::AccelerationEvent({0.1f, 0, -1}));
  Step();
  EXPECT_EQ(text->text, TiltTuto::kTiltText);
}
