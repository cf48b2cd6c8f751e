// An on-screen button that pushes a virtual input axis toward a value while held (the left and
// right steering buttons publish "Horizontal" -1 and +1; both held cancel out).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiBehaviour.h"
#include "platform/ui/UiPointerHandler.h"

namespace tw {

class UiAxisButton : public UiBehaviour, public UiPointerHandler {
 public:
  std::string axisName = "Horizontal";
  float axisValue = 1;      // published while held
  float responseSpeed = 3;  // units per second toward axisValue; 0: at once
  float returnSpeed = 3;    // units per second back to 0; 0: at once

  float value() const { return value_; }
  bool isHeld() const { return !pointers_.empty(); }

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  std::vector<int> pointers_;
  float value_ = 0;
};

}  // namespace tw
