// Keeps the first copy of an object alive across scene loads under "<name>_Holder"; a later
// scene's second copy attaches as the holder's second child and is destroyed.
#pragma once

#include "platform/core/Component.h"

class Immortality : public tw::Component {
 public:
  bool IsImmortal = true;
  void OnCreated() override;

 private:
  void CreateParentGo();
  void DestroyExtraChildren(tw::GameObject* holder);
};
