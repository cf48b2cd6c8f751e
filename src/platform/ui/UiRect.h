// The anchored layout of a canvas element: anchors in its parent's rectangle, a pivot, an
// anchored position and a size delta, so content keeps its place on any window shape.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/UiBehaviour.h"

namespace tw {

// Layout values are canvas units with y UP and (0, 0) at the parent's bottom-left corner, as
// anchors and pivots are usually thought of. The object's transform also counts: its local
// position (x, y) adds to the anchored position (tweens and the animator move it), and its local
// scale (x, y) scales the element and its children about the pivot. Rotation is ignored.
class UiRect : public UiBehaviour {
 public:
  UiRect() { asRect_ = this; }
  Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's size
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};       // 0..1 of the own size
  Vec2 anchoredPosition{0, 0};  // the pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};     // size beyond the anchors' span

  // Results of the last layout (see UiSystem): the rectangle in window pixels (top-left
  // origin, scale included) and the pixels per canvas unit of this element.
  const Rect& rect() const { return rect_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // True once an active canvas has laid this element out.
  bool laidOut() const { return laidOut_; }

 private:
  friend class UiSystem;
  Rect rect_;
  float pixelsPerUnit_ = 1;
  bool laidOut_ = false;
};

// The element's rectangle in its parent's local canvas units (y up), from the parent's
// rectangle in the same units. `offset` is the transform's local position (x, y).
struct LocalRect {
  Vec2 min{0, 0}, size{0, 0};
  Vec2 pivotPoint{0, 0};
};
LocalRect LayoutRect(const UiRect& r, const LocalRect& parent, Vec2 offset);

}  // namespace tw
