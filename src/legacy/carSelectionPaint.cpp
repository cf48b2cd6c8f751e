// Paints and wheel sets on the showroom cars: the stored paint on a car's body, the mounted wheel
// set, the choices from the swatches and wheel buttons, and their price tags.
#include <algorithm>

#include "legacy/carSelection.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shared/menuCarWheelsState.h"
#include "state/Prefs.h"

namespace {

// The wheel sets' rotation, world degrees: the showroom cars stand with their front wheels turned.
const tw::Vec3 kSteeredWheels{0, -100, 0};

// Swaps only the materials whose name contains the prefix, so the other slots of the body keep
// theirs. The new paint's name must contain the prefix too, or the next repaint would no longer
// find its slot. The list is a copy, so the change takes effect with SetMaterials.
void Repaint(tw::GameObject* body, const tw::Ref<tw::Material>& paint, const std::string& prefix) {
  auto* renderer = body->GetComponent<tw::MeshRenderer>();
  if (!renderer) return;
  std::vector<tw::Ref<tw::Material>> list = renderer->GetMaterials();
  for (tw::Ref<tw::Material>& m : list)
    if (m && m->name.find(prefix) != std::string::npos) m = paint;
  renderer->SetMaterials(std::move(list));
}

}  // namespace

// The stored value already carries the car's name, as UpdateCarColor writes it: "Pebble_Red" is
// loaded from "CarColors/PebbleColors/Pebble_Red". With nothing stored the body keeps the material
// it has.
void carSelection::ApplyPaint(tw::GameObject* car, int index) {
  if (!car) return;
  const std::string carName = car->name();
  const std::string value = tw::PrefStore::Current().GetString(Prefs::CarColor(index), "");
  if (value.empty()) return;
  // A stored value that names no paint of this car leaves the body as it is (the store logs it).
  tw::Material* paint = tw::Resources::Load<tw::Material>("CarColors/" + carName + "Colors/" + value);
  if (!paint) return;
  const std::string prefix = carName + "_";
  // Looks exactly two levels below the car; an object named "body" at another depth is not
  // painted.
  for (tw::Transform* child : car->transform().children())
    for (tw::Transform* grandchild : child->children())
      if (grandchild->gameObject()->name() == "body") Repaint(grandchild->gameObject(), paint, prefix);
}

tw::GameObject* carSelection::MountWheels(tw::GameObject* car, int index, const std::string& wheelSetName) {
  if (!car || !car->world()) return nullptr;
  const std::string path = "CarWheelsMenu/" + car->name() + "/" + wheelSetName;
  // The template is looked up before the old set is destroyed, so a missing one leaves the car
  // with its wheels.
  tw::GameObject* set = tw::Resources::LoadTemplate(path);
  if (!set) {
    tw::Log::Error("car '{}': no wheel set {}; its wheels stay as they were", car->name(), path);
    return nullptr;
  }
  tw::World& world = *car->world();
  // An index outside the showroom slots still gets its wheels, but they are not recorded, so a
  // later call will not remove them.
  const bool slot = index >= 0 && index < shared::kShowroomCarSlots;
  if (slot)
    if (tw::GameObject* old = shared::menuCarWheels.eachCarCurrentWheels[static_cast<size_t>(index)].get())
      world.Destroy(old);
  tw::GameObject* copy = world.Instantiate(*set, &car->transform());
  // Position and scale are taken from the template, while the local rotation is set to a fixed
  // value.
  copy->transform().SetLocalPosition(set->transform().localPosition());
  copy->transform().SetLocalScale(set->transform().localScale());
  copy->transform().SetLocalRotation(tw::Quat(1, 0, 0, 0));
  // Sets world angles, so it must follow the rotation of the whole set above; turning the parent
  // afterwards would turn these children with it.
  for (tw::Transform* child : copy->transform().children())
    if (child->gameObject()->name().find("Parent") != std::string::npos) child->SetEulerAngles(kSteeredWheels);
  // Recorded so that the next mount can destroy this set and SwapCar can find it.
  if (slot) shared::menuCarWheels.eachCarCurrentWheels[static_cast<size_t>(index)] = copy;
  return copy;
}

// The paint is stored first, because the highlight and the repaint inside showcarINFO both read it
// from the store. Ownership is not checked here; Act does that before it calls.
void carSelection::UpdateCarColor(const std::string& colour) {
  tw::GameObject* car = ShownCar();
  if (!car) return;
  tw::PrefStore::Current().SetString(Prefs::CarColor(carIndex), car->name() + "_" + colour);
  HighlightChoices();
  RefreshPaintPriceTags();
  showcarINFO();
}

void carSelection::UpdateCarWheels(const std::string& wheelSetName, const std::string& wheelButtonName) {
  tw::GameObject* car = ShownCar();
  if (!car) return;
  for (const tw::Ref<tw::GameObject>& b : wheelButtons)
    if (tw::GameObject* g = b.get()) {
      const float s = g->name() == wheelButtonName ? kChosenWheelButtonScale : kWheelButtonScale;
      g->transform().SetLocalScale({s, s, s});
    }
  // The choice is saved only once the set is mounted, so the save never takes on a name from here
  // whose template failed to load.
  if (tw::GameObject* mounted = MountWheels(car, carIndex, wheelSetName)) {
    carWheels = mounted;
    tw::PrefStore::Current().SetString(Prefs::CarWheels(carIndex), wheelSetName);
  }
  RefreshWheelPriceTags();
  showcarINFO();
}

// Compares full stored names, car included: for "Pebble", swatch 0 is chosen when the store holds
// "Pebble_Red". With nothing stored, all go back to the normal size.
void carSelection::HighlightChoices() {
  // The swatch of the stored paint and the button of the stored wheel set stand out.
  const std::string carName = ShownCarName();
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const std::string paint = prefs.GetString(Prefs::CarColor(carIndex), "");
  for (size_t k = 0; k < swatches.size() && k < kColours.size(); ++k)
    if (tw::GameObject* g = swatches[k].get()) {
      const tw::Vec2 s = paint == carName + "_" + kColours[k] ? kChosenSwatchScale : kSwatchScale;
      // Only width and height change; the swatch keeps its own depth.
      g->transform().SetLocalScale({s.x, s.y, g->transform().localScale().z});
    }
  const std::string wheels = prefs.GetString(Prefs::CarWheels(carIndex), "");
  for (size_t k = 0; k < wheelButtons.size(); ++k)
    if (tw::GameObject* g = wheelButtons[k].get()) {
      // Buttons count from 0 and sets from 1, so button 2 stands for "_WS_3". The wheelButtons
      // list must therefore be in set order.
      const bool chosen = wheels == carName + "_WS_" + std::to_string(k + 1);
      const float s = chosen ? kChosenWheelButtonScale : kWheelButtonScale;
      g->transform().SetLocalScale({s, s, s});
    }
}

void carSelection::RefreshPaintPriceTags() {
  const std::string carName = ShownCarName();
  tw::PrefStore& prefs = tw::PrefStore::Current();
  for (size_t k = 0; k < paintPriceTags.size() && k < kColours.size(); ++k) {
    // The string_view makes this a comparison of text; two plain char pointers would compare
    // addresses.
    const bool free = std::string_view(kColours[k]) == kFirstPaint;
    MenuRay::Show(paintPriceTags[k], !free && prefs.GetInt(Prefs::PaintOwned(carName, kColours[k]), 0) != 1);
  }
}

void carSelection::RefreshWheelPriceTags() {
  const std::string carName = ShownCarName();
  tw::PrefStore& prefs = tw::PrefStore::Current();
  for (size_t k = 0; k < wheelPriceTags.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    // Set 1 never shows a price, in line with Act, which mounts it without asking for ownership.
    // Tag 0 belongs to set 1.
    const bool owned = n == 1 || prefs.GetInt(Prefs::WheelSetOwned(carName, "_WS_" + std::to_string(n)), 0) == 1;
    MenuRay::Show(wheelPriceTags[k], !owned);
  }
}
