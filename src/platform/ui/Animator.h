// A small keyframe animator for canvas elements: named states (clips from content) with tracks
// of anchored position, size, scale, alpha, colour or active flag over time, switched by name.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tw {

enum class UiAnimProperty {
  AnchoredPosition,  // value.xy -> the target's UiRect.anchoredPosition
  SizeDelta,         // value.xy -> UiRect.sizeDelta
  Scale,             // value.xyz -> the transform's local scale
  Alpha,             // value.x -> the target's CanvasGroup alpha, else its graphics' colour alpha
  Color,             // value.xyzw -> the target's graphics' colour
  Active,            // value.x > 0.5 -> the target is active (steps, never blends)
};

struct UiAnimKey {
  float time = 0;  // seconds from the start of the state
  Vec4 value{0, 0, 0, 0};
};

struct UiAnimTrack {
  std::string path;  // child path from the animator's object ("" the object itself)
  UiAnimProperty property = UiAnimProperty::AnchoredPosition;
  std::vector<UiAnimKey> keys;  // in increasing time
};

struct UiAnimState {
  std::string name;
  bool loop = false;
  float speed = 1;
  std::vector<UiAnimTrack> tracks;
};

class Animator : public Component {
 public:
  std::vector<UiAnimState> states;
  std::string defaultState;   // played at start unless a state was asked for; "" the first
  bool unscaledTime = false;  // runs while the game is paused (menus)
  float speed = 1;

  // Switches to the state; one already playing keeps its time. An unknown name is logged once
  // and the current state goes on.
  void Play(const std::string& stateName);
  // Switches and starts the state from its beginning.
  void PlayFromStart(const std::string& stateName);
  bool HasState(const std::string& stateName) const;
  // "" before any state plays.
  const std::string& currentState() const;
  float stateTime() const { return time_; }
  // A non-looping state that reached its last key.
  bool isFinished() const;
  // The longest track of a state, in seconds.
  static float Duration(const UiAnimState& s);
  // Linear between keys (keys sorted by time), held before the first and after the last.
  static Vec4 Sample(const std::vector<UiAnimKey>& keys, float t);

  void OnStart() override;
  void OnFrame() override;

 private:
  int Find(const std::string& name) const;
  void Switch(int index, bool restart);
  void Apply();
  void Validate();
  int current_ = -1;
  float time_ = 0;
  bool validated_ = false;
  std::set<std::string> warned_;
};

}  // namespace tw
