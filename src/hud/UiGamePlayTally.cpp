// The run HUD's end-of-run tally: the cash goes into the bank at once, the level's high score is
// kept, the results appear one after another and the run's totals are cleared at the end.
#include <string>

#include "hud/UiGamePlay.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "shared/ClassWideState.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "state/Cash.h"
#include "state/Prefs.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

namespace {

void Write(const tw::Ref<tw::Text>& t, const std::string& text) {
  if (tw::Text* p = t.get()) p->text = text;
}
void CoinSound() {
  if (SoundController* s = SoundController::Static) s->playCoinHit();
}
void CoinSound2() {
  if (SoundController* s = SoundController::Static) s->playCoinHit2();
}
// Tweens a label's colour to red in 1 s; the text object owns the tween.
void Redden(tw::World& world, const tw::Ref<tw::Text>& t, float delay) {
  tw::Text* p = t.get();
  tw::Tweens* tweens = world.service<tw::Tweens>();
  if (!p || !tweens) return;
  tw::Ref<tw::Text> label = p;
  tweens
      ->ColorTo([label] { return label ? label->color : tw::Color(1, 0, 0, 1); },
                [label](const tw::Color& c) {
                  if (label) label->color = c;
                },
                tw::Color(1, 0, 0, 1), 1, p->gameObject())
      .Delay(delay);
}

}  // namespace

void UiGamePlay::FncLevelComplete() {
  tw::ShowObject(Ui.Panels.GamePlay, false);
  tw::ShowObject(Ui.Panels.Pause, false);
  tw::ShowObject(Ui.Panels.LevelComplete, true);
  if (tw::GameObject* sticker = Ui.OtherUi.NewRecordSticker.get())
    sticker->transform().SetLocalScale(sticker->transform().localScale() * 5.0f);
  OnEnableLevelComplete();
}

void UiGamePlay::OnEnableLevelComplete() {
  // The tally's buttons wait off-screen until the results are in.
  if (tw::GameObject* replay = Ui.Buttons.Replay.get())
    replay->transform().Translate(tw::Vec3(4000, 0, 0));
  if (tw::GameObject* menu = Ui.Buttons.MainMenu.get())
    menu->transform().Translate(tw::Vec3(-4000, 0, 0));
  // The rows start from zero and count up one after another.
  Write(Ui.Texts.TotalCashEarned, "0");
  Write(Ui.Texts.ResultDistance, "0");
  Write(Ui.Texts.ResultOverTakes, "0");
  Invoke("StartDistanceCount", 0.8f);
  Redden(world(), Ui.Texts.TotalCashEarned, 1.2f);
  // The run's cash goes into the bank at once, once per HUD: a second call for the same run must
  // not pay it again. A new best score is stored in the same transaction as the payout (the
  // sticker shows it later): a kill between two separate writes would keep the cash and lose the
  // record.
  tw::PrefStore& prefs = tw::PrefStore::Current();
  int bank = prefs.GetInt(Prefs::MoneyInBank, 0);
  if (!paidRun_) {
    bank = Cash::Add(bank, shared::GamePlayController.totalCash, "the bank");
    const std::string key = Prefs::HighScore(world().activeSceneName());
    const float score = shared::GamePlayController.finalScore;
    newRecord_ = score > static_cast<float>(prefs.GetInt(key, 0));
    if (newRecord_)
      prefs.SetInts({{Prefs::MoneyInBank, bank}, {key, Cash::FromReal(score, "the high score")}});
    else
      prefs.SetInt(Prefs::MoneyInBank, bank);
    paidRun_ = true;
  }
  Write(Ui.Texts.MoneyInBank, tw::FormatInt(bank));
  // The level's background sounds stop and the crash plays.
  if (SoundController* s = SoundController::Static) {
    tw::ShowObject(s->BgSoundsObj, false);
    s->PlayCarCrashSound();
  }
}

void UiGamePlay::StartDistanceCount() {
  // A new best, stored with the payout, shows its sticker.
  const float score = shared::GamePlayController.finalScore;
  if (newRecord_) {
    if (tw::GameObject* sticker = Ui.OtherUi.NewRecordSticker.get()) {
      sticker->SetActive(true);
      tw::tween::ScaleTo(sticker, newRecardStickerOrgScale, 0.5f)
          .Delay(0.3f)
          .Easing(tw::Ease::OutQuad);
    }
  }
  // The score and the distance with their cash, then the next row after a beat.
  Write(Ui.Texts.ResultScore, tw::FormatFixed(score, 0));
  const std::string distance = tw::FormatFixed(shared::GamePlayController.distanceTravelled, 2) + "Km";
  Write(Ui.Texts.Distance, distance);
  Redden(world(), Ui.Texts.Distance, 0);
  // The result column shows the distance too; left at its "0" the row read as no distance.
  Write(Ui.Texts.ResultDistance, distance);
  Write(Ui.Texts.RewardDistance, tw::FormatInt(shared::GamePlayController.distanceCash));
  CoinSound();
  Invoke("HighSpeed", 0.3f);
}

void UiGamePlay::HighSpeed() {
  CoinSound();
  Write(Ui.Texts.ResultHighSpeed, tw::FormatFixed(shared::GamePlayController.totalHighSpeed, 2) + "'s");
  Write(Ui.Texts.RewardHighSpeed, tw::FormatInt(shared::GamePlayController.highSpeedCash));
  Invoke("ShowOvertakes", 0.3f);
}

void UiGamePlay::ShowOvertakes() {
  CoinSound();
  Write(Ui.Texts.ResultOverTakes, tw::FormatDefault(shared::GamePlayController.totalOvertakes));
  Write(Ui.Texts.RewardOverTakes, tw::FormatInt(shared::GamePlayController.overtakesCash));
  Invoke("ShowCheckpoints", 0.3f);
}

void UiGamePlay::ShowCheckpoints() {
  CoinSound();
  Write(Ui.Texts.ResultCheckPoints, tw::FormatInt(shared::GamePlayController.checkpointsCount));
  Write(Ui.Texts.RewardCheckPoints, tw::FormatInt(shared::GamePlayController.checkpointsCash));
  tw::tween::ValueTo(gameObject(), coins, static_cast<float>(shared::GamePlayController.totalCash), 0.5f)
      .Delay(0.5f)
      .Easing(tw::Ease::InOutCubic)
      .OnUpdate([this](float v) { ChangeCashText(v); })
      .OnComplete([this] { ShowButtons(); });
}

void UiGamePlay::ChangeCashText(float newValue) {
  Write(Ui.Texts.TotalCashEarned,
        tw::FormatInt(static_cast<long long>(tw::RoundHalfEven(newValue))));
  CoinSound2();
}

void UiGamePlay::ChangeDistanceText(float newValue) {
  Write(Ui.Texts.ResultDistance,
        tw::FormatInt(static_cast<long long>(tw::RoundHalfEven(newValue))) + "m");
  CoinSound2();
}

void UiGamePlay::ShowButtons() {
  shared::ClearTalliedRunTotals();
  if (SoundController* s = SoundController::Static) s->PlaySlider();
  if (originalPositions.size() < 3) originalPositions.resize(3, tw::Vec3(0, 0, 0));
  if (tw::GameObject* replay = Ui.Buttons.Replay.get())
    tw::tween::MoveTo(replay, originalPositions[0], 0.5f).Local().Easing(tw::Ease::InOutBounce);
  if (tw::GameObject* menu = Ui.Buttons.MainMenu.get())
    tw::tween::MoveTo(menu, originalPositions[1], 0.5f)
        .Local()
        .Delay(0.6f)
        .Easing(tw::Ease::InOutBounce);
}
