// The vehicle catalogue: every car with its stats, price and ownership, its paint and wheel-set
// catalogues, and the selected car; with the load, save and clear of their preference keys.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Material.h"

struct ClassColors {
  std::string Name;
  tw::Color VehicleColor;
  tw::Ref<tw::Material> AssociatedMaterial;
  int Price = 2000;
  bool Unlocked = false;
};

class SO_Colors : public tw::Asset {
 public:
  std::vector<ClassColors> ClsColors;
  int CurColorId = 0;

  static SO_Colors* Instance();
  void FncLoadData(const std::string& vehicleName);
  void FncSaveData(const std::string& vehicleName);
  void FncClearData(const std::string& vehicleName);

 private:
  static inline tw::Ref<SO_Colors> instance;
};

struct ClassWheels {
  std::string Name;
  tw::Ref<tw::GameObject> GO_Wheel;
  tw::Ref<tw::Texture> WheelImage;
  int Price = 2000;
  bool Unlocked = false;
};

class SO_Wheels : public tw::Asset {
 public:
  std::vector<ClassWheels> ClsWheels;
  int CurWheelsId = 0;

  static SO_Wheels* Instance();
  void FncLoadData(const std::string& vehicleName);
  void FncSaveData(const std::string& vehicleName);
  void FncClearData(const std::string& vehicleName);
  // Authoring: every entry's Name becomes the object name of its wheel-set template.
  void GetWheelNames();

 private:
  static inline tw::Ref<SO_Wheels> instance;
};

struct ClassCars {
  tw::Ref<tw::GameObject> PlayerCar;
  tw::Ref<SO_Colors> SO_VehicleColors;
  tw::Ref<SO_Wheels> SO_VehicleWheels;
  int MinSpeed = 25;
  int CurSpeed = 0;
  int MaxSpeed = 100;
  int MinHandling = 20;
  int CurHandling = 0;
  int MaxHandling = 90;
  int MinBraking = 15;
  int CurBraking = 0;
  int MaxBraking = 95;
  bool Unlocked = false;
  int Price = 25000;

  // The car's key name: the object name of its template ("" when the template is missing).
  std::string KeyName() const;
};

class SO_PlayerVehicles : public tw::Asset {
 public:
  std::string VehicleName;
  std::vector<ClassCars> ClsCars;
  int CurVehicleId = 0;

  static SO_PlayerVehicles* Instance();
  static void ResetInstance();
  // Tests and tools: use this record as the shared one (not owned).
  static void SetInstance(SO_PlayerVehicles* record);

  void FncLoadData();
  void FncSaveData();
  void FncClearData();

  // The selected car, or nullptr when the catalogue is empty. CurVehicleId is kept in range by
  // every load, so this never indexes outside the list.
  ClassCars* SelectedCar();

 private:
  void ForceFirstCarOwned();
  static inline tw::Ref<SO_PlayerVehicles> instance;
};
