// The level buttons, the back button and the two badges that bounce when pressed.
#include "legacy/levelSelection.h"

#include "legacy/MenuRay.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "shared/MouseDragState.h"
#include "shared/carSelectionState.h"

// Handles the left button over the level menu in two halves. A press only gives feedback: a click
// sound, the pressed face or a bounce. A release casts its own ray and hands the hit name to Act,
// so what lies under the pointer at release decides, whatever was pressed. Act either returns to
// the car selection or records the level and shows the spinner.
TW_COMPONENT(levelSelection) {
  t.Field("uiCamera", &levelSelection::uiCamera);
  t.Field("buttonTexture", &levelSelection::buttonTexture);
  t.Field("backButton", &levelSelection::backButton);
  t.Field("carSelectionMenu", &levelSelection::carSelectionMenu);
  t.Field("loadingSpinner", &levelSelection::loadingSpinner);
}

// The match is exact, case included: "city" gives "City", while "City" gives "", which Act takes
// as not a level button.
std::string levelSelection::LevelOf(const std::string& n) {
  if (n == "highway") return "highway";
  if (n == "city") return "City";
  if (n == "Desert") return "Desert";
  if (n == "japan") return "Japan";
  if (n == "Snow") return "Snow";
  return "";
}

// The back button shows its released face from the start.
void levelSelection::OnEnabled() { MenuRay::SetFace(backButton.get(), buttonTexture, 0); }

void levelSelection::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  if (in->GetMouseButtonDown(0) && !shared::MouseDrag.isDrag) PressAt(in->mousePosition());
  if (in->GetMouseButtonUp(0)) {
    // Done on each release, even one that ends a drag or lies off the button; otherwise the face
    // set by PressAt could stay pressed.
    MenuRay::SetFace(backButton.get(), buttonTexture, 0);
    if (!shared::MouseDrag.isDrag) ReleaseAt(in->mousePosition());
  }
}

void levelSelection::PressAt(tw::Vec2 p) {
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  MenuRay::PlayClick(world());
  const std::string& n = hit.gameObject->name();
  if (n == "back") MenuRay::SetFace(hit.gameObject, buttonTexture, 1);
  if (n == "dayLight" || n == "Sunny") tw::tween::PunchScale(hit.gameObject, tw::Vec3(1, 1, 0), 0.3f);
}

void levelSelection::ReleaseAt(tw::Vec2 p) {
  if (MenuRay::ReleaseClaimed(world())) return;
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  if (Act(hit.gameObject->name())) MenuRay::ClaimRelease(world());
}

bool levelSelection::Act(const std::string& n) {
  if (n == "back") {
    gameObject()->SetActive(false);
    MenuRay::Show(carSelectionMenu, true);
    // The car selection's stat bars come back with it, as with the back key.
    shared::carSelection.canRenderGUI = true;
    return true;
  }
  const std::string level = LevelOf(n);
  if (level.empty()) return false;
  // Stored before the spinner is shown, because the spinner loads the level named here.
  levelName = level;
  MenuRay::Show(loadingSpinner, true);
  gameObject()->SetActive(false);
  return true;
}
