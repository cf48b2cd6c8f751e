// Shows and hides authored object lists at one chosen moment of its own life (created, each
// enabling, start, each disabling).
#pragma once

#include "garage/ClassEnableDisableGos.h"
#include "platform/core/Component.h"

enum class EnableDisablePoints { None = 0, Created = 1, Enabled = 2, Started = 3, Disabled = 4 };

class GoEnableDisableHandler : public tw::Component {
 public:
  EnableDisablePoints EnableDisableAt = EnableDisablePoints::Started;  // authored
  ClassEnableDisableGos ClsEnableDisableGos;                           // authored

  // Shows every EnableGos object in order, then hides every DisableGos object in order. Empty
  // (destroyed or unset) entries are skipped.
  static void FncEnableDisableGos(const ClassEnableDisableGos& gos);

  void OnCreated() override;
  void OnEnabled() override;
  void OnStart() override;
  void OnDisabled() override;

 private:
  void At(EnableDisablePoints moment);
};
