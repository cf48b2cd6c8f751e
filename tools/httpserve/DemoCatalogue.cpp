// The demo catalogue's apps, its descriptor text and its icons: a rounded square in the app's
// colour with a road running to the horizon and the app's initials in a small block font.
#include "DemoCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "LocalHttpServer.h"

namespace tw::httpserve {
namespace {

// 5 x 7 capitals, one row a byte, the leftmost pixel in bit 4.
const std::uint8_t kGlyphs[26][7] = {
    {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
    {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
    {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
    {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
    {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
    {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
    {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
    {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
    {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
};

// Builds a small app catalogue and its icons from one table and answers requests for them. An
// app's position in the table ties the parts together: the descriptor puts it in the icon address,
// and the request handler reads it back to draw that icon. Drawing goes through a square canvas of
// four bytes a pixel, top row first, where a later Put replaces an earlier one without blending,
// so the order of painting matters.
struct Canvas {
  int size;
  std::vector<std::uint8_t> px;
  void Put(int x, int y, float r, float g, float b, float a = 1) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    // At size 64, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
    std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
    // The clamp is needed because shading can push a channel above 1; adding 0.5 rounds to the
    // nearest byte.
    auto c = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    p[0] = c(r);
    p[1] = c(g);
    p[2] = c(b);
    p[3] = c(a);
  }
};

// Takes the first letter of up to two words: "Tow Truck Rescue" gives TT, "Torqway" gives T. A
// word that starts with anything but a letter adds nothing.
std::string Initials(const std::string& title) {
  std::string out;
  bool start = true;
  for (char ch : title) {
    if (ch == ' ') {
      start = true;
    } else if (start && std::isalpha(static_cast<unsigned char>(ch))) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      start = false;
      if (out.size() == 2) break;
    } else {
      start = false;
    }
  }
  return out;
}

}  // namespace

// Reordering the entries changes which icon each number in an address stands for.
const std::vector<DemoApp>& DemoApps() {
  static const std::vector<DemoApp> apps = {
      {"MainAd", "Drift Lanes", "org.torqway.driftlanes", 0xD9482B},
      {"BackAd", "Harbor Parking", "org.torqway.harborparking", 0x2B7BD9},
      {"BackAd", "Snow Rally", "org.torqway.snowrally", 0x5FB8C9},
      {"BackAd", "Torqway", "org.torqway.game", 0x888888},
      {"MainAd", "Night Courier", "org.torqway.nightcourier", 0x6A3FC2},
      {"BackAd", "Tow Truck Rescue", "org.torqway.towtruck", 0xE0A01C},
      {"BackAd", "Canyon Climb", "org.torqway.canyonclimb", 0x3FA852},
  };
  return apps;
}

std::string DemoDescriptor(const std::string& baseUrl, int version) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (size_t i = 0; i < DemoApps().size(); ++i) {
    const DemoApp& a = DemoApps()[i];
    // Braced pairs that start with a string become a JSON object, and ordered_json keeps the keys
    // in this order.
    list.push_back({{"AdType", a.adType},
                    {"AppTitle", a.title},
                    {"IconUrl", baseUrl + "/icons/" + std::to_string(i) + ".png"},
                    {"Id", a.id}});
  }
  nlohmann::ordered_json d = {{"Version", version}, {"AppsList-Android", list}, {"AppsList-iOS", nlohmann::ordered_json::array()}};
  return d.dump(2) + "\n";
}

std::string DemoIconPng(int index, int size) {
  // An empty string marks an unknown index or a size too small to draw.
  if (index < 0 || index >= static_cast<int>(DemoApps().size()) || size < 32) return {};
  const DemoApp& app = DemoApps()[static_cast<size_t>(index)];
  // 0xD9482B splits into 217, 72 and 43, each then scaled to 0..1.
  const float r = ((app.colour >> 16) & 255) / 255.0f, g = ((app.colour >> 8) & 255) / 255.0f,
              b = (app.colour & 255) / 255.0f;
  Canvas c{size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  const float radius = size * 0.18f, s = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Rounded corners: outside the corner circles stays transparent.
      const float cx = std::clamp(x + 0.5f, radius, s - radius), cy = std::clamp(y + 0.5f, radius, s - radius);
      // The clamp moves the pixel's centre to the nearest point of the inner square, so the
      // distance exceeds the radius only in the corners. At size 100 the radius is 18: pixel (0,
      // 0) lies 24.7 away and is skipped, pixel (0, 50) lies 17.5 away and is kept.
      if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) > radius) continue;
      // Fades from 1.15 at the top to about 0.70 at the bottom.
      const float shade = 1.15f - 0.45f * (y / s);
      c.Put(x, y, r * shade, g * shade, b * shade);
      // The road: from the bottom edge to a vanishing point at 45 % of the height.
      const float horizon = s * 0.45f;
      if (y > horizon) {
        const float t = (y - horizon) / (s - horizon);
        // Half the road's width grows from 4 % of the icon at the horizon to 44 % at the bottom
        // edge.
        const float half = s * (0.04f + 0.40f * t);
        const float dx = std::fabs(x + 0.5f - s / 2);
        if (dx < half) {
          c.Put(x, y, 0.16f, 0.17f, 0.2f);
          // Six dash periods, each painted for its first 55 %. The square root stretches them
          // towards the viewer: the first ends at t = 1/36, the last runs from 25/36 to 1.
          const bool dash = std::fmod(std::sqrt(t) * 6.0f, 1.0f) < 0.55f;
          if (dx < std::max(1.0f, s * 0.012f * (0.5f + 2 * t)) && dash) c.Put(x, y, 1, 0.85f, 0.25f);
          // Still inside the road test, so only the inner side of each edge is painted. The
          // minimum of one pixel keeps the lines visible on small icons.
          if (std::fabs(dx - half) < std::max(1.0f, s * 0.01f * (0.5f + 2 * t))) c.Put(x, y, 0.95f, 0.95f, 0.95f);
        }
      }
    }
  // The initials, centred in the upper part.
  const std::string letters = Initials(app.title);
  const int scale = std::max(1, size / 28);
  // A letter takes five columns and a gap of one; the last gap is dropped. At size 128 the scale
  // is 4, so two letters are 44 wide and start at x = 42.
  const int width = static_cast<int>(letters.size()) * 6 * scale - scale;
  const int x0 = (size - width) / 2, y0 = static_cast<int>(s * 0.1f);
  for (size_t k = 0; k < letters.size(); ++k) {
    // The table's titles are plain ASCII, so the initials stay within A to Z and the glyph index
    // within 0 to 25.
    const std::uint8_t* glyph = kGlyphs[letters[k] - 'A'];
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx)
        if (glyph[gy] & (16 >> gx))
          for (int py = 0; py < scale; ++py)
            for (int pxx = 0; pxx < scale; ++pxx)
              c.Put(x0 + static_cast<int>(k) * 6 * scale + gx * scale + pxx, y0 + gy * scale + py, 1, 1, 1);
  }
  return EncodePng(size, size, c.px);
}

}  // namespace tw::httpserve

namespace tw::httpserve {

void ServeDemo(LocalHttpServer& server, int version) {
  const std::string base = server.Url("");
  // The base address and version are captured by value because the handler outlives this call.
  server.SetHandler([base, version](const std::string& target) -> std::optional<Reply> {
    // Drops a query; without a '?' the whole target is kept.
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/more-apps.json") return Body(DemoDescriptor(base, version), "application/json");
    const std::string prefix = "/icons/";
    // The length test comes before the suffix comparison and leaves at least one character for the
    // number, so the subtractions cannot wrap.
    if (path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + 4 ||
        path.compare(path.size() - 4, 4, ".png") != 0)
      return std::nullopt;
    const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    // At most three plain digits, so stoi can neither throw nor overflow.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    std::string png = DemoIconPng(std::stoi(digits));
    // A number past the table, such as /icons/7.png with seven apps, ends here.
    if (png.empty()) return std::nullopt;
    return Body(std::move(png), "image/png");
  });
}

}  // namespace tw::httpserve
