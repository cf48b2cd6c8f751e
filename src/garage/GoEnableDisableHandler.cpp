// The life-cycle moments of GoEnableDisableHandler, each running the lists when it is the chosen
// one.
#include "garage/GoEnableDisableHandler.h"

#include "platform/core/TypeRegistry.h"

TW_REGISTRATION(EnableDisablePointsEnum) {
  tw::RegisterEnumType<EnableDisablePoints>(
      "EnableDisablePoints",
      {{"None", 0}, {"Created", 1}, {"Enabled", 2}, {"Started", 3}, {"Disabled", 4}});
}

TW_COMPONENT(GoEnableDisableHandler) {
  t.Field("EnableDisableAt", &GoEnableDisableHandler::EnableDisableAt);
  t.Field("ClsEnableDisableGos", &GoEnableDisableHandler::ClsEnableDisableGos);
}

void GoEnableDisableHandler::FncEnableDisableGos(const ClassEnableDisableGos& gos) {
  // Copies of the lists: hiding an object may run hooks that edit the authored lists.
  const auto enable = gos.EnableGos;
  const auto disable = gos.DisableGos;
  for (const auto& o : enable)
    if (tw::GameObject* g = o.get()) g->SetActive(true);
  for (const auto& o : disable)
    if (tw::GameObject* g = o.get()) g->SetActive(false);
}

void GoEnableDisableHandler::At(EnableDisablePoints moment) {
  if (EnableDisableAt == moment) FncEnableDisableGos(ClsEnableDisableGos);
}

void GoEnableDisableHandler::OnCreated() { At(EnableDisablePoints::Created); }
void GoEnableDisableHandler::OnEnabled() { At(EnableDisablePoints::Enabled); }
void GoEnableDisableHandler::OnStart() { At(EnableDisablePoints::Started); }
void GoEnableDisableHandler::OnDisabled() { At(EnableDisablePoints::Disabled); }
