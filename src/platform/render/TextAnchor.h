// Where text sits relative to its anchor point or box; shared by 3D text and canvas text.
#pragma once

namespace tw {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace tw
