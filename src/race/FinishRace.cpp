// The race controller: the start routine and count-down, the live position, the finish line
// with its prizes, the result and the freeze.
#include "race/FinishRace.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/AICar.h"
#include "shared/CarControllerState.h"
#include "shared/UiMainMenuState.h"
#include "state/Cash.h"
#include "state/Prefs.h"
#include "vehicle/CarController.h"

TW_COMPONENT(FinishRace) {
  t.Field("mapSize", &FinishRace::mapSize);
  t.Field("levelCompled", &FinishRace::levelCompled);
  t.Field("levelFailed", &FinishRace::levelFailed);
  t.Field("coundDownText", &FinishRace::coundDownText);
  t.Field("totalPlayerText", &FinishRace::totalPlayerText);
  t.Field("coinsText", &FinishRace::coinsText);
  t.Field("playerPosiiton", &FinishRace::playerPosiiton);
  t.Field("gameplayPosition", &FinishRace::gameplayPosition);
  t.Field("opponentPlayers", &FinishRace::opponentPlayers);
  t.Field("camSTop", &FinishRace::camSTop);
  t.Method("TextChange", &FinishRace::TextChange);
  t.Method("SetTimer", &FinishRace::SetTimer);
  t.Method("STopGame", &FinishRace::STopGame);
}

namespace {

void SetKinematic(tw::GameObject* o, bool on) {
  if (!o) return;
  if (auto* rb = o->GetComponent<tw::Rigidbody>()) rb->SetKinematic(on);
}

void SetAICarEnabled(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get())
    if (AICar* ai = g->GetComponent<AICar>()) ai->SetEnabled(on);
}

template <typename T>
void Show(const tw::Ref<T>& c, bool on) {
  if (T* p = c.get()) {
    if (on) p->SetEnabled(true);
    p->gameObject()->SetActive(on);
  }
}

}  // namespace

int FinishRace::PrizeFor(int place, int level) {
  switch (place) {
    case 1:
      return 5000;
    case 2:
      return 3000;
    case 3:
      return level == 1 ? 0 : 1000;
    default:
      return 0;
  }
}

bool FinishRace::IsSuccess(int place, int level, int cars) {
  return level == 1 ? place < cars : place <= 3;
}

void FinishRace::ShowText(const tw::Ref<tw::Text>& text, const std::string& value) {
  if (tw::Text* t = text.get()) {
    if (t->text != value) t->text = value;
    t->SetEnabled(true);
    if (!t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
  }
}

void FinishRace::OnCreated() { StartRoutine(StartUp()); }

bool FinishRace::RaceIsSetUp() {
  const int level = shared::UiMainMenu.levelNumber;
  return level >= 1 && level <= 4;
}

tw::Routine FinishRace::StartUp() {
  // Without a race level (a race scene started directly, say) there is no race: no opponent
  // starts, and a line left at the start (length 0) would end the run at once with a first
  // prize. The scene then plays as the plain run it also is.
  if (!RaceIsSetUp()) {
    tw::Log::Info("{}: no race level is chosen (UiMainMenu.levelNumber {}); the scene runs without "
                  "a race",
                  name(), shared::UiMainMenu.levelNumber);
    co_return;
  }
  world().time().timeScale = 1;
  count = 4;
  counter = 0;
  stopGame = false;
  timer = 0.5f;
  co_await tw::WaitSeconds{0.3f};

  // The cars are frozen: the player's body is held, the opponents' drivers switched off (their
  // bodies keep the velocity they had).
  tw::GameObject* car = world().FindWithTag("Player");
  player = car ? car->GetComponent<CarController>() : nullptr;
  if (!player)
    tw::Log::Error("{}: FinishRace found no CarController on an object tagged \"Player\"; the "
                   "race has no player",
                   name());
  if (tw::GameObject* stop = world().FindWithTag("CameraStop")) camSTop = stop;
  if (CarController* p = player.get()) {
    p->SetEnabled(false);
    SetKinematic(p->gameObject(), true);
    p->wheelSpeed = 0;
  }
  opponentPlayers.clear();
  for (tw::GameObject* o : world().FindAllWithTag("opponents")) opponentPlayers.emplace_back(o);
  for (const tw::Ref<tw::GameObject>& o : opponentPlayers) SetAICarEnabled(o, false);

  InvokeRepeating("TextChange", 0, 1);

  if (CarController* p = player.get()) {
    const tw::Vec3 start = p->transform().position();
    const float ahead = static_cast<float>(mapSize) * static_cast<float>(length);
    transform().SetPosition(tw::Vec3(start.x, start.y, start.z + ahead));
  }
  const tw::Vec3 finish = transform().position();
  if (tw::GameObject* stop = camSTop.get())
    stop->transform().SetPosition(tw::Vec3(finish.x, finish.y + 2.7f, finish.z - 4));
  ShowText(totalPlayerText, "/" + std::to_string(opponentPlayers.size() + 1));
}

void FinishRace::TextChange() {
  count -= 1;
  ShowText(coundDownText, std::to_string(count));
  if (count != -1) return;
  // Released one second after the 0.
  if (CarController* p = player.get()) {
    p->SetEnabled(true);
    SetKinematic(p->gameObject(), false);
    p->wheelSpeed = 650;
  }
  for (const tw::Ref<tw::GameObject>& o : opponentPlayers) SetAICarEnabled(o, true);
  Show(coundDownText, false);
  CancelInvoke("TextChange");
}

void FinishRace::OnFrame() {
  if (CarController* p = player.get()) {
    const float playerZ = p->transform().position().z;
    const int n = static_cast<int>(opponentPlayers.size());
    int behind = 0;
    // Knocked-out opponents stay in the list and count by their last z.
    for (const tw::Ref<tw::GameObject>& o : opponentPlayers)
      if (tw::GameObject* g = o.get(); g && g->transform().position().z <= playerZ) ++behind;
    const int place = LivePlace(n, behind);
    if (place != livePosition) {
      livePosition = place;
      ShowText(gameplayPosition, std::to_string(place) + "/" + std::to_string(n + 1));
    }
  }
  if (stopGame) {
    timer -= world().time().deltaTime;
    if (timer <= 0) {
      stopGame = false;
      STopGame();
    }
  }
}

void FinishRace::OnTriggerEnter(tw::GameObject* other) {
  if (!other) return;
  const bool isPlayer = other->CompareTag("Player");
  if (!isPlayer && !other->CompareTag("opponents")) return;
  counter += 1;
  if (isPlayer) {
    PlayerCrossed(other);
  } else if (AICar* ai = other->GetComponentInParent<AICar>()) {
    ai->carSpeed = 0;  // it stops driving forward
  }
}

void FinishRace::PlayerCrossed(tw::GameObject* car) {
  CarController* p = player.get();
  if (!p) p = car->GetComponentInParent<CarController>();
  if (p) {
    SetKinematic(p->gameObject(), true);
    p->SetEnabled(false);
    // The car's finish animation, when its content has one.
    if (tw::Component* anim = p->gameObject()->GetComponentByTypeName("Animator"))
      anim->SetEnabled(true);
    p->carSpeed = 1;
    p->wheelSpeed = 0;
    p->turnSpeed = 0;
  }
  stopGame = true;
  shared::CarController.actualSpeed = 0;
  shared::CarController.RPM = 0;
  shared::CarController.currentGear = 1;
  // Paid once, at the crossing.
  if (placeAtCrossing == 0) {
    placeAtCrossing = counter;
    const int prize = PrizeFor(counter, shared::UiMainMenu.levelNumber);
    if (prize > 0) {
      PayPrize(prize);
      ShowText(coinsText, std::to_string(prize));
    }
  }
  Invoke("SetTimer", 1.5f);
}

void FinishRace::PayPrize(int prize) {
  // Written to the store at once, as every bank change is.
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const int bank = Cash::Add(prefs.GetInt(Prefs::MoneyInBank, 0), prize, "the bank");
  if (!prefs.SetInt(Prefs::MoneyInBank, bank))
    tw::Log::Error("{}: the race prize of {} could not be saved", name(), prize);
  prizePaid = prize;
}

void FinishRace::SetTimer() { world().time().timeScale = 0; }

void FinishRace::STopGame() {
  // Read half a second after the crossing: opponents that crossed meanwhile count too.
  const int cars = static_cast<int>(opponentPlayers.size()) + 1;
  placeAtResult = counter;
  if (IsSuccess(counter, shared::UiMainMenu.levelNumber, cars)) {
    ShowText(playerPosiiton, std::to_string(counter));
    Show(levelCompled, true);
    result = Result::Completed;
  } else {
    Show(levelFailed, true);
    result = Result::Failed;
  }
}
