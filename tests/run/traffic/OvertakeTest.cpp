// Close overtakes: when one counts, the bonus and its cap, the score, the floating text of each
// camera mode and its animation, the woosh and the vehicle-specific sounds.
#include <ostream>

#include "TrafficTestSupport.h"

namespace traffic_test {
namespace {

// A traffic car in lane 2 that never changes lane, and the player placed relative to it in the
// frame the overtake test runs (no box, so nothing touches).
class Overtake : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    // The player must exist before any traffic car, because it re-places itself and publishes its
    // position early in the frame and the cars read that position afterwards. The sound player is
    // made second, and a later test counts on these two being the only lasting objects.
    player = Player({0, 0, 0}, 20, false);
    sound = Sound();
  }
  trafficCar* Car(const TrafficSetup& setup = {}) {
    trafficCar* car = Spawn(setup, {kLanes[2], 0.2f, 100});
    // The value 1 keeps the lane-change gate shut. The car then holds x = 1, and the lateral
    // distance set by PlaceAt stays exact however many steps are run.
    car->RandomizerForLaneChange = 1;
    // Following the newest car means that a test which spawns several in turn needs no more than
    // another PlaceAt. The car drives on each step, yet the offset between the two does not
    // change.
    player->follow = car->gameObject();
    return car;
  }
  // The offset runs from the car to the player, so a positive dz puts the player ahead of the car,
  // which is the side where an overtake can count. It takes effect in the next Step, not at once.
  void PlaceAt(float dx, float dz) { player->offset = {dx, 0.5f, dz}; }

  PlayerStandIn* player = nullptr;
  RecordingSound* sound = nullptr;
};

// Player speed, then the player's sideways and forward distance from the car, and the player's
// vehicle name, which widens the lateral limit for trucks.
struct WindowCase {
  const char* label;
  float speed, dx, dz;
  const char* carName;
  bool counted;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.label; }

class Window : public Overtake, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Window, CountsOnlyAFastCloseOvertake) {
  const WindowCase c = GetParam();
  CarController::carName = c.carName;
  player->speed = c.speed;
  trafficCar* car = Car();
  PlaceAt(c.dx, c.dz);
  // One step is enough: the player is re-placed, the car sees it inside or outside the window, and
  // every counter checked below changes in that same frame.
  Step();
  EXPECT_EQ(car->incrementedOvertakesCounter, c.counted);
  EXPECT_EQ(CarController::overtakesCounter, c.counted ? 1 : 0);
  EXPECT_EQ(GamePlayController::totalOvertakes, c.counted ? 1.0f : 0.0f);
  EXPECT_EQ(CarController::resetOvertakesCounter, c.counted ? 3.5f : 0.0f);
  // A car counts at most one overtake.
  Step(5);
  EXPECT_EQ(CarController::overtakesCounter, c.counted ? 1 : 0);
}

// Each limit is probed from both sides: speed must exceed 10, the forward distance must lie
// between 2.6 and 4, and the sideways distance must stay within 1.55, or 2.0 for a truck. The
// samples keep 0.05 away from the distance limits, so float rounding in the car's position cannot
// flip a result.
INSTANTIATE_TEST_SUITE_P(
    Cases, Window,
    ::testing::Values(WindowCase{"Speed10", 10, 0, 3, "Comet", false},
                      WindowCase{"Speed10_01", 10.01f, 0, 3, "Comet", true},
                      WindowCase{"JustLessThan2_6Ahead", 20, 0, 2.55f, "Comet", false},
                      WindowCase{"JustMoreThan2_6Ahead", 20, 0, 2.65f, "Comet", true},
                      WindowCase{"Nearly4Ahead", 20, 0, 3.95f, "Comet", true},
                      WindowCase{"Beyond4Ahead", 20, 0, 4.05f, "Comet", false},
                      WindowCase{"Behind", 20, 0, -3, "Comet", false},
                      WindowCase{"InsideLateral", 20, 1.5f, 3, "Comet", true},
                      WindowCase{"InsideLateralLeft", 20, -1.5f, 3, "Comet", true},
                      WindowCase{"OutsideLateral", 20, 1.6f, 3, "Comet", false},
                      WindowCase{"TruckWider", 20, 1.95f, 3, "MonsterTruck", true},
                      WindowCase{"TruckOutside", 20, 2.05f, 3, "MonsterTruck", false}),
    [](const auto& info) { return std::string(info.param.label); });

// The truck allowance is 0.45 on top of the 1.55 set at creation, giving 2.0. Were it added on
// every step, the eleven steps here would end at 1.55 + 11 × 0.45 = 6.5.
TEST_F(Overtake, TruckWindowGrowsOnceOnTheFirstStep) {
  CarController::carName = "Truck";
  trafficCar* car = Car();
  PlaceAt(0, -20);  // behind it: no overtake
  Step();
  EXPECT_FLOAT_EQ(car->trafficCarOvertakeOffset, 2.0f);
  Step(10);
  EXPECT_FLOAT_EQ(car->trafficCarOvertakeOffset, 2.0f);
}

// The bonus text and the score are separate expectations because they can differ: at speed 11,
// factor 0 and two earlier overtakes, the text says +230 while the score rises by 300.
struct BonusCase {
  float speed, accelerationFactor;
  int combo;  // overtakes already in the combo
  const char* text;
  float score;
};
void PrintTo(const BonusCase& c, std::ostream* os) {
  *os << "speed" << c.speed << "_factor" << c.accelerationFactor << "_combo" << c.combo;
}

class Bonus : public Overtake, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, IsCappedByTheComboWhileTheScoreGrowsByTheCombo) {
  const BonusCase c = GetParam();
  player->speed = c.speed;
  CarController::accelerationFactor = c.accelerationFactor;
  CarController::overtakesCounter = c.combo;
  // A start value other than zero shows that the score is added to, not overwritten.
  GamePlayController::finalScore = 1000;
  trafficCar* car = Car();
  PlaceAt(0, 3);
  Step();
  EXPECT_EQ(CarController::overtakesCounter, c.combo + 1);
  ASSERT_NE(car->outlineCurrentText.get(), nullptr);
  EXPECT_EQ(car->outlineCurrentText->text, c.text);
  EXPECT_EQ(GamePlayController::finalScore, 1000 + c.score);
  // The shared bonus value must agree with the text, so it is formatted the same way and compared
  // as a string.
  EXPECT_EQ("+" + tw::FormatDefault(CarController::overtakesScoreBonus), c.text);
}

// 130 × speed rounded half to even − 12 × (100 − accelerationFactor), at most 100 × combo.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bonus,
    ::testing::Values(BonusCase{14.5f, 50, 0, "+100", 100}, BonusCase{14.5f, 50, 2, "+300", 300},
                      BonusCase{11, 0, 0, "+100", 100}, BonusCase{11, 0, 2, "+230", 300},
                      BonusCase{11.5f, 0, 4, "+360", 500}, BonusCase{12.5f, 0, 4, "+360", 500},
                      BonusCase{10.5f, 0, 4, "+100", 500}, BonusCase{30, 12.5f, 9, "+1000", 1000}));

TEST_F(Overtake, ThirdOvertakeOfACombo) {
  player->speed = 14.5f;
  CarController::accelerationFactor = 50;
  // A car can count once, so each overtake needs a new car, while the shared combo counter carries
  // on between them. The uncapped bonus is 1220, so the cap decides each text, and the score adds
  // up to 100 + 200 + 300 = 600.
  for (int i = 1; i <= 3; ++i) {
    trafficCar* car = Car();
    PlaceAt(0, 3);
    Step();
    ASSERT_NE(car->outlineCurrentText.get(), nullptr);
    EXPECT_EQ(car->outlineCurrentText->text, "+" + std::to_string(100 * i));
    world.DestroyImmediate(car->gameObject());
  }
  EXPECT_EQ(GamePlayController::finalScore, 600);
  EXPECT_EQ(GamePlayController::totalOvertakes, 3);
}

TEST_F(Overtake, ModeThreeShowsOneLargeTextAheadAndWooshes) {
  carCamera::cameraMode = 3;
  CarController::playerVelocity = {0, 0, 25};
  trafficCar* car = Car();
  PlaceAt(0.4f, 3);
  Step();
  tw::GameObject* front = car->overtakeParticles2.get();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(car->overtakeParticles.get(), nullptr);
  EXPECT_EQ(front->name(), "OvertakeText(Clone)");
  // Read after the step, this is still the position the player published before the car looked.
  // The exact comparison below holds because the text gets its velocity in this frame but has not
  // yet been moved by it; at 25 units per second one step would shift it by 0.5.
  const tw::Vec3 p = CarController::thisPosition;
  EXPECT_EQ(front->transform().position(), tw::Vec3(X(car), p.y, p.z + 4));
  tw::TextMesh* text = car->outlineCurrentText.get();
  ASSERT_NE(text, nullptr);
  // The template is authored at size 10, so 15 shows that this mode enlarges the copy.
  EXPECT_EQ(text->fontSize, 15);
  EXPECT_EQ(text->text, "+100");
  // The animation of this very frame: fading, rising, keeping pace with the player.
  EXPECT_FLOAT_EQ(text->color.a, 1 - kDt);
  const tw::Vec3 v = front->GetComponent<tw::Rigidbody>()->velocity();
  EXPECT_NEAR(v.y, 14 * kDt, 1e-6f);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.z, 25);
  EXPECT_EQ(sound->Count("Woosh"), 1);

  Step(30);  // 0.6 s later
  EXPECT_TRUE(car->overtakeParticles2);
  // The raw text pointer may be used here because the line above has just shown its object to be
  // alive. After the next steps the object is gone, so the checks there go through the car's
  // references instead.
  EXPECT_LT(text->color.a, 0.6f);
  Step(12);  // 0.84 s: removed 0.8 s after the overtake
  EXPECT_FALSE(car->overtakeParticles2);
  EXPECT_FALSE(car->outlineCurrentText);
  EXPECT_EQ(sound->Count("Woosh"), 1);
}

// How far ahead of the player the shadow stands, and how much higher than the shadow the front
// text is drawn.
struct ModeCase {
  int mode;
  float shadowAhead, raise;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode" << c.mode; }

class TwoTextModes : public Overtake, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TwoTextModes, ShowABlackShadowBehindARaisedFrontText) {
  const ModeCase c = GetParam();
  carCamera::cameraMode = c.mode;
  CarController::playerVelocity = {0, 0, 30};
  trafficCar* car = Car();
  PlaceAt(-0.4f, 3);
  Step();
  const tw::Vec3 p = CarController::thisPosition;
  tw::GameObject* shadow = car->overtakeParticles.get();
  tw::GameObject* front = car->overtakeParticles2.get();
  ASSERT_TRUE(shadow && front);
  EXPECT_NE(shadow, front);
  // The front text is always 2 ahead of the player, so the shadow lies just beyond it: by 0.002 in
  // mode 1 and by 0.2 in mode 2.
  EXPECT_EQ(shadow->transform().position(), tw::Vec3(X(car), p.y + 0.5f, p.z + c.shadowAhead));
  const tw::Vec3 f = front->transform().position();
  EXPECT_EQ(f.x, X(car));
  EXPECT_FLOAT_EQ(f.y, p.y + 0.5f + c.raise);
  EXPECT_EQ(f.z, p.z + 2.0f);
  tw::TextMesh* shadowText = car->currentText.get();
  tw::TextMesh* frontText = car->outlineCurrentText.get();
  ASSERT_TRUE(shadowText && frontText);
  EXPECT_EQ(shadowText->text, "+100");
  EXPECT_EQ(frontText->text, "+100");
  EXPECT_EQ(shadowText->color, tw::Color(0, 0, 0, 1 - kDt));
  EXPECT_EQ(frontText->color, tw::Color(1, 0.8f, 0, 1 - kDt));  // the template's colour
  EXPECT_EQ(frontText->fontSize, 10);
  for (tw::GameObject* o : {shadow, front}) {
    const tw::Vec3 v = o->GetComponent<tw::Rigidbody>()->velocity();
    EXPECT_NEAR(v.y, 14 * kDt, 1e-6f);
    EXPECT_EQ(v.z, 30);
  }
  EXPECT_EQ(sound->Count("Woosh"), 1);
  // With the first step this makes 42 steps, or 0.84 s, past the 0.8 s lifetime, and both objects
  // must be gone.
  Step(41);
  EXPECT_FALSE(car->overtakeParticles);
  EXPECT_FALSE(car->overtakeParticles2);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoTextModes,
                         ::testing::Values(ModeCase{1, 2.002f, 0.06f}, ModeCase{2, 2.2f, 0.07f}));

TEST_F(Overtake, OtherCameraModesCountAndScoreWithoutTextOrWoosh) {
  for (int mode : {0, 4, -1}) {
    carCamera::cameraMode = mode;
    // Without this reset the combo would reach 2 on the second pass and the score would rise by
    // 200 instead of 100.
    CarController::overtakesCounter = 0;
    GamePlayController::finalScore = 0;
    trafficCar* car = Car();
    PlaceAt(0, 3);
    Step();
    EXPECT_EQ(CarController::overtakesCounter, 1) << mode;
    EXPECT_EQ(GamePlayController::finalScore, 100) << mode;
    EXPECT_FALSE(car->overtakeParticles) << mode;
    EXPECT_FALSE(car->overtakeParticles2) << mode;
    world.DestroyImmediate(car->gameObject());
  }
  EXPECT_EQ(sound->Count("Woosh"), 0);
  // Templates are built without a world, so they do not count here, and a text left behind in any
  // of the modes would raise the number.
  EXPECT_EQ(world.objectCount(), 2u);  // the player and the sound player
}

TEST_F(Overtake, WithoutATextTemplateTheOvertakeStillCountsAndWooshes) {
  sound->overtakesGameObject = nullptr;
  trafficCar* car = Car();
  PlaceAt(0, 3);
  Step(3);
  EXPECT_EQ(CarController::overtakesCounter, 1);
  EXPECT_FALSE(car->overtakeParticles2);
  EXPECT_EQ(sound->Count("Woosh"), 1);
  // The missing template is reported once, not on each of the three steps.
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Overtake, WithoutASoundPlayerTheOvertakeStillCounts) {
  // From here on the sound pointer dangles and must not be used. The text template is reached
  // through the sound player, so the floating text disappears along with it.
  world.DestroyImmediate(sound->gameObject());
  ASSERT_EQ(SoundController::Static, nullptr);
  trafficCar* car = Car({.name = "IceCreamtruck"});
  PlaceAt(0, 3);
  Step(3);
  EXPECT_EQ(CarController::overtakesCounter, 1);
  // The flag is set even though nothing can be heard: it records that the special sound was dealt
  // with, not that a clip played.
  EXPECT_TRUE(car->playedSpecialSound);
  EXPECT_FALSE(car->overtakeParticles2);
}

struct SpecialCase {
  const char* templateName;
  const char* clip;  // nullptr: no special sound
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.templateName; }

class SpecialSound : public Overtake, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialSound, PlaysWithOneChanceInThreeForItsVehicleOnly) {
  const SpecialCase c = GetParam();
  int expected = 0;
  for (int i = 0; i < 15; ++i) {
    trafficCar* car = Car({.name = c.templateName});
    PlaceAt(0, 3);
    // The draw the overtake will make next (nothing else draws before it in this frame).
    tw::Random probe = world.random();
    if (c.clip && probe.Range(0, 3) == 1) ++expected;
    Step();
    EXPECT_EQ(car->playedSpecialSound, c.clip != nullptr);
    world.DestroyImmediate(car->gameObject());
  }
  if (c.clip) {
    EXPECT_EQ(sound->Count(c.clip), expected);
    // These bounds make sure that the seeded sequence contains both outcomes; otherwise the count
    // above could match without testing the chance at all.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 15);
  } else {
    EXPECT_EQ(sound->Count("Police") + sound->Count("IceCream"), 0);
  }
}

// The last two names differ from a matching one by a missing suffix or by one capital letter, so
// the comparison must be case-sensitive and must not accept "Police" alone.
INSTANTIATE_TEST_SUITE_P(Vehicles, SpecialSound,
                         ::testing::Values(SpecialCase{"IceCreamtruck", "IceCream"},
                                           SpecialCase{"Police-Car", "Police"},
                                           SpecialCase{"Police", nullptr},
                                           SpecialCase{"IceCreamTruck", nullptr}));

TEST_F(Overtake, TheSecondBehaviourOvertakesTheSameWay) {
  trafficCar* car = Car({.name = "SmallCar", .secondBehaviour = true});
  PlaceAt(0, 3);
  Step();
  EXPECT_EQ(CarController::overtakesCounter, 1);
  ASSERT_TRUE(car->outlineCurrentText);
  EXPECT_EQ(car->outlineCurrentText->text, "+100");
  EXPECT_EQ(sound->Count("Woosh"), 1);
}

}  // namespace
}  // namespace traffic_test
