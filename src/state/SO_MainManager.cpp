// Start-up, load and save of the options; the vehicle catalogue is loaded and saved with them.
#include "state/SO_MainManager.h"

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "state/Prefs.h"
#include "state/SO_PlayerVehicles.h"

// Holds the player's options in memory and moves them, together with the vehicle catalogue,
// between the fields and the preference store. FncAwake settles whether this is a first run,
// resets if so, and then loads; FncOnExit writes the options and the catalogue back. Between those
// two, the change methods touch only the fields and notify a listener, so a new value reaches the
// store with the save in FncOnExit.
TW_COMPONENT(SO_MainManager) {
  t.Field("ControlType", &SO_MainManager::ControlType).Range(0, 2);  // ControlTypes
  t.Field("QualityLevel", &SO_MainManager::QualityLevel).Range(0, 3);  // QualityLevels
  t.Field("SfxVolume", &SO_MainManager::SfxVolume).Range(0, 1);
  t.Field("MusicVolume", &SO_MainManager::MusicVolume).Range(0, 1);
  t.Method("FncAwake", &SO_MainManager::FncAwake);
  t.Method("FncStart", &SO_MainManager::FncStart);
  t.Method("FncOnExit", &SO_MainManager::FncOnExit);
  t.Method("FncResetData", &SO_MainManager::FncResetData);
  t.Method("FncChangeControls", &SO_MainManager::FncChangeControls);
  t.Method("UiChangeSfxSettings", &SO_MainManager::UiChangeSfxSettings);
  t.Method("UiChangeMusicSettings", &SO_MainManager::UiChangeMusicSettings);
}

SO_MainManager* SO_MainManager::Instance() {
  if (!instance) instance = tw::Resources::Load<SO_MainManager>("SO_MainManager");
  return instance.get();
}

void SO_MainManager::ResetInstance() { instance.reset(); }
void SO_MainManager::SetInstance(SO_MainManager* record) { instance = record; }

void SO_MainManager::FncAwake() {
  // The first-run check comes before the load, so that the load reads the values a reset has just
  // written.
  FirstGameRun();
  LoadData();
}

void SO_MainManager::FncStart() {}

void SO_MainManager::FncOnExit() { SaveData(); }

void SO_MainManager::FirstGameRun() {
  auto& prefs = tw::PrefStore::Current();
  if (prefs.GetInt(Prefs::FirstGameRun, 0) != 0) return;
  // Set before the bank check, so both ways out below leave the first run marked as done and the
  // next start returns above.
  prefs.SetInt(Prefs::FirstGameRun, 1);
  // A save that already holds a bank has had its first run: only its "FirstGameRun" key is gone
  // (a damaged save salvaged without it), and a reset would throw away all the rest.
  if (prefs.HasKey(Prefs::MoneyInBank)) {
    tw::Log::Error("settings: the save holds a bank but no \"FirstGameRun\"; keeping it as it is");
    return;
  }
  FncResetData();
}

// Works through the catalogue's FncClearData; the option fields here and their keys keep their
// values.
void SO_MainManager::FncResetData() {
  if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) cars->FncClearData();
}

void SO_MainManager::LoadData() {
  auto& prefs = tw::PrefStore::Current();
  if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) cars->FncLoadData();
  ControlType = prefs.GetInt(Prefs::ControllerType, 0);
  // A store without this key yields 0 (Low), which replaces the High the field starts with.
  QualityLevel = prefs.GetInt(Prefs::QualityLevel, 0);
  SfxVolume = prefs.GetFloat(Prefs::SfxVolume, 1.0f);
  MusicVolume = prefs.GetFloat(Prefs::MusicVolume, 1.0f);
}

void SO_MainManager::SaveData() {
  auto& prefs = tw::PrefStore::Current();
  if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) cars->FncSaveData();
  prefs.SetInt(Prefs::ControllerType, ControlType);
  prefs.SetInt(Prefs::QualityLevel, QualityLevel);
  prefs.SetFloat(Prefs::SfxVolume, SfxVolume);
  prefs.SetFloat(Prefs::MusicVolume, MusicVolume);
}

void SO_MainManager::FncChangeControls(int controller) {
  // The field is set before the call, so a listener that reads ControlType already sees the new
  // scheme.
  ControlType = controller;
  DelControllerType.Call(controller);
}

void SO_MainManager::UiChangeSfxSettings(float volume) {
  SfxVolume = volume;
  DelSfxSettings.Call();
}

void SO_MainManager::UiChangeMusicSettings(float volume) {
  MusicVolume = volume;
  DelSfxSettings.Call();
}
