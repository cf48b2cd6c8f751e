// The settings record: the player's options, the start-up sequence (first-run reset, load) and
// the save, with two single-slot change notifications. One shared instance per process.
#pragma once

#include "platform/core/Events.h"
#include "platform/core/TypeRegistry.h"

enum class ControlTypes { Accelerometer = 0, Buttons = 1, Steering = 2 };
enum class QualityLevels { Low = 0, Medium = 1, High = 2, Ultra = 3 };

using DelegateControllerType = tw::Slot<int>;
using DelegateSfxSettings = tw::Slot<>;

class SO_MainManager : public tw::Asset {
 public:
  int ControlType = 0;
  DelegateControllerType DelControllerType;
  int QualityLevel = static_cast<int>(QualityLevels::High);  // until the first load
  float SfxVolume = 1.0f;
  float MusicVolume = 1.0f;
  DelegateSfxSettings DelSfxSettings;

  // Loads the resource "SO_MainManager" on first use; a failed load is retried next time.
  static SO_MainManager* Instance();
  // Tests and tools: forget the cached record so the next Instance() loads it again.
  static void ResetInstance();
  // Tests and tools: use this record as the shared one (not owned).
  static void SetInstance(SO_MainManager* record);

  void FncAwake();
  void FncStart();
  void FncOnExit();
  void FncResetData();
  void FncChangeControls(int controller);
  void UiChangeSfxSettings(float volume);
  void UiChangeMusicSettings(float volume);

 private:
  void FirstGameRun();
  void LoadData();
  void SaveData();
  static inline tw::Ref<SO_MainManager> instance;
};
