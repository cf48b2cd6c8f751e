// The legacy garage's main menu: on its first run it sets up every car's keys, puts each car's
// wheel set and the selected car's paint on the showroom cars and shows the selected car; its
// buttons lead to the car selection, the store pages, the canvas garage and out of the game.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"

namespace tw {
class Camera;
}
class carSelection;
class SO_GameLinks;

class MainMenu : public tw::Component {
 public:
  // Cars, ownership and stats set by the first run (only for cars without a speed key).
  struct InitialStats {
    int owned, speed, handling, brakes;
  };
  static constexpr InitialStats kInitialStats[] = {{1, 25, 20, 15}, {0, 30, 35, 20}, {0, 55, 40, 40},
                                                   {0, 50, 30, 35}, {0, 70, 70, 65}, {0, 85, 75, 80}};
  static constexpr const char* kCanvasGarage = "S1_MainMenu";

  tw::Ref<tw::Camera> uiCamera;
  std::vector<tw::Ref<tw::Texture>> buttonTexture;  // [0] released, [1] pressed
  std::vector<tw::Ref<tw::GameObject>> buttons;     // every button of the page
  tw::Ref<carSelection> carSelectionMenu;           // the car selection, with the car list
  tw::Ref<SO_GameLinks> links;                      // none: the resource "Garage/SO_GameLinks"

  // The first-run set-up of the keys of these cars (named by their objects, in list order).
  static void InitialCarsSetup(const std::vector<std::string>& carNames);

  void OnStart() override;
  void OnFrame() override;
  void ReleaseAt(tw::Vec2 p);
  bool Act(const std::string& n);

 private:
  SO_GameLinks* Links();
  bool warnedCamera_ = false;
};
