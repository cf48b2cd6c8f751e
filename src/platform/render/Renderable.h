// Base of every component the renderer draws (meshes, 3D text, trails, particles). It joins the
// World's renderer while enabled and tracks whether any camera saw it in the last frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"

namespace tw {

class Renderer;

enum class RenderableKind { Mesh, Text, Trail, Particles };

class Renderable : public Component {
 public:
  explicit Renderable(RenderableKind kind) : kind_(kind) {}
  ~Renderable() override;
  RenderableKind kind() const { return kind_; }

  // World-space bounds of what it draws; false when it currently draws nothing.
  virtual bool WorldBounds(Bounds& out) const = 0;

  // True when a camera's view held it in the last rendered frame. The null renderer decides
  // this the same way (frustum test of the bounds), so headless runs see the same transitions.
  bool isVisible() const { return visible_; }

  // How much of it is drawn, 0..1 (set by code, not authored): 1 in full; below 1 meshes keep
  // that share of their pixels in an even screen-door pattern (depth stays exact, so nothing
  // needs sorting) and effects and 3D text that share of their alpha; 0 draws nothing. Culling
  // ignores it: a faded renderer inside a camera's view still counts as visible, so fading never
  // sends OnBecameInvisible.
  float fade = 1;

  // Derived classes that override these call them first.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Renderer;
  RenderableKind kind_;
  Renderer* renderer_ = nullptr;  // the renderer holding it in its list, while enabled
  int slot_ = -1;
  bool visible_ = false;
  // Whether a component of the object listens for becoming invisible (rechecked when the
  // object's components change); headless frames test visibility only for those.
  bool ListensForInvisibility() const;
  mutable size_t listenCheckedCount_ = static_cast<size_t>(-1);
  mutable bool listens_ = true;
};

}  // namespace tw
