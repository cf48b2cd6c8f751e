// The end-of-run sequence of the legacy levels and the panel's two buttons.
#include "legacy/EndScoreDisplayer.h"

#include "legacy/MenuRay.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tweens.h"
#include "shared/ClassWideState.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/TotalCoinsState.h"
#include "state/Cash.h"
#include "state/Prefs.h"
#include "vehicle/SoundController.h"

// Runs the end-of-run panel from payout to exit. Enabling it moves the two buttons away, pays the
// run's cash and starts a chain of Invoke steps, each of which fills one row and schedules the
// next, until a cash count-up ends in showButtons. The steps read the run's totals live from
// shared::GamePlayController, so those must stay intact until showButtons clears them. The strings
// given to Invoke match method names registered here, so rename both together. Separately from the
// chain, OnFrame turns a mouse release into a ray that can replay the level or open the menu
// scene.
TW_COMPONENT(EndScoreDisplayer) {
  t.Field("cashText", &EndScoreDisplayer::cashText);
  t.Field("distancetext", &EndScoreDisplayer::distancetext);
  t.Field("highSpeedText", &EndScoreDisplayer::highSpeedText);
  t.Field("OvertakesText", &EndScoreDisplayer::OvertakesText);
  t.Field("overtakesTextCash", &EndScoreDisplayer::overtakesTextCash);
  t.Field("CheckpointsText", &EndScoreDisplayer::CheckpointsText);
  t.Field("CheckpointsTextCash", &EndScoreDisplayer::CheckpointsTextCash);
  t.Field("distanceTextCash", &EndScoreDisplayer::distanceTextCash);
  t.Field("highspeedTextCash", &EndScoreDisplayer::highspeedTextCash);
  t.Field("scoreText", &EndScoreDisplayer::scoreText);
  t.Field("availableCashText", &EndScoreDisplayer::availableCashText);
  t.Field("coins", &EndScoreDisplayer::coins);
  t.Field("playAgainButton", &EndScoreDisplayer::playAgainButton);
  t.Field("mainMenuButton", &EndScoreDisplayer::mainMenuButton);
  t.Field("originalPositions", &EndScoreDisplayer::originalPositions);
  t.Field("NewSticker", &EndScoreDisplayer::NewSticker);
  t.Field("uiCamera", &EndScoreDisplayer::uiCamera);
  t.Field("menuScene", &EndScoreDisplayer::menuScene);
  t.Method("startDistanceCount", &EndScoreDisplayer::startDistanceCount);
  t.Method("HighSpeed", &EndScoreDisplayer::HighSpeed);
  t.Method("ShowOvertakes", &EndScoreDisplayer::ShowOvertakes);
  t.Method("ShowCheckpoints", &EndScoreDisplayer::ShowCheckpoints);
  t.Method("changeCashText", &EndScoreDisplayer::changeCashText);
  t.Method("changeDistanceText", &EndScoreDisplayer::changeDistanceText);
  t.Method("showButtons", &EndScoreDisplayer::showButtons);
}

namespace {

const tw::Color kRed{1, 0, 0, 1};

// An unset text is skipped, so a layout may leave out any label without stopping the sequence.
void Write(const tw::Ref<tw::TextMesh>& t, const std::string& s) {
  if (tw::TextMesh* m = t.get()) m->text = s;
}

// The one-second tween runs on the label's own object and starts after `delay` seconds.
void Redden(const tw::Ref<tw::TextMesh>& t, float delay) {
  if (tw::TextMesh* m = t.get()) tw::tween::ColorTo(m->gameObject(), kRed, 1).Delay(delay);
}

void CoinSound() {
  if (SoundController* s = SoundController::Static) s->playCoinHit();
}

}  // namespace

void EndScoreDisplayer::OnEnabled() {
  // Only grows the list, so both slots can be indexed whatever the scene authored.
  if (originalPositions.size() < 2) originalPositions.resize(2, tw::Vec3(0, 0, 0));
  if (tw::GameObject* b = playAgainButton.get()) {
    // Read the home position before the Translate: in the other order showButtons would bring the
    // button back to its away spot.
    originalPositions[0] = b->transform().localPosition();
    b->transform().Translate(tw::Vec3(kButtonsAway, 0, 0));
  }
  if (tw::GameObject* b = mainMenuButton.get()) {
    originalPositions[1] = b->transform().localPosition();
    b->transform().Translate(tw::Vec3(-kButtonsAway, 0, 0));
  }
  Write(cashText, "0");
  Write(distancetext, "0");
  Write(OvertakesText, "0");
  // Starts the chain: rows at 0.8, 1.1, 1.4 and 1.7 s, then the cash count-up from about 2.2 to
  // 2.7 s.
  Invoke("startDistanceCount", 0.8f);
  Redden(cashText, 1.2f);
  // The run's cash goes into the coins at once, once per panel: leaving early keeps it, and
  // showing the panel again does not pay twice.
  tw::PrefStore& prefs = tw::PrefStore::Current();
  int total = prefs.GetInt(Prefs::TotalCoins, 0);
  // When the run is already paid, `total` stays the stored balance, so the label below is still
  // right.
  if (!paidRun_) {
    total = Cash::Add(total, shared::GamePlayController.totalCash, "the coins");
    prefs.SetInt(Prefs::TotalCoins, total);
    paidRun_ = true;
    // Raised after the new total is stored, so a listener that reads the preference sees the paid
    // amount.
    shared::TotalCoins.coinsChanged.Raise(this);
  }
  Write(availableCashText, tw::FormatInt(total));
  if (SoundController* s = SoundController::Static) {
    if (tw::GameObject* bg = s->BgSoundsObj.get()) bg->SetActive(false);
    s->PlayCarCrashSound();
  }
}

void EndScoreDisplayer::startDistanceCount() {
  const float score = shared::GamePlayController.finalScore;
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const std::string key = Prefs::HighScore(world().activeSceneName());
  // Strictly greater: equalling the record shows no sticker. A level with no stored score counts
  // as 0, so any positive score is its first record.
  if (static_cast<float>(prefs.GetInt(key, 0)) < score) {
    if (tw::GameObject* sticker = NewSticker.get()) {
      sticker->SetActive(true);
      // The target scale is absolute, whatever size the sticker was authored at.
      tw::tween::ScaleTo(sticker, tw::Vec3(0.8f, 0.8f, 0.8f), 0.5f);
    }
    prefs.SetInt(key, Cash::FromReal(score, "the high score"));
  }
  Write(scoreText, tw::FormatFixed(score, 0));
  // Two decimals, so 3.5 reads "3.50Km".
  Write(distancetext, tw::FormatFixed(shared::GamePlayController.distanceTravelled, 2) + "Km");
  Redden(distancetext, 0);
  Write(distanceTextCash, tw::FormatInt(shared::GamePlayController.distanceCash));
  CoinSound();
  Invoke("HighSpeed", 0.3f);
}

void EndScoreDisplayer::HighSpeed() {
  CoinSound();
  Write(highSpeedText, tw::FormatFixed(shared::GamePlayController.totalHighSpeed, 2) + "'s");
  Write(highspeedTextCash, tw::FormatInt(shared::GamePlayController.highSpeedCash));
  Invoke("ShowOvertakes", 0.3f);
}

void EndScoreDisplayer::ShowOvertakes() {
  CoinSound();
  Write(OvertakesText, tw::FormatDefault(shared::GamePlayController.totalOvertakes));
  Write(overtakesTextCash, tw::FormatInt(shared::GamePlayController.overtakesCash));
  Invoke("ShowCheckpoints", 0.3f);
}

void EndScoreDisplayer::ShowCheckpoints() {
  CoinSound();
  Write(CheckpointsText, tw::FormatInt(shared::GamePlayController.checkpointsCount));
  Write(CheckpointsTextCash, tw::FormatInt(shared::GamePlayController.checkpointsCash));
  // The target is passed by value here, so clearing the totals in showButtons cannot change a
  // count already under way. The buttons return only from the completion callback.
  tw::tween::ValueTo(gameObject(), coins, static_cast<float>(shared::GamePlayController.totalCash), 0.5f)
      .Delay(0.5f)
      .Easing(tw::Ease::InOutCubic)
      .OnUpdate([this](float v) { changeCashText(v); })
      .OnComplete([this] { showButtons(); });
}

void EndScoreDisplayer::changeCashText(float newValue) {
  // Halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4.
  Write(cashText, tw::FormatInt(static_cast<long long>(tw::RoundHalfEven(newValue))));
  if (SoundController* s = SoundController::Static) s->playCoinHit2();
}

// Writes to the same text that startDistanceCount fills with the "Km" value, so whichever runs
// last is what shows.
void EndScoreDisplayer::changeDistanceText(float newValue) {
  if (SoundController* s = SoundController::Static) s->playCoinHit2();
  Write(distancetext, tw::FormatInt(static_cast<long long>(tw::RoundHalfEven(newValue))) + "m");
}

void EndScoreDisplayer::showButtons() {
  // Clearing waits until here because every earlier step still reads these totals.
  shared::ClearTalliedRunTotals();
  if (SoundController* s = SoundController::Static) s->PlaySlider();
  if (originalPositions.size() < 2) originalPositions.resize(2, tw::Vec3(0, 0, 0));
  if (tw::GameObject* b = playAgainButton.get())
    tw::tween::MoveTo(b, originalPositions[0], 0.5f).Local().Easing(tw::Ease::InOutBounce);
  // The 0.6 s delay lets the play-again button finish its 0.5 s move before this one sets off.
  if (tw::GameObject* b = mainMenuButton.get())
    tw::tween::MoveTo(b, originalPositions[1], 0.5f).Local().Delay(0.6f).Easing(tw::Ease::InOutBounce);
}

void EndScoreDisplayer::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  // Acts on the release, not the press, and does nothing when there is no input service.
  if (in && in->GetMouseButtonUp(0)) ReleaseAt(in->mousePosition());
}

void EndScoreDisplayer::ReleaseAt(tw::Vec2 p) {
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  const tw::Transform& t = hit.gameObject->transform();
  // The ray may hit a part nested under the button, so the test walks the hierarchy instead of
  // comparing objects.
  const bool again = playAgainButton && t.IsChildOf(&playAgainButton->transform());
  const bool menu = mainMenuButton && t.IsChildOf(&mainMenuButton->transform());
  // A hit on anything else must leave the time scale and the ended flag untouched.
  if (!again && !menu) return;
  // Both leave the run: the next scene must not start frozen or ended.
  world().time().timeScale = 1;
  shared::GamePlayController.isGameEnded = false;
  // Replay reloads the active scene and takes precedence if both tests match.
  world().LoadScene(again ? world().activeSceneName() : menuScene);
}
