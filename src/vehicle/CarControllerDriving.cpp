// The car's longitudinal model: the speed factor raised gear by gear and lowered by drag and
// brakes, the gear ladders with their shift pauses, and the engine revolutions tables.
#include "platform/core/Math.h"
#include "vehicle/CarController.h"
#include "vehicle/GearLadders.h"
#include "vehicle/SoundController.h"

namespace {

using gears::GearBand;
using gears::GearCount;
using gears::Increment;
using gears::kIncrement;

// One row of an engine-revolutions table: R = clamp(lerp(R, target, rate × Δt), floor, cap) with
// target = base + k (F − f0) + s S + g G, or just `base` for a constant row.
struct RevRow {
  bool constant;
  // With F = 25, S = 5 and G = 1, the first accelerating row gives 3000 + 0 + 400 × 5 − 1000 =
  // 4000. Every k and g in the tables is negative, so a stronger car and a higher gear both lower
  // the target.
  float base, k, f0, s, g;
  float rate;
  float floorBase, floorPerGear;  // floor = floorBase + floorPerGear × G
  float cap;
};

constexpr RevRow Formula(float base, float k, float f0, float s, float g, float rate,
                         float floorBase, float floorPerGear, float cap) {
  return {false, base, k, f0, s, g, rate, floorBase, floorPerGear, cap};
}
// The zeroed terms are never used, because a constant row takes its base alone; floor and cap
// still apply to it.
constexpr RevRow Constant(float target, float rate, float floorBase, float floorPerGear,
                          float cap) {
  return {true, target, 0, 0, 0, 0, rate, floorBase, floorPerGear, cap};
}

// [maxGear − 3][G − 1]; rows past a car's gear count are unused.
constexpr RevRow kAcceleratingRevs[3][5] = {
    {Formula(3000, -20, 25, 400, -1000, 6, 1800, 0, 7000),
     Formula(2400, -23, 25, 420, -1100, 6, 2000, 120, 7000),
     Formula(2400, -30, 25, 430, -1100, 6, 2000, 120, 7000)},
    {Formula(3000, -20, 50, 500, -1400, 6, 2000, 0, 7000),
     Formula(2400, -35, 50, 530, -1350, 6, 2000, 120, 7000),
     Formula(2400, -45, 50, 490, -1300, 6, 2000, 120, 7000),
     Formula(2400, -55, 50, 490, -1250, 6, 2000, 100, 7000)},
    {Formula(3400, -10, 50, 550, -1300, 6, 2100, 0, 7000),
     Formula(2400, -15, 50, 530, -1250, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 480, -1200, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 480, -1200, 6, 2000, 120, 7000),
     Formula(2400, -30, 50, 480, -1200, 6, 2000, 120, 7000)},
};

// The top gear's row is constant for each gear count, so there the revolutions settle towards a
// fixed value whatever the speed.
constexpr RevRow kCoastingRevs[3][5] = {
    {Formula(2000, -20, 25, 400, -1000, 6, 1800, 0, 5000),
     Formula(2400, -25, 25, 400, -1450, 6, 2000, 120, 5000), Constant(2500, 1, 2000, 120, 5000)},
    {Formula(2400, -20, 50, 400, -1450, 6, 2000, 0, 4000),
     Formula(2400, -25, 50, 450, -1450, 6, 2000, 120, 4000),
     Formula(2400, -35, 50, 450, -1350, 6, 2000, 120, 4000), Constant(3000, 1, 2000, 120, 5000)},
    {Formula(2400, -10, 50, 500, -1300, 6, 2100, 0, 7000),
     Formula(2400, -15, 50, 450, -1250, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 420, -1150, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 420, -1150, 6, 2000, 120, 7000), Constant(3800, 1, 2000, 120, 7000)},
};

constexpr RevRow kBrakingRevs[3][5] = {
    {Formula(2400, -20, 25, 400, -1000, 6, 1800, 0, 5000),
     Formula(2400, -25, 25, 500, -1450, 6, 2000, 120, 5000), Constant(3400, 6, 2000, 120, 5000)},
    {Formula(2400, -20, 50, 400, -1400, 4, 2000, 0, 4200),
     Formula(2400, -25, 50, 450, -1400, 4, 2000, 120, 4200),
     Formula(2400, -35, 50, 450, -1450, 4, 2000, 120, 4200), Constant(3400, 1, 2000, 120, 4200)},
    {Formula(2400, -10, 50, 500, -1300, 6, 2100, 120, 7000),
     Formula(2400, -15, 50, 450, -1250, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 420, -1150, 6, 2000, 120, 7000),
     Formula(2400, -25, 50, 420, -1150, 6, 2000, 120, 7000), Constant(3800, 6, 2000, 120, 7000)},
};



// The row of gear G in a table, or null when G is not one of the car's gears.
const RevRow* RowFor(const RevRow (&table)[3][5], int gears, float G) {
  // gears must be 3 to 5, because gears − 3 picks the table block; callers return first when the
  // count is 0. The exact float comparison works because the driving code stores only whole gear
  // numbers.
  for (int n = 1; n <= gears; ++n)
    if (G == static_cast<float>(n)) return &table[gears - 3][n - 1];
  return nullptr;
}

// Moves RPM part of the way to the target each step: at rate 6 and dt 0.02 it covers 12% of the
// gap, so 2000 heading for 4000 becomes 2240.
void UpdateRevs(const RevRow& r, float dt) {
  const float F = CarController::accelerationFactor;
  const float S = CarController::actualSpeed;
  const float G = CarController::currentGear;
  const float target = r.constant ? r.base : r.base + r.k * (F - r.f0) + r.s * S + r.g * G;
  const float floor = r.floorBase + r.floorPerGear * G;
  // Clamping comes after the blend, so a gear change that lifts the floor above the current value
  // raises RPM to it at once.
  CarController::RPM = tw::Clamp(tw::Lerp(CarController::RPM, target, r.rate * dt), floor, r.cap);
}

void PlayShiftSound() {
  if (SoundController::Static) SoundController::Static->PlayShiftGearSound();
}

}  // namespace

// Returns a reference so that the caller can both advance and reset the timer. Any gear outside 2
// to 5 lands on the field for 6, so band 1 must be handled before the call.
float& CarController::ShiftPause(int gear) {
  switch (gear) {
    case 2:
      return shiftGearPause2;
    case 3:
      return shiftGearPause3;
    case 4:
      return shiftGearPause4;
    case 5:
      return shiftGearPause5;
    default:
      return shiftGearPause6;
  }
}

bool& CarController::PlayedShiftSound(int gear) {
  switch (gear) {
    case 2:
      return playedShiftGearSound2;
    case 3:
      return playedShiftGearSound3;
    case 4:
      return playedShiftGearSound4;
    case 5:
      return playedShiftGearSound5;
    default:
      return playedShiftGearSound6;
  }
}

// Works from the speed published in the previous step; the factor it raises enters actualSpeed
// later in the same step.
void CarController::AcceleratingUpdate(float dt) {
  const int gears = GearCount(maxGear);
  if (gears == 0) return;
  const float F = accelerationFactor;

  // Revolutions first; 4- and 5-gear cars hold them during the early shift pauses, where the
  // pause extras below raise them instead.
  const bool updateRevs = gears == 3 || (gears == 4 && !(shiftGearPause2 > 0)) ||
                          (gears == 5 && !(shiftGearPause2 > 0 && shiftGearPause3 > 0));
  if (updateRevs)
    if (const RevRow* row = RowFor(kAcceleratingRevs, gears, currentGear)) UpdateRevs(*row, dt);

  const int band = GearBand(gears, actualSpeed, maxSpeed, false);
  if (band == 0) return;
  const Increment inc = kIncrement[gears - 3][band - 1];
  if (band == 1) {
    currentGear = 1;
    // The gain is added whole per physics step, not scaled by dt, so changing the step length
    // changes the acceleration.
    isDoubleSpeed += F / inc.K + inc.c;
    return;
  }
  float& pause = ShiftPause(band);
  // Only a shift up from the gear directly below pauses; at dt 0.02 that lasts about ten steps.
  // Any other change engages the band at once.
  if (pause < 0.2f && currentGear == static_cast<float>(band - 1)) {
    // The shift pause into gear `band`: the speed factor does not rise.
    pause += dt;
    // Limits the sound to one per shift. A pause cut short keeps its time and this flag, so
    // resuming it finishes the remainder silently.
    bool& played = PlayedShiftSound(band);
    if (!played) {
      PlayShiftSound();
      played = true;
    }
    if (gears >= 4) {
      showNitrousParticle();
      if (band == 2) {
        // Added per step: a 4-gear car with F = 60 gains 30 + 5 = 35. The cap is not applied here
        // but by the next revolutions update.
        RPM += gears == 4 ? 30 + (F - 50) * 0.5f : 40 + (F - 80) * 0.5f;
        shiftSkidMarkCounter += 2 * dt;
      } else if (band == 3 && gears == 5) {
        RPM += 40 + (F - 80) * 0.5f;
      }
    }
    return;
  }
  // Runs on every step spent in the gear, not just the first, so the resets below must stay
  // harmless when repeated.
  currentGear = static_cast<float>(band);
  pause = 0;
  PlayedShiftSound(band) = false;
  isDoubleSpeed += F / inc.K + inc.c;
  if (gears >= 4) {
    hideNitrousParticle();
    if (band == 2) shiftSkidMarkCounter = 0;
  }
}

// Leaves the speed factor alone, since the physics step has already taken the drag. The gear
// follows the band directly, without pause or sound.
void CarController::CoastingUpdate(float dt) {
  const int gears = GearCount(maxGear);
  if (gears == 0) return;
  if (const RevRow* row = RowFor(kCoastingRevs, gears, currentGear)) UpdateRevs(*row, dt);
  if (int band = GearBand(gears, actualSpeed, maxSpeed, true))
    currentGear = static_cast<float>(band);
}

void CarController::BrakingUpdate(float dt) {
  const float S = actualSpeed;
  if (S > 6) {
    isDoubleSpeed -= dt * brakesFactor / 13;
  } else if (S > 2.4f && S < 6) {
    isDoubleSpeed -= dt * brakesFactor / 22;
  } else if (S > 2 && S < 2.4f) {
    isDoubleSpeed -= dt * brakesFactor / 38;
  }
  const int gears = GearCount(maxGear);
  if (gears == 0) return;
  // Revolutions use the gear held before this step; the gear chosen on the next line affects them
  // from the following step.
  if (const RevRow* row = RowFor(kBrakingRevs, gears, currentGear)) UpdateRevs(*row, dt);
  if (int band = GearBand(gears, S, maxSpeed, false)) currentGear = static_cast<float>(band);
}
