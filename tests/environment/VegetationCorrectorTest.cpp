// The vegetation correction: which children are rescaled, by which factor, and how far lifted.
#include "EnvironmentTestSupport.h"
#include "environment/VegetationCorrector.h"

namespace environment_test {
namespace {

// Builds a scenery object with named children, runs the correction over them and compares scale,
// height and counters with a table. The parent stands at height 0, so a child's world height
// equals its local one, while x and z carry the parent's offset: 5 + 1 = 6 and 100 + 3 = 103. The
// component comes back with its settings made, and a test may change them before it runs the
// correction.
struct ChildCase {
  const char* name;
  float scaleAfter;  // from a local scale of 2 on each axis
  float yAfter;      // from y = 1
};

class Vegetation : public EnvironmentTest {
 protected:
  VegetationCorrector* Scenery(std::initializer_list<const char*> children) {
    tw::GameObject* scenery = world.CreateObject("Scenery");
    scenery->transform().SetPosition({5, 0, 100});
    for (const char* n : children) {
      tw::GameObject* c = world.CreateObject(n, &scenery->transform());
      c->transform().SetLocalPosition({1, 1, 3});
      c->transform().SetLocalScale({2, 2, 2});
      c->transform().SetLocalEulerAngles({0, 30, 0});
    }
    auto* v = scenery->AddComponent<VegetationCorrector>();
    v->ScaleMultiplier = 1.5f;
    v->SmallCorrector = 3;
    return v;
  }
  static tw::Transform* Child(VegetationCorrector* v, const char* n) {
    return v->transform().Find(n);
  }
};

// Multiplier 1.5, divided by 3 for "V" objects.
TEST_F(Vegetation, RescalesAndLiftsTreesAndSmallPlants) {
  // A tree goes to 2 × 1.5 = 3, and a name with a capital V to 3 / 3 = 1, even when it also starts
  // with "Tree". The lift is 0.375 times the new scale, so Tree_Oak rises by 1.125. The lower-case
  // tree_low stays as it was.
  const ChildCase cases[] = {
      {"Tree_Oak", 3, 1 + 0.375f * 3},
      {"BushV", 1, 1 + 0.375f * 1},
      {"TreeV_Palm", 1, 1 + 0.375f * 1},
      {"Rock", 2, 1},
      {"tree_low", 2, 1},
      {"Vine", 1, 1 + 0.375f * 1},
  };
  VegetationCorrector* v = Scenery({"Tree_Oak", "BushV", "TreeV_Palm", "Rock", "tree_low", "Vine"});
  EXPECT_TRUE(v->ExecuteCorrection());
  for (const ChildCase& c : cases) {
    tw::Transform* t = Child(v, c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_FLOAT_EQ(t->localScale().x, c.scaleAfter) << c.name;
    EXPECT_FLOAT_EQ(t->localScale().z, c.scaleAfter) << c.name;
    const tw::Vec3 p = t->position();
    EXPECT_FLOAT_EQ(p.y, c.yAfter) << c.name;
    EXPECT_FLOAT_EQ(p.x, 6) << c.name;
    EXPECT_FLOAT_EQ(p.z, 103) << c.name;
    EXPECT_NEAR(t->localEulerAngles().y, 30, 1e-3f) << c.name;
  }
  EXPECT_EQ(v->ObjectCount, 6);
  EXPECT_TRUE(v->AllowMerge);
  EXPECT_TRUE(v->DoMerge());
  // A second run starts from the corrected scale, so Tree_Oak goes from 3 to 4.5.
  v->ExecuteCorrection();
  EXPECT_EQ(v->ObjectCount, 12);  // counts every child visited, run after run
  EXPECT_FLOAT_EQ(Child(v, "Tree_Oak")->localScale().y, 4.5f);
}

TEST_F(Vegetation, AZeroSmallCorrectorLeavesTheSmallPlantsAndSaysSo) {
  VegetationCorrector* v = Scenery({"Tree_Oak", "BushV", "Vine"});
  // Two children depend on this divisor, yet a single error is expected for the run.
  v->SmallCorrector = 0;
  v->ExecuteCorrection();
  EXPECT_FLOAT_EQ(Child(v, "Tree_Oak")->localScale().x, 3);
  EXPECT_FLOAT_EQ(Child(v, "BushV")->localScale().x, 2);
  EXPECT_FLOAT_EQ(Child(v, "Vine")->position().y, 1);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(v->ObjectCount, 3);
}

}  // namespace
}  // namespace environment_test
