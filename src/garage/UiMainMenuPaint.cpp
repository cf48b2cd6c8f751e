// Paints and wheel sets: the two button rows dressed for the shown car, choosing an owned item or
// offering one for sale, painting the showroom car's body and mounting its wheel set.
#include <string>
#include <vector>

#include "garage/UiMainMenu.h"
#include "garage/UiVehicleColor.h"
#include "garage/UiVehicleWheel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SO_PlayerVehicles.h"

namespace {

// An empty reference is skipped, so a panel, button or price tag left unassigned in the scene
// simply stays out of the update.
void Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get()) g->SetActive(on);
}
// A panel's own switch (its page is shown whenever its tab is pressed).
bool ShownSelf(const tw::Ref<tw::GameObject>& o) {
  // An unassigned panel counts as hidden, so a toggle then takes its opening branch.
  tw::GameObject* g = o.get();
  return g && g->activeSelf();
}
void Recolour(const tw::Ref<tw::Text>& t, const tw::Color& c) {
  if (tw::Text* text = t.get()) text->color = c;
}

// The buttons' objects of a row, in the row's order (empty entries stay null).
template <typename B>
std::vector<tw::GameObject*> Objects(const std::vector<tw::Ref<B>>& row) {
  std::vector<tw::GameObject*> out;
  out.reserve(row.size());
  // Null entries are kept rather than dropped, so position i in the result is still position i of
  // the row; ShowRow skips them.
  for (const tw::Ref<B>& b : row) out.push_back(b ? b->gameObject() : nullptr);
  return out;
}

// The sibling index doubles as the item number in the car's paint or wheel-set list, so the order
// of the buttons under their parent has to match the catalogue's order. A null button gives -1,
// which the callers' range checks reject.
int SiblingIndexOf(tw::GameObject* t) { return t ? t->transform().GetSiblingIndex() : -1; }

}  // namespace

// ---- choosing

void UiMainMenu::UiChangeVehicleColor(tw::GameObject* t, int /*colorId*/) {
  // An owned paint is applied at once, an affordable one is offered for sale, and any other opens
  // the free-cash panel. ShownCar() returns null for an index outside the catalogue or showroom,
  // which ends in the same error as a button without a paint.
  ClassCars* car = ShownCar();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  const int id = SiblingIndexOf(t);
  if (!paints || id < 0 || id >= static_cast<int>(paints->ClsColors.size())) {
    tw::Log::Error("{}: paint button {} has no paint of the shown car", name(), t ? t->name() : "");
    return;
  }
  const ClassColors& paint = paints->ClsColors[static_cast<size_t>(id)];
  if (paint.Unlocked) {
    UpdateCarColor(id);
    return;
  }
  // Having exactly the price is enough: with 500 in the bank a paint at 500 is offered, one at 501
  // is not. Nothing is charged or unlocked here; the item type, cost and id are only stored for
  // the confirmation, and they are set before OnEnableBuyPopup() runs.
  if (moneyInBank >= paint.Price) {
    ItemType = ItemTypes::Paint;
    transactionCost = paint.Price;
    paintId = id;
    OnEnableBuyPopup();
    Show(Ui.Panels.Buy, true);
  } else {
    Show(Ui.Panels.FreeCash, true);
  }
}

// Same three outcomes as for a paint, but the pending item goes into wheelsId and ItemType tells
// the two kinds of sale apart.
void UiMainMenu::UiChangeVehicleWheels(tw::GameObject* t, int /*wheelId*/) {
  ClassCars* car = ShownCar();
  SO_Wheels* sets = car ? car->SO_VehicleWheels.get() : nullptr;
  const int id = SiblingIndexOf(t);
  if (!sets || id < 0 || id >= static_cast<int>(sets->ClsWheels.size())) {
    tw::Log::Error("{}: wheel button {} has no wheel set of the shown car", name(),
                   t ? t->name() : "");
    return;
  }
  const ClassWheels& set = sets->ClsWheels[static_cast<size_t>(id)];
  if (set.Unlocked) {
    UpdateCarWheels(id);
  } else if (moneyInBank < set.Price) {
    Show(Ui.Panels.FreeCash, true);
  } else {
    ItemType = ItemTypes::Wheels;
    transactionCost = set.Price;
    wheelsId = id;
    Show(Ui.Panels.Buy, true);
    OnEnableBuyPopup();
  }
}

// ---- applying

void UiMainMenu::ShowRow(const std::vector<tw::GameObject*>& buttons, int highlighted,
                         tw::Vec2 orgScale) {
  for (tw::GameObject* b : buttons) {
    if (!b) continue;
    // Compares the button's sibling index, not its position in the vector. With an original scale
    // of 1 the highlighted button gets 1.3 and the others go back to 1.
    const float grow = SiblingIndexOf(b) == highlighted ? 0.3f : 0.0f;
    // Computed from the stored original scale rather than the current one, so repeated calls do
    // not make a button grow further.
    b->transform().SetLocalScale({orgScale.x + grow, orgScale.y + grow, 0});
  }
}

void UiMainMenu::UpdateCarColor(int btnColorId) {
  ClassCars* car = ShownCar();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  if (!paints) return;
  // CurColorId has to be written before FncShowCarInfo(), because the repaint it triggers reads
  // the paint from the catalogue entry and not from selectedColorId.
  paints->CurColorId = btnColorId;
  selectedColorId = btnColorId;
  // The whole row is rescaled here because FncShowCarInfo() only enlarges the highlighted button
  // and never shrinks the previous one.
  ShowRow(Objects(VehicleColors), selectedColorId, btnColorOrgScale);
  ShowHidePaintPriceTags();
  FncShowCarInfo();  // repaints the car
}

void UiMainMenu::UpdateCarWheels(int wheelId) {
  ClassCars* car = ShownCar();
  SO_Wheels* sets = car ? car->SO_VehicleWheels.get() : nullptr;
  if (!sets) return;
  // Stored first because ApplySelectedCarWheels() takes the set to mount from CurWheelsId.
  sets->CurWheelsId = wheelId;
  selectedWheelsId = wheelId;
  ShowRow(Objects(VehicleWheels), selectedWheelsId, btnWheelOrgScale);
  // The old set is destroyed before the new one is mounted: ApplySelectedCarWheels() only adds an
  // instance and overwrites the holder, so the previous wheels would otherwise stay on the car
  // with no holder pointing to them.
  if (carIndex >= 0 && carIndex < shared::kShowroomCarSlots) {
    tw::Ref<tw::GameObject>& mounted = menuCarWheels::eachCarCurrentWheels[static_cast<size_t>(carIndex)];
    if (tw::GameObject* old = mounted.get()) world().DestroyImmediate(old);
    mounted.reset();
  }
  ApplySelectedCarWheels(carIndex);
  // The front wheels appear steered.
  if (tw::GameObject* set = selectedCarWheels.get())
    for (tw::Transform* child : set->transform().children())
      if (child->gameObject()->name().find("Parent") != std::string::npos)
        child->SetEulerAngles({0, -100, 0});
  ShowHideWheelsPriceTags();
  FncShowCarInfo();
}

// Paints the shown car with its catalogue entry's current paint. A missing car or paint list, or a
// paint id out of range, leaves the body as it is.
void UiMainMenu::ApplySelectedCarColor() {
  ClassCars* car = ShownCar();
  tw::GameObject* vehicle = ShownVehicle();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  if (!vehicle || !paints) return;
  const int id = paints->CurColorId;
  if (id < 0 || id >= static_cast<int>(paints->ClsColors.size())) return;
  const tw::Ref<tw::Material>& paint = paints->ClsColors[static_cast<size_t>(id)].AssociatedMaterial;
  // Only the grandchildren named "body", and on them only the materials named after the car.
  const std::string slot = vehicle->name() + "_";
  for (tw::Transform* part : vehicle->transform().children())
    for (tw::Transform* piece : part->children()) {
      if (piece->gameObject()->name() != "body") continue;
      tw::MeshRenderer* r = piece->gameObject()->GetComponent<tw::MeshRenderer>();
      if (!r) continue;
      // The list is edited as a local copy and handed back whole by SetMaterials(); changing the
      // copy alone would not repaint anything.
      std::vector<tw::Ref<tw::Material>> materials = r->GetMaterials();
      for (tw::Ref<tw::Material>& m : materials)
        if (m && m->name.find(slot) != std::string::npos) m = paint;
      r->SetMaterials(std::move(materials));
    }
}

// Mounts the current wheel set of any car, not just the shown one: StartMainMenu() calls it for
// each car in turn, UpdateCarWheels() for the shown car. It does not remove a set already mounted,
// so a caller replacing wheels must do that first.
void UiMainMenu::ApplySelectedCarWheels(int carId) {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  if (!cars || carId < 0 || carId >= static_cast<int>(cars->ClsCars.size()) ||
      carId >= static_cast<int>(Vehicles.size()))
    return;
  SO_Wheels* sets = cars->ClsCars[static_cast<size_t>(carId)].SO_VehicleWheels.get();
  tw::GameObject* vehicle = Vehicles[static_cast<size_t>(carId)].get();
  if (!sets || !vehicle) return;
  // Both selectedWheelsId and selectedCarWheels follow the car passed in, so after a call for
  // another car they no longer describe the shown one.
  selectedWheelsId = sets->CurWheelsId;
  if (selectedWheelsId < 0 || selectedWheelsId >= static_cast<int>(sets->ClsWheels.size())) return;
  tw::GameObject* original = sets->ClsWheels[static_cast<size_t>(selectedWheelsId)].GO_Wheel.get();
  if (!original) {
    tw::Log::Error("{}: car {} wheel set {} has no template", name(), carId, selectedWheelsId);
    return;
  }
  tw::GameObject* mounted = world().Instantiate(*original);
  selectedCarWheels = mounted;
  // The template's own offsets apply relative to the car.
  const tw::Vec3 position = mounted->transform().localPosition();
  const tw::Vec3 scale = mounted->transform().localScale();
  mounted->transform().SetParent(&vehicle->transform(), false);
  mounted->transform().SetLocalPosition(position);
  mounted->transform().SetLocalScale(scale);
  mounted->transform().SetLocalRotation(tw::Quat(1, 0, 0, 0));
  // The holder array has a fixed number of slots, independent of the catalogue's size, hence this
  // check on top of the range check above.
  if (carId < shared::kShowroomCarSlots)
    menuCarWheels::eachCarCurrentWheels[static_cast<size_t>(carId)] = mounted;
  else
    tw::Log::Error("{}: car {} is past the showroom's {} wheel holders", name(), carId,
                   shared::kShowroomCarSlots);
}

// ---- dressing the rows

void UiMainMenu::GetVehicleButtonColors() {
  ClassCars* car = ShownCar();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  // Buttons and paints are paired by index, so on a count mismatch the row keeps its previous
  // colours and price tags. The same applies when the shown car has no paint list.
  if (!paints || paints->ClsColors.size() != VehicleColors.size()) return;
  for (size_t i = 0; i < VehicleColors.size(); ++i)
    if (UiVehicleColor* b = VehicleColors[i].get())
      if (tw::Image* img = b->ImgColor.get()) img->color = paints->ClsColors[i].VehicleColor;
  ShowHidePaintPriceTags();
}

void UiMainMenu::GetVehicleButtonWheels() {
  ClassCars* car = ShownCar();
  SO_Wheels* sets = car ? car->SO_VehicleWheels.get() : nullptr;
  // As with the paints, unequal counts leave the row's images and tags untouched.
  if (!sets || sets->ClsWheels.size() != VehicleWheels.size()) return;
  for (size_t i = 0; i < VehicleWheels.size(); ++i)
    if (UiVehicleWheel* b = VehicleWheels[i].get())
      if (tw::Image* img = b->ImgWheel.get()) img->sprite = sets->ClsWheels[i].WheelImage;
  ShowHideWheelsPriceTags();
}

void UiMainMenu::ShowHidePaintPriceTags() {
  ClassCars* car = ShownCar();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  if (!paints) return;
  // Unlike the recolouring, this tolerates unequal counts and stops at the shorter list: with 6
  // paints and 5 buttons, the first 5 tags are updated.
  for (size_t i = 0; i < paints->ClsColors.size() && i < VehicleColors.size(); ++i)
    if (UiVehicleColor* b = VehicleColors[i].get()) Show(b->PriceTag, !paints->ClsColors[i].Unlocked);
}

void UiMainMenu::ShowHideWheelsPriceTags() {
  ClassCars* car = ShownCar();
  SO_Wheels* sets = car ? car->SO_VehicleWheels.get() : nullptr;
  if (!sets) return;
  // A tag is visible exactly while its set is locked, so this has to run again after an unlock or
  // a change of car.
  for (size_t i = 0; i < sets->ClsWheels.size() && i < VehicleWheels.size(); ++i)
    if (UiVehicleWheel* b = VehicleWheels[i].get()) Show(b->PriceTag, !sets->ClsWheels[i].Unlocked);
}

// ---- the two panels

void UiMainMenu::TogglePaintParent() {
  if (!ShownSelf(Ui.Panels.Paints)) {
    // Tags are refreshed before the panel appears, so they match the shown car's current unlocks.
    ShowHidePaintPriceTags();
    Recolour(Ui.Texts.Paints, Ui.Texts.SelectedColor);
    Recolour(Ui.Texts.Wheels, Ui.Texts.NormalColor);
    Show(Ui.Panels.Paints, true);
  } else {
    Recolour(Ui.Texts.Paints, Ui.Texts.NormalColor);
    Show(Ui.Panels.Paints, false);
  }
}

void UiMainMenu::ToggleWheelParent() {
  // The panel's own active flag is the only record of whether the tab is open, so a panel hidden
  // elsewhere, as during a car change, opens again on the next press.
  if (ShownSelf(Ui.Panels.Wheels)) {
    Recolour(Ui.Texts.Wheels, Ui.Texts.NormalColor);
    Show(Ui.Panels.Wheels, false);
  } else {
    // Opening this tab returns the paint label to its normal colour, so only the wheel label stays
    // highlighted.
    Recolour(Ui.Texts.Paints, Ui.Texts.NormalColor);
    Recolour(Ui.Texts.Wheels, Ui.Texts.SelectedColor);
    Show(Ui.Panels.Wheels, true);
    ShowHideWheelsPriceTags();
  }
}
