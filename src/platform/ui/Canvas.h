// A screen-space canvas: the root of a tree of UI elements drawn over the 3D view, scaled from
// a reference resolution to the window, and switched on and off by its object's name.
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/UiBehaviour.h"

namespace tw {

class World;

enum class CanvasScaleMode {
  ConstantPixelSize,    // one canvas unit is `scaleFactor` pixels
  ScaleWithScreenSize,  // units follow the window: see Canvas::ComputeScale
};

class Canvas : public UiBehaviour {
 public:
  Canvas() { asCanvas_ = this; }
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280, 720};  // pixels the layout was authored for
  // 0 matches the width, 1 the height, between: a logarithmic blend of the two.
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1;  // ConstantPixelSize only
  // Canvases draw in increasing order (ties: creation order); higher ones are hit first.
  int sortOrder = 0;

  // Pixels per canvas unit for a window of `screen` pixels.
  float ComputeScale(Vec2 screen) const;
  // From the last layout.
  float scale() const { return scale_; }
  long creationOrder() const { return order_; }

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class UiSystem;
  float scale_ = 1;
  long order_ = 0;
};

class UiCanvases {
 public:
  // Shows or hides the canvas whose object has this name (active or not). Returns false (and
  // logs) when no object of that name with a Canvas exists.
  static bool Show(World& world, std::string_view name, bool visible);
};

// Multiplies the alpha of its element and every child, and can make them non-interactable or
// transparent to pointers. Nested groups multiply unless `ignoreParentGroups`.
class CanvasGroup : public UiBehaviour {
 public:
  CanvasGroup() { asGroup_ = this; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace tw
