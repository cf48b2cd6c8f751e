// Pointer rays, release claims, button faces and clicks of the legacy garage's menus.
#include "legacy/MenuRay.h"

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace {

// Kept by each World: the frame whose release a menu has acted on.
struct ReleaseClaim {
  // Starts at -1 so that frame 0 does not pass for a frame already claimed.
  long frame = -1;
};

// Creates the claim on first use and leaves it with the world, so menus of two worlds do not block
// each other.
ReleaseClaim& Claim(tw::World& world) {
  if (ReleaseClaim* c = world.service<ReleaseClaim>()) return *c;
  return *world.SetService(std::make_shared<ReleaseClaim>());
}

}  // namespace

TW_RECORD(ClsTextMesh) {
  t.Field("Text", &ClsTextMesh::Text);
  t.Field("Outline", &ClsTextMesh::Outline);
  t.Field("Bevel", &ClsTextMesh::Bevel);
}

void ClsTextMesh::SetText(const std::string& t) const {
  for (const tw::Ref<tw::TextMesh>* r : {&Text, &Outline, &Bevel})
    if (tw::TextMesh* m = r->get()) m->text = t;
}

void ClsTextMesh::SetColor(const tw::Color& c) const {
  if (tw::TextMesh* m = Text.get()) m->color = c;
}

std::string ClsTextMesh::text() const {
  const tw::TextMesh* m = Text.get();
  return m ? m->text : std::string();
}

bool MenuRay::Cast(const tw::Component& who, const tw::Camera* camera, tw::Vec2 p,
                   tw::RaycastHit& hit, bool& warned) {
  if (!camera) {
    // The flag belongs to the calling menu, so each menu reports its missing camera once and not
    // at every release.
    if (!warned) {
      warned = true;
      tw::Log::Error("{}: no uiCamera; its 3D buttons cannot be pressed", who.name());
    }
    return false;
  }
  const tw::Ray ray = camera->ScreenPointToRay(p);
  tw::RaycastHit found;
  // A hit without an object counts as a miss, so after true the caller may use hit.gameObject
  // unchecked. After false its hit is left as it was.
  if (!tw::Physics::Raycast(who.world(), ray.origin, ray.direction, kRayLength, tw::kAllLayers,
                            &found) ||
      !found.gameObject)
    return false;
  hit = found;
  return true;
}

// The claim needs no reset, because it is tied to the frame number: in frame 120 the first call
// stores 120 and returns true, a second returns false, and in frame 121 the stored 120 no longer
// matches.
bool MenuRay::ClaimRelease(tw::World& world) {
  ReleaseClaim& c = Claim(world);
  const long frame = world.time().frameCount;
  if (c.frame == frame) return false;
  c.frame = frame;
  return true;
}

// Only looks, and creates nothing: a world without a claim object has had no release claimed.
bool MenuRay::ReleaseClaimed(const tw::World& world) {
  const ReleaseClaim* c = world.service<ReleaseClaim>();
  return c && c->frame == world.time().frameCount;
}

void MenuRay::SetFace(tw::GameObject* button, const std::vector<tw::Ref<tw::Texture>>& faces,
                      int index) {
  if (!button || index < 0 || index >= static_cast<int>(faces.size()) || !faces[index]) return;
  // The button object or, for a button with a label, its face below it.
  auto* renderer = button->GetComponentInChildren<tw::MeshRenderer>(true);
  tw::Material* material = renderer ? renderer->material(0) : nullptr;
  if (!material) return;
  tw::Texture* texture = faces[static_cast<size_t>(index)].get();
  // Menus call this every frame while the pointer is up, so an unchanged face must not mark the
  // material as changed again.
  if (material->mainTexture.get() == texture) return;
  // The resource store owns the texture while the menu refers to it; the material borrows it.
  material->mainTexture = std::shared_ptr<tw::Texture>(std::shared_ptr<tw::Texture>(), texture);
  material->MarkChanged();
}

void MenuRay::PlayClick(tw::World& world) {
  tw::GameObject* o = world.FindWithTag("ClickSound");
  if (tw::AudioSource* s = o ? o->GetComponent<tw::AudioSource>() : nullptr) s->Play();
}

void MenuRay::Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get()) g->SetActive(on);
}

// Tells the object's own switch only; it may be on while a parent is hidden.
bool MenuRay::Shown(const tw::Ref<tw::GameObject>& o) {
  const tw::GameObject* g = o.get();
  return g && g->activeSelf();
}
