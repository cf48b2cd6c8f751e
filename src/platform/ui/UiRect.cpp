// The anchored layout rule and UiRect's registration.
#include "platform/ui/UiRect.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

// Places an element in its parent: the anchors' span plus sizeDelta gives the size, and the pivot
// is set from the matching fraction of that span.
LocalRect LayoutRect(const UiRect& r, const LocalRect& parent, Vec2 offset) {
  const Vec2 aMin = parent.min + r.anchorMin * parent.size;
  const Vec2 aMax = parent.min + r.anchorMax * parent.size;
  LocalRect out;
  out.size = (aMax - aMin) + r.sizeDelta;
  const Vec2 reference = aMin + (aMax - aMin) * r.pivot;
  out.pivotPoint = reference + r.anchoredPosition + offset;
  // With a parent 800 wide, both anchors and the pivot at 0.5, sizeDelta 100 and anchoredPosition
  // 20, the pivot lands at 420 and min at 370.
  out.min = out.pivotPoint - out.size * r.pivot;
  return out;
}

TW_COMPONENT(UiRect) {
  t.Field("anchorMin", &UiRect::anchorMin);
  t.Field("anchorMax", &UiRect::anchorMax);
  t.Field("pivot", &UiRect::pivot);
  t.Field("anchoredPosition", &UiRect::anchoredPosition);
  t.Field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace tw
