// Knock-outs: a traffic car touching an opponent takes it out of the race with a two-second
// message, through the driver itself or through the opponent's knock-out collider; other
// contacts leave it racing.
#include "RaceTestSupport.h"
#include "race/OppenentsEnd.h"

namespace race_test {
namespace {

class KnockOutTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
  }
  // An opponent without sensors (it neither brakes nor turns) and a box of `tag` just ahead.
  AICar* DriveInto(const std::string& tag, bool body) {
    OpponentSetup s;
    s.sensors = false;
    AICar* ai = Opponent(s);
    Box({X(ai), 0, Z(ai) + 2.5f}, tag, 0, body);
    return ai;
  }
};

struct ContactCase {
  const char* tag;
  bool body;  // a frozen dynamic body (the run's traffic) or a static box
  bool knockedOut;
};

TEST_F(KnockOutTest, ATrafficCarKnocksTheOpponentOutOfTheRace) {
  const ContactCase cases[] = {
      {"trafficCar", true, true},
      {"trafficCar", false, true},
      {"bigtrafficCarTruck", true, true},  // the driver tests the tag by substring
      {"opponents", true, false},
      {"Player", true, false},
      {"Untagged", false, false},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.tag);
    AICar* ai = DriveInto(c.tag, c.body);
    tw::Ref<tw::GameObject> car = ai->gameObject();
    for (int i = 0; i < 50 && car->activeSelf(); ++i) Step();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->activeSelf(), !c.knockedOut);
    EXPECT_EQ(Body(ai)->isKinematic, c.knockedOut);
    EXPECT_EQ(knockOut->gameObject()->activeSelf(), c.knockedOut);
    if (c.knockedOut) {
      EXPECT_EQ(knockOut->text, "Rico has been Knocked Out");
      Run(1.9f);
      EXPECT_TRUE(knockOut->gameObject()->activeSelf()) << "shown for two seconds";
      Run(0.12f);
      EXPECT_FALSE(knockOut->gameObject()->activeSelf());
      EXPECT_FALSE(car->activeSelf()) << "final";
    }
    knockOut->gameObject()->SetActive(false);
    for (tw::GameObject* o : world.FindAllWithTag(c.tag)) world.DestroyImmediate(o);
    world.DestroyImmediate(car.get());
  }
}

TEST_F(KnockOutTest, TheKnockOutColliderTakesItsParentOutOnTheExactTrafficTag) {
  for (const char* tag : {"trafficCar", "trafficCarTruck"}) {
    SCOPED_TRACE(tag);
    const bool knocked = std::string(tag) == "trafficCar";
    tw::GameObject* opp = world.CreateObject("Vera");
    opp->SetTag("opponents");
    auto* rb = opp->AddComponent<tw::Rigidbody>();
    rb->useGravity = false;
    tw::GameObject* shell = world.CreateObject("Collider", &opp->transform());
    shell->AddComponent<tw::BoxCollider>()->size = {1.1f, 0.8f, 2.3f};
    auto* end = shell->AddComponent<OppenentsEnd>();
    end->carName = "Vera";
    end->knokedOutText = KnockOutText();
    rb->SetVelocity({0, 0, 4});
    Box({0, -0.5f, 2.5f}, tag, 0, true);
    Run(0.5f);
    EXPECT_EQ(opp->activeSelf(), !knocked);
    EXPECT_EQ(knockOut->gameObject()->activeSelf(), knocked);
    if (knocked) {
      EXPECT_EQ(knockOut->text, "Vera has been knocked out!");
      Run(2);
      EXPECT_FALSE(knockOut->gameObject()->activeSelf());
    }
    for (tw::GameObject* o : world.FindAllWithTag(tag)) world.DestroyImmediate(o);
    world.DestroyImmediate(opp);
  }
}

}  // namespace
}  // namespace race_test
