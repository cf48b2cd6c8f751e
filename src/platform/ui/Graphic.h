// Base of the drawn canvas elements (Image, Text): colour, raycast target, and the tint that a
// button or toggle applies on top of the authored colour.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiBehaviour.h"

namespace tw {

class Graphic : public UiBehaviour {
 public:
  Color color = Color::White();
  // Hit by pointers (and so blocks them from the world).
  bool raycastTarget = true;

  // Multiplies `color` when drawn; set by selectables, not authored.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }

 protected:
  Graphic() { asGraphic_ = this; }

 private:
  Color tint_ = Color::White();
};

// Component-wise product of two colours.
inline Color ColorMul(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace tw
