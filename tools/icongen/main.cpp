// tw_icongen RESOURCES OUTDIR: draws an icon of every wheel set under RESOURCES/WheelSets (its
// rim style from the wheel mesh, its colours from the tyre, rim and hub materials) as
// OUTDIR/<set name>.png. Run by the build; the output depends only on those files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "WheelIcon.h"

namespace fs = std::filesystem;
using nlohmann::json;
using tw::icongen::Rgb;

namespace {

constexpr int kIconSize = 128;

// The parser flags make malformed JSON throw and let comments in the file pass. Either failure
// ends in the catch of main.
json Read(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error(p.string() + ": cannot be read");
  return json::parse(in, nullptr, true, true);
}

// The first MeshRenderer below `node` (depth first).
const json* FirstRenderer(const json& node) {
  // The node's own components come before its children. The result points into the given tree, so
  // that tree must outlive it.
  if (node.contains("components"))
    for (const json& c : node["components"])
      if (c.value("type", "") == "MeshRenderer") return &c;
  if (node.contains("children"))
    for (const json& ch : node["children"])
      if (const json* r = FirstRenderer(ch)) return r;
  return nullptr;
}

// rfind() from position 0 tests only the start: "res:Meshes/Wheels/Wheel_Star" becomes
// "Meshes/Wheels/Wheel_Star", and a reference without the prefix stays as it is.
std::string StripRes(const std::string& ref) { return ref.rfind("res:", 0) == 0 ? ref.substr(4) : ref; }

// Uses the first three numbers of "color" and ignores any after them; a shorter list throws.
Rgb MaterialColour(const fs::path& resources, const std::string& ref) {
  const json m = Read(resources / (StripRes(ref) + ".mat"));
  const json& c = m.at("color");
  return {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tw_icongen RESOURCES OUTDIR\n");
    return 2;
  }
  const fs::path resources = argv[1], out = argv[2];
  // Keyed by the mesh reference without "res:", the form StripRes() gives below. The values point
  // to the elements of WheelStyles(), which must stay in place while the map is used.
  std::map<std::string, const tw::meshgen::WheelStyle*> styles;
  for (const auto& s : tw::meshgen::WheelStyles()) styles["Meshes/Wheels/Wheel_" + s.name] = &s;
  try {
    fs::create_directories(out);
    // Sets are expected exactly one folder down; files lying directly in WheelSets are skipped.
    // All icons land in one folder under the file's stem, so stems must differ between the folders
    // or one icon replaces another.
    for (const auto& carDir : fs::directory_iterator(resources / "WheelSets")) {
      if (!carDir.is_directory()) continue;
      for (const auto& f : fs::directory_iterator(carDir.path())) {
        if (f.path().extension() != ".json") continue;
        const json set = Read(f.path());
        const json* r = FirstRenderer(set.at("template"));
        // Any bad set ends the whole run with status 1; icons already finished stay.
        if (!r) throw std::runtime_error(f.path().string() + ": no wheel renderer");
        const json& fields = r->at("fields");
        const std::string mesh = StripRes(fields.at("mesh").get<std::string>());
        auto style = styles.find(mesh);
        if (style == styles.end()) throw std::runtime_error(f.path().string() + ": unknown wheel mesh " + mesh);
        const json& mats = fields.at("materials");
        if (mats.size() < 3) throw std::runtime_error(f.path().string() + ": needs tyre, rim and hub materials");
        // The order of the material list counts: 0 is the tyre, 1 the rim, 2 the hub.
        tw::icongen::WheelColours colours{MaterialColour(resources, mats[0]), MaterialColour(resources, mats[1]),
                                         MaterialColour(resources, mats[2])};
        const auto px = tw::icongen::DrawWheelIcon(*style->second, colours, kIconSize);
        const fs::path file = out / (f.path().stem().string() + ".png");
        // Written under another name and renamed when complete, so a failed write never leaves a
        // partial picture under the final name.
        const fs::path tmp = out / (f.path().stem().string() + ".png.tmp");
        // The last argument is the length of a row in bytes: 128 * 4 = 512.
        if (!stbi_write_png(tmp.string().c_str(), kIconSize, kIconSize, 4, px.data(), kIconSize * 4))
          throw std::runtime_error(tmp.string() + ": cannot be written");
        fs::rename(tmp, file);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tw_icongen: %s\n", e.what());
    return 1;
  }
  return 0;
}
