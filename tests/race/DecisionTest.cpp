// The opponent's lane decisions and moves: which way it turns from each lane when a car blocks
// it, one decision per blockage, the refused move that leaves it braking for good, the slide
// that stops exactly on the target lane's point, the side contact that halts the slide, and the
// slide too fast to meet the point.
#include "RaceTestSupport.h"

namespace race_test {
namespace {

// Keeps its object a fixed distance ahead of (or beside) another along z, on its own x: a car
// the opponent can neither reach nor lose.
class Keeper : public tw::Component {
 public:
  tw::Ref<tw::GameObject> target;
  float dz = 0;
  void OnPhysicsStep() override {
    if (tw::GameObject* t = target.get()) {
      tw::Vec3 p = transform().position();
      p.z = t->transform().position().z + dz;
      transform().SetPosition(p);
    }
  }
};

class DecisionTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
  }
  // A traffic car kept `dz` ahead of the opponent in lane `lane` (a long one beside it for dz 0).
  tw::GameObject* Kept(AICar* ai, int lane, float dz, float length = 2.3f) {
    return KeptAt(ai, kLanes[static_cast<size_t>(lane)], dz, {1.1f, 0.8f, length});
  }
  tw::GameObject* KeptAt(AICar* ai, float x, float dz, const tw::Vec3& size) {
    tw::GameObject* box = Box({x, 0, Z(ai) + dz}, "trafficCar", 0, false, size);
    auto* k = box->AddComponent<Keeper>();
    k->target = ai->gameObject();
    k->dz = dz;
    return box;
  }
  // Steps until the opponent's lane changes (or the step budget runs out).
  int StepsToLane(AICar* ai, int lane, int budget = 600) {
    for (int i = 1; i <= budget; ++i) {
      Step();
      if (static_cast<int>(ai->laneId) == lane) return i;
    }
    return -1;
  }
  static int Lane(const AICar* ai) { return static_cast<int>(ai->laneId); }
  // +1 moving right, -1 moving left, 0 no move under way.
  static int Move(const AICar* ai) {
    return ai->movingTowardsLeft ? 1 : ai->movingTowardsRight ? -1 : 0;
  }
};

struct TurnCase {
  const char* what;
  int lane;
  int left, right;  // a car alongside on that side (-1: none), kept from the start
  int move;         // the move under way after the blockage
  bool refused;     // the move was refused: no slide, decided for good
};

TEST_F(DecisionTest, BlockedOpponentTurnsByItsLaneAndWhatIsBesideIt) {
  const TurnCase cases[] = {
      {"lane 1 always turns right", 0, -1, -1, 1, false},
      {"lane 4 always turns left", 3, -1, -1, -1, false},
      {"lane 2 with both sides clear turns right", 1, -1, -1, 1, false},
      {"lane 3 with both sides clear turns left", 2, -1, -1, -1, false},
      {"lane 3 with a car at its left turns right", 2, 1, -1, 1, false},
      {"lane 2 with a car at its left tries left and is refused", 1, 0, -1, 0, true},
      {"lane 3 with a car at its right tries right and is refused", 2, -1, 3, 0, true},
      {"lane 1 with a car at its right is refused", 0, -1, 1, 0, true},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpponentSetup s;
    s.lane = c.lane;
    AICar* ai = Opponent(s);
    std::vector<tw::GameObject*> made;
    if (c.left >= 0) made.push_back(Kept(ai, c.left, 0, 6));
    if (c.right >= 0) made.push_back(Kept(ai, c.right, 0, 6));
    Step(5);  // driving with whatever is beside it
    EXPECT_FALSE(ai->once);
    made.push_back(Kept(ai, c.lane, 9));
    Step(2);
    EXPECT_TRUE(ai->isCarAtFront);
    EXPECT_TRUE(ai->isBrakesOn);
    EXPECT_TRUE(ai->once);
    EXPECT_EQ(Move(ai), c.move);
    // A car at either side halts any slide; once the cars beside drop back, the move goes on.
    for (size_t i = 0; i + 1 < made.size(); ++i) world.DestroyImmediate(made[i]);
    made.erase(made.begin(), made.end() - 1);
    const float x = X(ai);
    Step(30);
    if (c.refused) {
      EXPECT_EQ(X(ai), x) << "a refused move leaves it in its lane";
      EXPECT_EQ(Lane(ai), c.lane);
      EXPECT_EQ(ai->moveTowardsLeft, 0);
    } else {
      EXPECT_EQ(ai->moveTowardsLeft, 0.1f * static_cast<float>(c.move));
      EXPECT_GT((X(ai) - x) * static_cast<float>(c.move), 0.1f) << "sliding toward the new lane";
    }
    for (tw::GameObject* o : made) world.DestroyImmediate(o);
    world.DestroyImmediate(ai->gameObject());
  }
}

TEST_F(DecisionTest, ARefusedMoveIsNeverDecidedAgain) {
  OpponentSetup s;
  s.lane = 1;
  AICar* ai = Opponent(s);
  tw::GameObject* left = Kept(ai, 0, 0, 6);
  Step(5);
  tw::GameObject* ahead = Kept(ai, 1, 9);
  Step(10);
  ASSERT_TRUE(ai->once);
  ASSERT_EQ(Move(ai), 0);
  // The car ahead goes: the opponent accelerates again, but stays decided.
  world.DestroyImmediate(ahead);
  Step(5);
  EXPECT_FALSE(ai->isBrakesOn);
  EXPECT_TRUE(ai->isAccelerating);
  EXPECT_TRUE(ai->once);
  EXPECT_TRUE(ai->isCarAtFront) << "only a completed move clears it";
  // The left lane clears and another car blocks it: no new decision, no move.
  world.DestroyImmediate(left);
  Kept(ai, 1, 9);
  Step(60);
  EXPECT_EQ(Move(ai), 0);
  EXPECT_EQ(X(ai), kLanes[1]);
  EXPECT_TRUE(ai->isBrakesOn);
}

TEST_F(DecisionTest, TheSlideStopsExactlyOnTheLanePointAndFreesTheNextDecision) {
  OpponentSetup s;
  s.lane = 0;
  AICar* ai = Opponent(s);
  Step(3);
  Kept(ai, 0, 9);
  const int steps = StepsToLane(ai, 1);
  ASSERT_GT(steps, 0) << "the move to lane 2 never completed";
  EXPECT_EQ(X(ai), kLanes[1]) << "put exactly on the point";
  EXPECT_EQ(ai->moveTowardsLeft, 0);
  EXPECT_FALSE(ai->once);
  EXPECT_FALSE(ai->isCarAtFront);
  EXPECT_TRUE(ai->check);
  EXPECT_EQ(Move(ai), 0);
  const tw::Vec3 e = ai->transform().eulerAngles();
  EXPECT_NEAR(e.y, 0, 1e-3f);
  // It keeps to the lane: no sideways velocity from the next step on.
  Step(20);
  EXPECT_EQ(X(ai), kLanes[1]);
  // A new blockage in the new lane is a new decision (sides clear in lane 2: right).
  Kept(ai, 1, 9);
  Step(2);
  EXPECT_TRUE(ai->once);
  EXPECT_EQ(Move(ai), 1);
}

TEST_F(DecisionTest, OneDecisionPerBlockageWhileTheMoveIsUnderWay) {
  OpponentSetup s;
  s.lane = 1;
  AICar* ai = Opponent(s);
  Step(3);
  Kept(ai, 1, 9);
  Step(2);
  ASSERT_EQ(Move(ai), 1);
  // Blocked all along, it neither decides again nor turns back.
  for (int i = 0; i < 60; ++i) {
    Step();
    ASSERT_EQ(Move(ai), 1);
    ASSERT_TRUE(ai->once);
  }
}

TEST_F(DecisionTest, ASideContactHaltsTheSlideUntilItClears) {
  OpponentSetup s;
  s.lane = 0;
  AICar* ai = Opponent(s);
  Step(3);
  Kept(ai, 0, 9);
  Step(20);
  ASSERT_EQ(Move(ai), 1);
  // Something appears at its left: each frame's re-issued command is cancelled by the side check.
  tw::GameObject* wall = KeptAt(ai, X(ai) - 1.2f, 0, {0.4f, 0.8f, 6});
  Step(2);
  const float held = X(ai);
  Step(20);
  EXPECT_NEAR(X(ai), held, 1e-4f);
  EXPECT_EQ(ai->moveTowardsLeft, 0);
  EXPECT_EQ(Move(ai), 1) << "the move is still under way";
  world.DestroyImmediate(wall);
  Step(20);
  EXPECT_GT(X(ai), held + 0.05f);
}

TEST_F(DecisionTest, ASlideTooFastToMeetThePointNeverCompletes) {
  OpponentSetup s;
  s.lane = 0;
  s.turnSpeed = 500;  // about 2.25 units sideways per step: it jumps past the lane point
  AICar* ai = Opponent(s);
  ai->smoothSpeed = 1 / (9 * kDt);  // no blend: the whole command at once
  Step(3);
  Kept(ai, 0, 14);
  Step(2);
  ASSERT_EQ(Move(ai), 1);
  float last = X(ai);
  float largest = 0;
  for (int i = 0; i < 40; ++i) {
    Step();
    largest = std::max(largest, X(ai) - last);
    last = X(ai);
  }
  EXPECT_GT(largest, 0.2f);
  EXPECT_EQ(Lane(ai), 0);
  EXPECT_GT(X(ai), kLanes[1] + 0.5f) << "slid past the lane point";
  EXPECT_EQ(Move(ai), 1);
}

}  // namespace
}  // namespace race_test
