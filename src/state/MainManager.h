// The holder of the settings record's life cycle: start-up when created, a save when focus is
// lost, the application quits or the holder is destroyed. The first holder lives for the whole
// process; one that a later scene brings along removes itself without loading or saving.
#pragma once

#include "state/Singleton.h"

class MainManager : public GenericSingleton<MainManager> {
 public:
  void OnCreated() override;
  void OnStart() override;
  void OnFocus(bool hasFocus) override;
  // Replaces the singleton's quit hook: the save matters more than clearing the instance.
  void OnQuit() override;
  void OnDestroyed() override;

  // A later scene's second holder, on its way out.
  bool isDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};
