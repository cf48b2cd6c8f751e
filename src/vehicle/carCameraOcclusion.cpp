// The chase camera keeps the player's car in sight: in the chase views a traffic vehicle or
// opponent that stands between the camera and the car, or passes right beside the camera, fades
// to a ghost; in every view one the camera is inside or brushing past disappears at once (no
// frame of a truck's side filling the screen); each fades back once it is out of the way.
// Drawing only: the vehicles still count as seen by the camera.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderable.h"
#include "platform/render/Renderer.h"
#include "vehicle/carCamera.h"

namespace {

// Whether the segment from a to b passes through the box (slab test).
bool SegmentHitsBox(const tw::Vec3& a, const tw::Vec3& b, const tw::Bounds& box) {
  const tw::Vec3 lo = box.min(), hi = box.max(), d = b - a;
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float near = (lo[i] - a[i]) / d[i], far = (hi[i] - a[i]) / d[i];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

// How far a point is from a box (0 inside it).
float DistanceToBox(const tw::Vec3& p, const tw::Bounds& box) {
  const tw::Vec3 outside = glm::max(glm::abs(p - box.center) - box.extents, tw::Vec3(0));
  return glm::length(outside);
}

// The box round the meshes among `parts` (trails and particles reach far beyond a vehicle),
// relative to `root`'s position: vehicles keep their shape, so it is measured once and then
// follows the root.
bool LocalMeshBounds(const tw::GameObject& root,
                     const std::vector<tw::Ref<tw::Renderable>>& parts, tw::Bounds& out) {
  bool any = false;
  for (const auto& ref : parts) {
    tw::Renderable* r = ref.get();
    tw::Bounds b;
    if (!r || r->kind() != tw::RenderableKind::Mesh || !r->isActiveAndEnabled() ||
        !r->WorldBounds(b))
      continue;
    if (any)
      out.Encapsulate(b);
    else
      out = b;
    any = true;
  }
  if (any) out.center -= root.transform().position();
  return any;
}

tw::Bounds Placed(const tw::Bounds& local, const tw::GameObject& root) {
  return {local.center + root.transform().position(), local.extents};
}

void Collect(tw::GameObject* root, std::vector<tw::Ref<tw::Renderable>>& parts) {
  parts.clear();
  for (tw::Renderable* r : root->GetComponentsInChildren<tw::Renderable>(true)) parts.emplace_back(r);
}

void SetFade(const std::vector<tw::Ref<tw::Renderable>>& parts, float fade) {
  for (const auto& ref : parts)
    if (tw::Renderable* r = ref.get()) r->fade = fade;
}

bool IsOccluderTag(const std::string& tag) {
  for (const char* t : carCamera::kOccluderTags)
    if (tag == t) return true;
  return false;
}

}  // namespace

void carCamera::RefreshOccluders() {
  tw::World& w = world();
  tw::GameObject* target = targetTrans.get();
  // The list stands while no object came or went and the tagged vehicles are the listed ones
  // (one leaving and another arriving in the same frame keeps the object count).
  size_t tagged = 0, listed = 0;
  for (const char* tag : kOccluderTags) tagged += w.CountWithTag(tag);
  for (const Occluder& o : occluders_)
    if (tw::GameObject* root = o.root.get(); root && root->activeInHierarchy() &&
                                             IsOccluderTag(root->tag()))
      ++listed;
  if (w.objectCount() == occluderObjects_ && occluderTarget_ == target && tagged == listed)
    return;
  occluderObjects_ = w.objectCount();
  occluderTarget_ = target;
  targetParts_.clear();
  targetHasBox_ = false;
  if (target) {
    Collect(target, targetParts_);
    targetHasBox_ = LocalMeshBounds(*target, targetParts_, targetBox_);
  }

  std::vector<Occluder> next;
  for (const char* tag : kOccluderTags)
    for (tw::GameObject* root : w.FindAllWithTag(tag)) {
      if (root == target) continue;
      Occluder o;
      o.root = root;
      for (const Occluder& old : occluders_)
        if (old.root == root) o.fade = old.fade;
      Collect(root, o.parts);
      o.hasBox = LocalMeshBounds(*root, o.parts, o.box);
      next.push_back(std::move(o));
    }
  // A vehicle that is no longer a candidate (untagged, switched off) is drawn in full again.
  for (const Occluder& old : occluders_) {
    tw::GameObject* root = old.root.get();
    if (!root) continue;
    const bool kept = std::any_of(next.begin(), next.end(),
                                  [root](const Occluder& o) { return o.root == root; });
    if (!kept) SetFade(old.parts, 1);
  }
  occluders_ = std::move(next);
}

float carCamera::ViewShare(const tw::Bounds& box) const {
  int hits = 0;
  for (const auto& [from, to] : viewRays_) hits += SegmentHitsBox(from, to, box);
  return static_cast<float>(hits) / static_cast<float>(viewRays_.size());
}

void carCamera::RestoreOccluders() {
  for (Occluder& o : occluders_) {
    o.fade = 1;
    SetFade(o.parts, 1);
  }
  occluders_.clear();
  targetParts_.clear();
  targetHasBox_ = false;
  occluderTarget_ = nullptr;
  occluderObjects_ = static_cast<size_t>(-1);
}

void carCamera::FadeOccluders(float dt) {
  // Nothing is drawn without a GPU: headless runs spend nothing on it.
  if (const tw::Renderer* r = world().service<tw::Renderer>();
      r && r->backend() == tw::RenderBackend::Null) {
    if (!occluders_.empty()) RestoreOccluders();
    return;
  }
  RefreshOccluders();
  tw::GameObject* eye = myCamera ? myCamera->gameObject() : gameObject();
  const tw::Vec3 camera = eye->transform().position();
  tw::GameObject* target = targetTrans.get();
  const bool haveCar = target && targetHasBox_;
  const tw::Bounds car = haveCar ? Placed(targetBox_, *target) : tw::Bounds{};

  // Lines of sight from the camera to the middle and to points near the corners of the car.
  std::array<tw::Vec3, 9> sights{};
  if (haveCar) {
    sights[0] = car.center;
    for (int i = 0; i < 8; ++i) {
      const tw::Vec3 sign((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
      sights[static_cast<size_t>(i) + 1] = car.center + sign * car.extents * 0.75f;
    }
  }
  // Rays through an even grid of the view, made when a vehicle near enough to fill much of it
  // first needs them.
  const tw::Camera* view = myCamera.get();
  bool raysMade = false;
  auto makeRays = [&] {
    raysMade = true;
    const tw::Rect px = view->pixelRect();
    for (int i = 0; i < kViewSamples * kViewSamples; ++i) {
      const float u = (static_cast<float>(i % kViewSamples) + 0.5f) / kViewSamples;
      const float v = (static_cast<float>(i / kViewSamples) + 0.5f) / kViewSamples;
      const tw::Ray ray = view->ScreenPointToRay({px.x + u * px.w, px.y + v * px.h});
      viewRays_[static_cast<size_t>(i)] = {ray.origin, ray.origin + ray.direction * kViewReach};
    }
  };

  // From inside the car (mode 3) the car hides nothing and the vehicle just ahead is the one
  // to watch: only one the camera is inside goes.
  const bool chase = cameraMode == 1 || cameraMode == 2;
  const float step = kFadeRate * std::max(0.0f, dt);
  for (Occluder& o : occluders_) {
    tw::GameObject* root = o.root.get();
    if (!root) continue;
    float want = 1;
    if (haveCar && o.hasBox && root->activeInHierarchy()) {
      const tw::Bounds box = Placed(o.box, *root);
      const float distance = DistanceToBox(camera, box);
      if (distance < kCameraClearance) {
        want = 0;
      } else if (!chase) {
        want = 1;
      } else if (distance < kNearDistance) {
        want = kOccluderFade;
      } else {
        for (const tw::Vec3& p : sights)
          if (SegmentHitsBox(camera, p, box)) {
            want = kOccluderFade;
            break;
          }
        if (want == 1 && view && distance < kShareRange) {
          if (!raysMade) makeRays();
          if (ViewShare(box) >= kFillShare) want = kOccluderFade;
        }
      }
    }
    // Out of the way at once when the camera is in it; every other change is a short fade.
    const float before = o.fade;
    if (want == 0)
      o.fade = 0;
    else if (o.fade < want)
      o.fade = std::min(want, o.fade + step);
    else
      o.fade = std::max(want, o.fade - step);
    if (o.fade != before) SetFade(o.parts, o.fade);
  }
}

void carCamera::OnDisabled() { RestoreOccluders(); }
