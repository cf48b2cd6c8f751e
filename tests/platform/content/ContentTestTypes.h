// Small component, record, enum, asset and file-resource types the content tests load, with a
// log of the hooks they see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw::test {

enum class TestMode { Off = 0, Slow = 1, Fast = 2 };
enum class TestSmall : std::uint8_t { Zero = 0, Big = 200 };

struct TestStats {
  int speed = 0;
  float grip = 0;
  std::vector<int> gears;
};

// A file resource made by the ".tone" loader: the file's text.
class TestClip : public Object {
 public:
  std::string text;
};

class TestSettings : public Asset {
 public:
  int level = 0;
  float volume = 1;
  TestMode mode = TestMode::Off;
  std::vector<TestStats> cars;
  Ref<GameObject> carTemplate;
  Ref<TestClip> clip;
};

// Records its hooks, what its references held when it was created, and calls by name.
class TestProbe : public Component {
 public:
  Ref<TestProbe> partner;
  int value = 0;
  int hits = 0;
  int added = 0;

  static std::vector<std::string>& Log();
  void OnCreated() override;
  void OnEnabled() override;
  void Hit() { ++hits; }
  void Add(int n) { added += n; }
};

// A field of every kind.
class TestAll : public Component {
 public:
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Vec2 v2{0, 0};
  Vec3 v3{0, 0, 0};
  Vec4 v4{0, 0, 0, 0};
  Color c;
  Color hex;
  Quat q{1, 0, 0, 0};
  TestMode mode = TestMode::Off;
  TestMode modeByNumber = TestMode::Off;
  TestSmall small = TestSmall::Zero;
  std::vector<int> ints;
  std::vector<TestStats> stats;
  TestStats rec;
  Ref<GameObject> obj;
  Ref<TestProbe> comp;
  Ref<TestClip> clip;
  Ref<TestSettings> settings;
  Ref<GameObject> tmpl;
  Ref<TestProbe> tmplProbe;
  std::vector<Ref<GameObject>> objs;
  EventList onHit;
};

// Where the fixture content trees are.
std::string FixtureRoot(const std::string& name);

}  // namespace tw::test
