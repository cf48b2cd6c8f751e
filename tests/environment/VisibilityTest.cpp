// The endless road: tiles hide their scenery once the target is two tile lengths past them and
// move one row length ahead once it is T − M tile lengths past them.
#include <ostream>

#include "EnvironmentTestSupport.h"
#include "environment/Visibility.h"

namespace environment_test {
namespace {

class Road : public EnvironmentTest {
 protected:
  // A row of `count` tiles of `length` starting at z = 0, each with a scenery child, followed by
  // a target object.
  void Build(int count, float length, float multiplier) {
    target = world.CreateObject("PlayerCar");
    tw::GameObject* road = world.CreateObject("Road");
    visibility = road->AddComponent<Visibility>();
    visibility->target = target;
    visibility->TerrainSize = length;
    visibility->TerrainTiles = static_cast<float>(count);
    visibility->CameraMultiplier = multiplier;
    for (int i = 0; i < count; ++i) {
      tw::GameObject* tile = world.CreateObject("Tile" + std::to_string(i));
      tile->transform().SetPosition({2, -0.1f, length * static_cast<float>(i)});
      world.CreateObject("Scenery", &tile->transform());
      visibility->LevelF.emplace_back(tile);
    }
  }
  tw::GameObject* Tile(int i) { return visibility->LevelF[static_cast<size_t>(i)].get(); }
  bool Shown(int i) { return Tile(i)->transform().GetChild(0)->gameObject()->activeSelf(); }
  float TileZ(int i) { return Tile(i)->transform().position().z; }
  void TargetAt(float z) { target->transform().SetPosition({0, 0, z}); }

  tw::GameObject* target = nullptr;
  Visibility* visibility = nullptr;
};

struct PassCase {
  float multiplier;
  float targetZ;
  bool shown;
  float tileZ;  // the first tile's z after the pass
};
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << "M" << c.multiplier << "_t" << c.targetZ;
}

class FirstTile : public Road, public ::testing::WithParamInterface<PassCase> {};

// Five tiles of 100.
TEST_P(FirstTile, IsHiddenAndThenMovedAsTheTargetPassesIt) {
  const PassCase c = GetParam();
  Build(5, 100, c.multiplier);
  TargetAt(c.targetZ);
  visibility->LoadLevelComponent2();
  EXPECT_EQ(Shown(0), c.shown);
  EXPECT_EQ(TileZ(0), c.tileZ);
  EXPECT_EQ(visibility->TerrainMoved, c.tileZ != 0);
  if (c.tileZ != 0) {
    EXPECT_EQ(visibility->Recalculate, tw::Vec3(2, -0.1f, c.tileZ));
    EXPECT_EQ(Tile(0)->transform().position().x, 2);
    // It reappears on the next pass, now ahead of the target.
    visibility->LoadLevelComponent2();
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(TileZ(0), c.tileZ);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FirstTile,
    ::testing::Values(PassCase{1, 0, true, 0}, PassCase{1, 199.9f, true, 0},
                      PassCase{1, 200, false, 0}, PassCase{1, 400, false, 0},
                      PassCase{1, 400.1f, false, 500}, PassCase{2, 399.9f, true, 0},
                      PassCase{2, 400, false, 500}, PassCase{0.5f, 99.9f, true, 0},
                      PassCase{0.5f, 100, false, 0}, PassCase{0.5f, 450.1f, false, 500}));

TEST_F(Road, TheRowStaysUnderTheTargetAllTheWayAndRunsTwentyTimesASecond) {
  Build(5, 100, 1);
  int calls = 0;
  float lastMoveZ = visibility->Recalculate.z;
  for (int frame = 0; frame < 1500; ++frame) {  // 30 s at 100 units per second
    TargetAt(100.0f * kDt * static_cast<float>(frame));
    Step();
    if (visibility->Recalculate.z != lastMoveZ) {
      lastMoveZ = visibility->Recalculate.z;
      ++calls;
    }
    // The tile under the target is shown.
    const float t = target->transform().position().z;
    int under = 0;
    for (int i = 0; i < 5; ++i)
      if (TileZ(i) <= t && t < TileZ(i) + 100) {
        ++under;
        EXPECT_TRUE(Shown(i)) << "frame " << frame;
      }
    EXPECT_LE(under, 1);
  }
  EXPECT_EQ(calls, 26);  // moved once the target passes 400, 500, ..., 2900
  float front = 0;
  for (int i = 0; i < 5; ++i) front = std::max(front, TileZ(i));
  EXPECT_EQ(front, 3000);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Road, PassesAreTimedCalls) {
  Build(5, 100, 1);
  TargetAt(450);
  Step();  // the first call is due at once
  EXPECT_EQ(TileZ(0), 500);
  TargetAt(550);  // tile 1 is now due to move
  Step();         // 0.04 s: no call yet
  EXPECT_EQ(TileZ(1), 100);
  Step(2);  // 0.08 s: the second call has been made
  EXPECT_EQ(TileZ(1), 600);
}

TEST_F(Road, ContentProblemsAreReportedOnceAndSkipped) {
  Build(3, 100, 1);
  visibility->LevelF.insert(visibility->LevelF.begin() + 1, tw::Ref<tw::GameObject>());
  world.CreateObject("Bare");
  visibility->LevelF.emplace_back(world.Find("Bare"));
  TargetAt(350);
  visibility->LoadLevelComponent2();
  visibility->LoadLevelComponent2();
  EXPECT_EQ(TileZ(0), 300);  // the good tiles are still recycled
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("LevelF[1]"), std::string::npos);
}

TEST_F(Road, WithoutATargetNothingMovesAndItIsReportedOnce) {
  Build(3, 100, 1);
  visibility->target = nullptr;
  Step(20);
  EXPECT_EQ(TileZ(0), 0);
  EXPECT_TRUE(Shown(0));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("target"), std::string::npos);
}

}  // namespace
}  // namespace environment_test
