// The tilt-steering hint of the first three runs: it pops up after 1 s, goes away after 3 s, and
// its going away tells the run controller to start the traffic ("OnGameStart"). Its words name
// tilting only where the device can be tilted; elsewhere they name the steering keys.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class Text;
class TextMesh;
}  // namespace tw

class TiltTuto : public tw::Component {
 public:
  // Authored: the hint's text or picture (owned by the scene, usually a child of this object).
  tw::Ref<tw::GameObject> description;
  // The description's local scale before it was hidden.
  tw::Vec3 originalScale{1, 1, 1};

  // Preference key counting the runs that showed the hint.
  static constexpr const char* kPlayTimesKey = "tiltPlayTimes";
  // The words of the hint's text (a canvas text or a 3D text below the description): tilting on
  // a handheld or a device whose accelerometer reports, the keys otherwise.
  static constexpr const char* kTiltText = "TILT TO STEER";
  static constexpr const char* kKeysText = "LEFT / RIGHT ARROWS TO STEER";
  // Whether the world's input can be steered by tilting.
  static bool CanTilt(const tw::World& world);

  void OnEnabled() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  // Puts the words that fit the device on the description's text (an accelerometer may start
  // reporting after the hint appeared).
  void ShowWords();
  tw::Ref<tw::Text> text_;
  tw::Ref<tw::TextMesh> textMesh_;
};
