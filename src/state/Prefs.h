// Names of the fixed preference keys and of the UI canvases (each constant's value is its name).
#pragma once

#include <string>
#include <string_view>

struct Prefs {
  static constexpr const char* FirstGameRun = "FirstGameRun";
  static constexpr const char* MoneyInBank = "MoneyInBank";
  static constexpr const char* ControllerType = "ControllerType";
  static constexpr const char* SelectedCarIndex = "SelectedCarIndex";
  static constexpr const char* SelectedColorIndex = "SelectedColorIndex";
  static constexpr const char* SelectedWheelIndex = "SelectedWheelIndex";
  static constexpr const char* TutorialShowTimes = "TutorialShowTimes";
  static constexpr const char* QualityLevel = "QualityLevel";
  static constexpr const char* SfxVolume = "SfxVolume";
  static constexpr const char* MusicVolume = "MusicVolume";
  // A level scene's best score; each scene name (the " 1" variants too) keeps its own.
  static std::string HighScore(std::string_view scene) { return std::string(scene) + "HighScore"; }
};

struct Canvases {
  static constexpr const char* MainMenu = "MainMenu";
  static constexpr const char* SelectVehicle = "SelectVehicle";
  static constexpr const char* SelectMap = "SelectMap";
  static constexpr const char* Settings = "Settings";
  static constexpr const char* Quit = "Quit";
  static constexpr const char* Buy = "Buy";
  static constexpr const char* FreeCash = "FreeCash";
  static constexpr const char* TopBar = "TopBar";
  static constexpr const char* GamePlay = "GamePlay";
  static constexpr const char* Pause = "Pause";
  static constexpr const char* LevelComplete = "LevelComplete";
  static constexpr const char* Tutorial = "Tutorial";
};
