// Fitting a new window into the display's usable area.
#include "platform/render/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace tw {

// Sizes and centres a new window using one scale for both axes, capped at 1 so that it never
// enlarges the window.
WindowBox PlaceWindow(int width, int height, const WindowBox& usable, float maxShare) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (usable.w <= 0 || usable.h <= 0) return {usable.x, usable.y, width, height};
  const float share = std::clamp(maxShare, 0.1f, 1.0f);
  // Example: 1280 x 720 in a 1000 x 1800 area with share 0.9 scales by 900 / 1280, giving 900 x
  // 506 at offset (50, 647).
  const float scale = std::min({1.0f, share * static_cast<float>(usable.w) / static_cast<float>(width),
                                share * static_cast<float>(usable.h) / static_cast<float>(height)});
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

}  // namespace tw
