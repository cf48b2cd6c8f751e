// The screenshot key: G switches the window to 640 × 1136 (not full screen) and saves the last
// frame as "ScreenShot-<width>X<height>-<n>.png" in the data folder, n counting up under the
// preference key "number".
#pragma once

#include <string>

#include "platform/core/Component.h"

class takeScreenShot : public tw::Component {
 public:
  static constexpr int kShotWidth = 640, kShotHeight = 1136;

  // "ScreenShot-640X1136-0.png".
  static std::string FileName(const std::string& resolution, int n);

  void OnFrame() override;
  // One press of the key: resize, save, count. Returns the file written, or "" (logged).
  std::string TakeShot();

  const std::string& lastResolution() const { return resolution; }

 private:
  std::string resolution;  // "<width>X<height>" of the frame saved last
};
