// tw_meshgen OUTDIR: writes the game's generated meshes (car bodies, wheels, road tiles) under
// OUTDIR/Meshes. Run by the build; the output depends on nothing but this program.
#include <cstdio>
#include <string>
#include <vector>

#include "CarBodies.h"
#include "Road.h"
#include "Wheels.h"

int main(int argc, char** argv) {
  using namespace tw::meshgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: tw_meshgen OUTDIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/Meshes/";
  std::vector<std::pair<std::string, MeshData>> meshes;
  try {
    for (const CarDesign& d : CarDesigns()) {
      meshes.emplace_back("Cars/" + d.name + "_Body", BuildCarBody(d));
      meshes.emplace_back("Cars/" + d.name + "_BrakeLights", BuildBrakeLights(d));
    }
    for (const WheelStyle& s : WheelStyles())
      meshes.emplace_back("Wheels/Wheel_" + s.name, BuildWheel(s));
    meshes.emplace_back("Road/HighwayTile", BuildHighwayTile());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tw_meshgen: %s\n", e.what());
    return 1;
  }
  for (const auto& [path, mesh] : meshes) {
    std::string error;
    if (!WriteFileAtomically(dir + path + ".mesh", mesh.Text(), &error)) {
      std::fprintf(stderr, "tw_meshgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
