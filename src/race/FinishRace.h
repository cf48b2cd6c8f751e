// The race controller on the finish-line trigger: it freezes every car during the count-down,
// releases them, shows the player's live position, records the order of arrival at the line,
// pays the prize of the first three places into the bank and shows the result.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "shared/FinishRaceState.h"

namespace tw {
class Image;
class Text;
}  // namespace tw
class CarController;

class FinishRace final : public tw::Component {
 public:
  enum class Result { Running, Completed, Failed };

  // Fields in the game's declaration order.
  int mapSize = 0;  // authored: length of one race unit along z, scene units
  int counter = 0;  // cars (the player and opponents) that have crossed the line
  tw::Ref<CarController> player;              // the player's car, found 0.3 s after the start
  tw::Ref<tw::Image> levelCompled, levelFailed;  // authored: the result images, one is shown
  tw::Ref<tw::Text> coundDownText;    // authored: the count-down digits
  tw::Ref<tw::Text> totalPlayerText;  // authored: "/" and the number of cars in the race
  tw::Ref<tw::Text> coinsText;        // authored: the prize
  tw::Ref<tw::Text> playerPosiiton;   // authored: the final place on success
  tw::Ref<tw::Text> gameplayPosition;  // authored: the live place, p/n
  std::vector<tw::Ref<tw::GameObject>> opponentPlayers;  // every opponent at the start
  tw::Ref<tw::GameObject> camSTop;  // the object tagged "CameraStop"
  int count = 0;                    // count-down value
  float timer = 0;                  // delay between the player's crossing and the result, seconds
  bool stopGame = false;            // the player has finished and the result delay runs

  // Race units of the race, set by the level handler; kept from one race scene to the next.
  static inline int& length = shared::FinishRace.length;

  // What a race paid and showed (for the headless summary; not part of the race rules).
  int prizePaid = 0;       // the prize added to the bank at the player's crossing
  int placeAtCrossing = 0;  // counter when the player crossed; 0 before
  int livePosition = 0;    // the place last shown in gameplayPosition; 0 before
  int placeAtResult = 0;   // counter when the result was shown (0.5 s after the crossing); 0 before
  Result result = Result::Running;

  // Count-down tick (by name, every second from the start).
  void TextChange();
  // Freezes the game (time scale 0); called by name 1.5 s after the player crosses.
  void SetTimer();
  // Shows the result once the result delay has run out.
  void STopGame();

  // The prize for crossing as `place` in race level `level` (1 pays 5000, 2 pays 3000, 3 pays
  // 1000 except in race level 1).
  static int PrizeFor(int place, int level);
  // Whether the result is a success: in race level 1 any place but the last of `cars`, in every
  // other level the first three.
  static bool IsSuccess(int place, int level, int cars);
  // Whether a race level (1 to 4) is chosen; without one the scene holds no race.
  static bool RaceIsSetUp();
  // The live place of the player when `behind` of the `opponents` are at or behind its z.
  static int LivePlace(int opponents, int behind) { return opponents + 1 - behind; }

  void OnCreated() override;
  void OnFrame() override;
  void OnTriggerEnter(tw::GameObject* other) override;

 private:
  tw::Routine StartUp();  // the start routine
  void PlayerCrossed(tw::GameObject* car);
  void PayPrize(int prize);
  void ShowText(const tw::Ref<tw::Text>& text, const std::string& value);
};
