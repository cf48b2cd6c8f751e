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

  // The legacy 3D garage. Its cars are numbered by their place in its car list (the catalogue's
  // order, so the stat keys are the catalogue's too) and named by their showroom objects.
  static constexpr const char* InitialCarsSetupComplete = "InitialCarsSetupComplete";
  static constexpr const char* selectedCarIndex = "selectedCarIndex";
  static constexpr const char* TotalCoins = "TotalCoins";  // that garage's coin balance
  static constexpr const char* RatePopupDateTime = "RatePopupDateTime";
  static constexpr const char* CanShowRatePopup = "CanShowRatePopup";
  // The number of the next screenshot the developer key writes.
  static constexpr const char* number = "number";
  // "car0Speed": a car's stat ("Speed", "Handling" or "Brakes"), shared with the catalogue.
  static std::string CarStat(int car, std::string_view stat) { return "car" + std::to_string(car) + std::string(stat); }
  // "car0UpgradedSpeed": upgrades bought for that stat in the legacy garage.
  static std::string CarUpgraded(int car, std::string_view stat) {
    return "car" + std::to_string(car) + "Upgraded" + std::string(stat);
  }
  static std::string CarPurchased(int car) { return "iscar" + std::to_string(car) + "Purchased"; }
  // The car's current paint, "<car>_<colour>".
  static std::string CarColor(int car) { return "Car" + std::to_string(car) + "Color"; }
  // The car's current wheel set, the name of a wheel template ("<car>_WS_2").
  static std::string CarWheels(int car) { return "car" + std::to_string(car) + "Wheels"; }
  // "PebbleColors/Pebble_Red": 1 when that paint is owned for that car.
  static std::string PaintOwned(std::string_view car, std::string_view colour) {
    return std::string(car) + "Colors/" + std::string(car) + "_" + std::string(colour);
  }
  // "Pebble_WS_3": 1 when that wheel set is owned; `set` is "_WS_" and its number.
  static std::string WheelSetOwned(std::string_view car, std::string_view set) {
    return std::string(car) + std::string(set);
  }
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
