// The legacy levels' end-of-run panel of 3D texts: when it is shown after a run it pays the run's
// cash into the legacy garage's coins ("TotalCoins") at once, then shows the score (with a sticker
// for a new record), the distance, the high-speed time, the overtakes and the checkpoints with
// their cash one after another (game time 0.8, 1.1, 1.4 and 1.7 s), counts the cash up and slides
// its two buttons back in: one plays the level again, the other returns to the legacy garage.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class Camera;
class TextMesh;
}  // namespace tw

class EndScoreDisplayer : public tw::Component {
 public:
  // The buttons wait this far out along their own x axes until the results are in.
  static constexpr float kButtonsAway = 40;

  // ---- authored (scene objects)
  tw::Ref<tw::TextMesh> cashText, distancetext, highSpeedText, OvertakesText, overtakesTextCash,
      CheckpointsText, CheckpointsTextCash, distanceTextCash, highspeedTextCash, scoreText,
      availableCashText;
  float coins = 0;  // the count-up's start value
  tw::Ref<tw::GameObject> playAgainButton, mainMenuButton;
  std::vector<tw::Vec3> originalPositions;  // the buttons' local positions, filled when shown
  tw::Ref<tw::GameObject> NewSticker;
  // Pointer rays to the two buttons start from this camera; "mainMenuButton" loads menuScene.
  tw::Ref<tw::Camera> uiCamera;
  std::string menuScene = "ClassicGarage";

  void OnEnabled() override;
  void OnFrame() override;

  void startDistanceCount();
  void HighSpeed();
  void ShowOvertakes();
  void ShowCheckpoints();
  // Count-up callback: the cash text shows `newValue` rounded half to even.
  void changeCashText(float newValue);
  // Whole metres followed by "m" in the distance text (the sequence does not call it).
  void changeDistanceText(float newValue);
  void showButtons();
  // The button of the panel under screen pixel p acts (after a release there).
  void ReleaseAt(tw::Vec2 p);

  bool paidRun() const { return paidRun_; }

 private:
  bool paidRun_ = false;  // this panel's run is in the coins
  bool warnedCamera_ = false;
};
