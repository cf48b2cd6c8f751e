// A vehicle's pair of indicator lights: while switched on, the chosen light(s) pulse in colour
// and size; the traffic behaviours drive it through LightActivator, LeftLane and RightLane. Each
// side may have a rear lamp that shows exactly what its front lamp shows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class MeshRenderer;
}

class LightChange : public tw::Component {
 public:
  // ---- authored. Colour values named Base/Primitive/Oscilator are on the 0..255 scale.
  bool LightActivator = false;         // lights on
  tw::Ref<tw::GameObject> LightLeft;   // the two light objects (scene-owned), each with a
  tw::Ref<tw::GameObject> LightRight;  // MeshRenderer whose own material colour is set
  bool Red_Activator = false, Green_Activator = false, Blue_Activator = false;  // lit formula
  float BaseRed = 0, BaseGreen = 0, BaseBlue = 0;                               // lit base values
  float OscilationFrequency = 0;                                  // radians per second
  float RedOscilator = 0, GreenOscilator = 0, BlueOscilator = 0;  // pulse amplitudes
  float PrimitiveRed = 0, PrimitiveGreen = 0, PrimitiveBlue = 0;  // unlit values
  float Red = 0, Green = 0, Blue = 0;                             // current channels, 0..1
  float RedWave = 0, GreenWave = 0, BlueWave = 0;                 // current pulse terms, 0..1 scale
  tw::Color ObjectColor;                                          // not read
  bool LeftLane = false, RightLane = false;                       // side switches; both: hazard
  tw::Vec3 OriginalScale{1, 1, 1};  // the left light's local scale at creation
  float MultiplierPace = 0;         // grows while lit (per second of frame time / 4)
  // Optional rear lamps (scene-owned, each with a MeshRenderer): seen from behind, a vehicle
  // signals with these. Each follows its side's light every frame: shown when it is shown, the
  // same colour, and its own size at creation scaled as the light's size is to OriginalScale.
  tw::Ref<tw::GameObject> LightLeftRear;
  tw::Ref<tw::GameObject> LightRightRear;

  // The light(s) being animated; Target2 is set by the hazard state and never cleared.
  tw::GameObject* target() const { return Target.get(); }
  tw::GameObject* target2() const { return Target2.get(); }
  // Whether the scene shows the left light while off (the menu scene does).
  bool InMenuScene() const;

  // Defined here rather than in the .cpp file so the class has no key function: the traffic
  // library reads and writes these switches (and finds the component) without linking this one.
  void OnCreated() override { Setup(); }
  void OnFrame() override { FrameStep(); }

 private:
  void Setup();
  void FrameStep();
  // Colour and scale written to one light and to its rear lamp (skipped when absent).
  void Paint(tw::GameObject* light, const tw::Color& c, const tw::Vec3& scale);
  void PaintLamp(tw::GameObject* lamp, tw::Ref<tw::MeshRenderer>& renderer, const tw::Color& c,
                 const tw::Vec3& scale);
  tw::MeshRenderer* RendererOf(tw::GameObject* lamp, tw::Ref<tw::MeshRenderer>& cached);
  // Shows or hides each rear lamp with its side's light.
  void FollowLights();

  tw::Ref<tw::GameObject> Target, Target2;
  // Renderers of the lights and rear lamps, found once.
  tw::Ref<tw::MeshRenderer> leftRenderer_, rightRenderer_, leftRearRenderer_, rightRearRenderer_;
  // The rear lamps' local scales at creation.
  tw::Vec3 leftRearScale_{1, 1, 1}, rightRearScale_{1, 1, 1};
  bool reported_ = false;  // a missing light or renderer has been reported
  // What the off state last wrote: while it is still what the off state would write, the lights
  // (this component's own objects) are left alone instead of being rewritten every frame.
  bool offApplied_ = false;
  bool offLeftLane_ = false, offRightLane_ = false;
  tw::Color offColor_;
  tw::Vec3 offScale_{0, 0, 0};
};
