// The legacy menu's back key, page by page.
#include "sceneflow/MenuBackButonHandler.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "shared/carSelectionState.h"

// Keeps no record of the current page: on each Escape release it reads the page objects' own
// active flags, then switches one page on and another off, so page changes made elsewhere are
// picked up.
TW_COMPONENT(MenuBackButonHandler) {
  t.Field("buyPopUpObj", &MenuBackButonHandler::buyPopUpObj);
  t.Field("menuObj", &MenuBackButonHandler::menuObj);
  t.Field("levelSelectObj", &MenuBackButonHandler::levelSelectObj);
  t.Field("carSelectObj", &MenuBackButonHandler::carSelectObj);
}

namespace {
// A page that is not authored counts as closed.
bool IsOpen(const tw::Ref<tw::GameObject>& page) { return page && page->activeSelf(); }
void Show(const tw::Ref<tw::GameObject>& page, bool on) {
  // An unset page is skipped, so the other half of a swap still happens.
  if (tw::GameObject* g = page.get()) g->SetActive(on);
}
}  // namespace

void MenuBackButonHandler::OnStart() { tw::Log::Info("{}", gameObject()->name()); }

void MenuBackButonHandler::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in || !in->GetKeyUp(tw::Key::Escape)) return;
  if (IsOpen(buyPopUpObj)) return;
  // Tested before the level selection: if both are active, this release closes only the car
  // selection.
  if (IsOpen(carSelectObj)) {
    Show(menuObj, true);
    Show(carSelectObj, false);
  } else if (IsOpen(levelSelectObj)) {
    Show(carSelectObj, true);
    shared::carSelection.canRenderGUI = true;  // the stat bars are drawn again
    Show(levelSelectObj, false);
  }
}
