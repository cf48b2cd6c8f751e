// The knock-out collider of an opponent.
#include "race/OppenentsEnd.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

TW_COMPONENT(OppenentsEnd) {
  t.Field("knokedOutText", &OppenentsEnd::knokedOutText);
  t.Field("carName", &OppenentsEnd::carName);
  t.Method("SetOffText", &OppenentsEnd::SetOffText);
}

void OppenentsEnd::OnContactBegin(const tw::Collision& collision) {
  if (collision.otherTag != "trafficCar") return;  // the exact tag
  if (tw::Text* text = knokedOutText.get()) {
    text->text = carName + " has been knocked out!";
    text->SetEnabled(true);
    text->gameObject()->SetActive(true);
  }
  Invoke("SetOffText", 2);
  // The opponent is this collider's parent; a collider without one takes itself out.
  tw::Transform* parent = transform().parent();
  (parent ? parent->gameObject() : gameObject())->SetActive(false);
}

void OppenentsEnd::SetOffText() {
  if (tw::Text* text = knokedOutText.get()) text->gameObject()->SetActive(false);
}
