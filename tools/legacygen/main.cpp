// tw_legacygen RESOURCES OUTDIR: writes the legacy garage's generated content for every car
// template under RESOURCES/Cars:
//   CarColors/<car>Colors/<car>_<colour>.mat   the nine paints, each named after the car;
//   CarWheelsMenu/<car>/<car>_WS_<n>.json      wheel templates: sets 1 to 3 are the car's wheel
//                                              sets of RESOURCES/WheelSets, 4 to 6 the same sets
//                                              with the rim styles the car's own sets do not use
//                                              and rims of other colours;
//   Legacy/Textures/*.png                      the released and pressed faces of the 3D buttons
//                                              and the empty and full stat bars.
// Run by the build; the output depends only on those files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The channels run from 0 to 1. WritePaints() adds an alpha of 1, and the name becomes part of the
// file name.
struct Paint {
  const char* name;
  float r, g, b;
};
// The garage's nine paints, in its swatch order.
constexpr Paint kPaints[] = {{"Red", 0.80f, 0.08f, 0.07f},    {"Yellow", 0.95f, 0.78f, 0.10f},
                             {"Purple", 0.45f, 0.16f, 0.62f}, {"Green", 0.12f, 0.58f, 0.22f},
                             {"Black", 0.05f, 0.05f, 0.06f},  {"White", 0.92f, 0.92f, 0.90f},
                             {"Orange", 0.96f, 0.45f, 0.06f}, {"Pink", 0.95f, 0.42f, 0.68f},
                             {"Blue", 0.10f, 0.30f, 0.80f}};

// Each name must equal the end of a wheel mesh's name, as StyleOf() cuts it out. The order matters
// as well: unused styles are handed out in it, and the first three are the fallback.
const char* kStyles[] = {"Steel", "Five", "Mesh", "Star", "Turbo", "Offroad"};
// Rim colours of sets 4, 5 and 6: the first that differs from the rim of the set it is made from.
const std::vector<std::vector<const char*>> kRims = {
    {"WheelGold", "WheelWhite"}, {"WheelRed", "WheelBronze"}, {"WheelBlue", "WheelChrome"}};

// Throws on a missing file and on malformed JSON, which ends the run in main; comments in the file
// are accepted.
json Read(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error(p.string() + ": cannot be read");
  return json::parse(in, nullptr, true, true);
}

// Creates the folders it needs and writes to a temporary name first. The inner block closes the
// stream, and so flushes it, before the rename puts the file in place.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp);
    out << text;
    if (!out) throw std::runtime_error(tmp.string() + ": cannot be written");
  }
  fs::rename(tmp, p);
}

// Every object below `node` with a MeshRenderer, by path from the template root (root excluded).
void Renderers(const json& node, const std::string& path, std::vector<std::pair<std::string, json>>& out) {
  // The fields are copied into `out`, so the list stays usable after the parsed file is gone;
  // WriteWheelTemplates() relies on that between its two loops.
  if (node.contains("components"))
    for (const json& c : node["components"])
      if (c.value("type", "") == "MeshRenderer" && !path.empty()) out.emplace_back(path, c.at("fields"));
  // A child of the root is listed under its bare name and deeper ones with slashes, such as
  // "Axle/Wheel". A child without a name throws.
  if (node.contains("children"))
    for (const json& ch : node["children"])
      Renderers(ch, path.empty() ? ch.at("name").get<std::string>() : path + "/" + ch.at("name").get<std::string>(),
                out);
}

// "res:Meshes/Wheels/Wheel_Star" gives "Star". Any other mesh gives an empty string, which equals
// no entry of kStyles and so marks no style as used.
std::string StyleOf(const std::string& mesh) {
  const std::string prefix = "res:Meshes/Wheels/Wheel_";
  return mesh.rfind(prefix, 0) == 0 ? mesh.substr(prefix.size()) : "";
}

void WritePaints(const fs::path& out, const std::string& car) {
  for (const Paint& p : kPaints) {
    const std::string name = car + "_" + p.name;
    // The JSON library reads a braced list as an object when each element is a pair starting with
    // a string, and as an array otherwise: "floats" becomes an object and "color" an array of four
    // numbers.
    json m = {{"//", "A paint of the legacy garage, named after its car so the next paint finds it."},
              {"name", name},
              {"color", {p.r, p.g, p.b, 1}},
              {"floats", {{"_Metallic", 0.35}, {"_Glossiness", 0.75}}}};
    WriteText(out / "CarColors" / (car + "Colors") / (name + ".mat"), m.dump(2) + "\n");
  }
}

// The first loop writes sets 1 to 3 as plain references to the car's own sets, and notes their
// renderers and styles. The second builds sets 4 to 6 from those notes, so it can run only after
// all three have been read. A car that lacks one of its three sets makes this throw.
void WriteWheelTemplates(const fs::path& resources, const fs::path& out, const std::string& car) {
  std::vector<std::string> used;
  std::vector<std::vector<std::pair<std::string, json>>> sets;
  for (int n = 1; n <= 3; ++n) {
    const std::string base = "WheelSets/" + car + "/" + car + "_WS_" + std::to_string(n);
    const json set = Read(resources / (base + ".json"));
    std::vector<std::pair<std::string, json>> renderers;
    Renderers(set.at("template"), "", renderers);
    if (renderers.empty()) throw std::runtime_error(base + ": no wheel renderer");
    // The style of every renderer counts, so a set that mixes rims takes several styles out of the
    // choice.
    for (auto& [path, fields] : renderers) used.push_back(StyleOf(fields.at("mesh").get<std::string>()));
    // Set n is stored at index n - 1, which is the `k` of the second loop.
    sets.push_back(renderers);
    const std::string name = car + "_WS_" + std::to_string(n);
    json t = {{"//", "A wheel set of the legacy garage's showroom: the car's own set."},
              {"template", {{"template", base}, {"name", name}}}};
    WriteText(out / "CarWheelsMenu" / car / (name + ".json"), t.dump(2) + "\n");
  }
  // With Steel, Five and Star in use this becomes Mesh, Turbo, Offroad, which sets 4, 5 and 6 then
  // get in that order.
  std::vector<std::string> spare;
  for (const char* s : kStyles)
    if (std::find(used.begin(), used.end(), s) == used.end()) spare.push_back(s);
  for (int k = 0; k < 3; ++k) {
    // k = 0 makes set 4 from set 1, k = 1 set 5 from set 2, and k = 2 set 6 from set 3.
    const int n = k + 4;
    const std::string base = "WheelSets/" + car + "/" + car + "_WS_" + std::to_string(k + 1);
    // The remainder repeats the styles when fewer than three are unused: with only Turbo and
    // Offroad left, sets 4 to 6 get Turbo, Offroad, Turbo. With none left, the first three of
    // kStyles serve, which also avoids a division by zero.
    const std::string style = spare.empty() ? kStyles[k] : spare[static_cast<size_t>(k) % spare.size()];
    json overrides = json::object();
    for (const auto& [path, fields] : sets[static_cast<size_t>(k)]) {
      // A copy in which only entry 1, the rim, is replaced; the tyre, the hub and any further
      // materials stay those of the base set.
      json materials = fields.at("materials");
      if (materials.size() < 3) throw std::runtime_error(base + ": needs tyre, rim and hub materials");
      const std::string rim = materials[1].get<std::string>();
      const char* colour = kRims[static_cast<size_t>(k)][0];
      // Keeps the new rim from having the colour of the old one: set 5 takes WheelRed, but
      // WheelBronze where the renderer of set 2 already uses WheelRed. This is decided for each
      // renderer on its own.
      if (rim == std::string("res:Materials/Wheels/") + colour) colour = kRims[static_cast<size_t>(k)][1];
      materials[1] = std::string("res:Materials/Wheels/") + colour;
      json renderer = {{"type", "MeshRenderer"},
                       {"fields", {{"mesh", "res:Meshes/Wheels/Wheel_" + style}, {"materials", materials}}}};
      // Keyed by the path from Renderers(), so two renderers with the same path would share one
      // entry and the later would win. json::array() spells out the list of one, since braces
      // around a single value can be taken as a copy of that value.
      overrides[path] = {{"components", json::array({renderer})}};
    }
    const std::string name = car + "_WS_" + std::to_string(n);
    json t = {{"//", "A wheel set of the legacy garage's showroom: a car's set with another rim."},
              {"template", {{"template", base}, {"name", name}, {"overrides", overrides}}}};
    WriteText(out / "CarWheelsMenu" / car / (name + ".json"), t.dump(2) + "\n");
  }
}

// ---- textures

struct Rgba {
  float r, g, b, a;
};

// Linear in all four channels, alpha included: t = 0 gives `a` and t = 1 gives `b`.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A rounded box filling the picture: `top` to `bottom` inside, a `border` ring `edge` pixels wide.
std::vector<unsigned char> Box(int w, int h, float radius, float edge, Rgba top, Rgba bottom, Rgba border,
                               bool horizontal = false) {
  // `radius` may be at most half the shorter side, because the clamps below need their lower bound
  // not to exceed the upper. For the bars, 32 high with radius 10, the range is 10 to 22.
  std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The nearest point of the inner rectangle that holds the corner centres. In a corner this
      // is the centre of the arc; further in it is the pixel itself, at distance 0.
      const float cx = std::clamp(x + 0.5f, radius, w - radius), cy = std::clamp(y + 0.5f, radius, h - radius);
      // Distance inside the outline: to the nearest side, or to the arc in a corner.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Negative outside the outline. With radius 28 the corner pixel (0, 0) is about 38.9 from
      // its centre (28, 28), giving -10.9 and full transparency. A pixel in the middle of the top
      // row gives 0.5: border colour at full alpha.
      const float toEdge = std::min({radius - d, x + 0.5f, y + 0.5f, w - x - 0.5f, h - y - 0.5f});
      // Measured at pixel centres. With `horizontal` set, `top` is the colour at the left and
      // `bottom` the one at the right.
      const float t = horizontal ? (x + 0.5f) / w : (y + 0.5f) / h;
      Rgba c = toEdge < edge ? border : Mix(top, bottom, t);
      // Fades the alpha over one pixel across the outline, from 0 at half a pixel outside to full
      // at half a pixel inside, which smooths the round corners.
      c.a *= std::clamp(toEdge + 0.5f, 0.0f, 1.0f);
      unsigned char* p = &px[static_cast<size_t>((y * w + x) * 4)];
      const float v[] = {c.r, c.g, c.b, c.a};
      for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
    }
  return px;
}

// `px` must hold w * h * 4 bytes, as Box() returns them. The picture takes its final name only
// once it is completely written.
void WritePng(const fs::path& p, int w, int h, const std::vector<unsigned char>& px) {
  fs::create_directories(p.parent_path());
  const fs::path tmp = p.string() + ".tmp";
  if (!stbi_write_png(tmp.string().c_str(), w, h, 4, px.data(), w * 4))
    throw std::runtime_error(tmp.string() + ": cannot be written");
  fs::rename(tmp, p);
}

// The two button faces share size, radius and border width, and so do the two bars, so either
// picture of a pair can replace the other without the outline moving.
void WriteTextures(const fs::path& out) {
  const fs::path dir = out / "Legacy" / "Textures";
  WritePng(dir / "ButtonUp.png", 256, 128,
           Box(256, 128, 28, 6, {0.98f, 0.62f, 0.16f, 1}, {0.86f, 0.36f, 0.05f, 1}, {1, 0.9f, 0.6f, 1}));
  WritePng(dir / "ButtonDown.png", 256, 128,
           Box(256, 128, 28, 6, {0.62f, 0.24f, 0.03f, 1}, {0.8f, 0.38f, 0.08f, 1}, {0.98f, 0.72f, 0.35f, 1}));
  WritePng(dir / "BarEmpty.png", 256, 32,
           Box(256, 32, 10, 3, {0.12f, 0.13f, 0.16f, 0.9f}, {0.2f, 0.21f, 0.25f, 0.9f}, {0.85f, 0.85f, 0.85f, 1}));
  WritePng(dir / "BarFull.png", 256, 32,
           Box(256, 32, 10, 3, {0.3f, 0.85f, 0.1f, 1}, {1.0f, 0.8f, 0.1f, 1}, {0.85f, 0.85f, 0.85f, 1}, true));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tw_legacygen RESOURCES OUTDIR\n");
    return 2;
  }
  const fs::path resources = argv[1], out = argv[2];
  try {
    std::vector<std::string> cars;
    for (const auto& f : fs::directory_iterator(resources / "Cars"))
      if (f.is_regular_file() && f.path().extension() == ".json") cars.push_back(f.path().stem().string());
    // A directory is listed in no particular order; sorting makes the cars come in the same order
    // each run, and so also which one is reported first when several are faulty.
    std::sort(cars.begin(), cars.end());
    for (const std::string& car : cars) {
      WritePaints(out, car);
      WriteWheelTemplates(resources, out, car);
    }
    // The textures do not depend on a car, so they are written once. They come last, so an error
    // in any car leaves them unwritten in that run.
    WriteTextures(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tw_legacygen: %s\n", e.what());
    return 1;
  }
  return 0;
}
