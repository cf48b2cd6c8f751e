// Drives the platform showcase scene: spins a box, carries a trail in a circle, and answers the
// canvas button and slider so that a click visibly changes the scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace tw {

class Text;
class TextMesh;
class Slider;

class ShowcaseDriver : public Component {
 public:
  Ref<Text> clickText;        // canvas text that counts the clicks
  Ref<TextMesh> titleText;    // 3D text that changes colour on a click
  Ref<Slider> speedSlider;    // sets the spin speed
  Ref<GameObject> spinner;    // turns about y
  Ref<GameObject> trailCarrier;  // circles, leaving its trail
  float spinSpeed = 45;       // degrees per second
  float circleRadius = 3;
  int clicks = 0;

  void OnFrame() override;
  void OnButton();
  void OnSlider();

 private:
  float angle_ = 0;
};

}  // namespace tw
