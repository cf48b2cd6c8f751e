// Cached more-apps files and icon sprites; icons are checked from their PNG header before the
// renderer's decoder (with its own limits) sees them.
#include "ads/Utils.h"

#include <cstring>

#include <fmt/format.h>

#include "platform/core/Files.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/Material.h"

namespace {

// Turns a list position into a file of the current data folder, and that file into a sprite.
// GetSprite builds the path, LoadPNG reads the file, DecodeIcon runs HeaderProblem and then the
// decoder, and SpriteFromTex2d makes the sprite. CheckIcon puts bytes already in memory through
// the same DecodeIcon, so both routes apply the same limits. A failure comes back as null or
// false, with the reason in `why` when the caller passes one.
std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The size checks of an icon, from its PNG header; "" when it passes.
std::string HeaderProblem(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxIconBytes)
    return fmt::format("the icon's {} bytes are more than the limit of {} bytes", bytes.size(),
                       kMaxIconBytes);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature (8 bytes) and the whole IHDR chunk (25) make 33, so the reads below, which end
  // at offset 23, stay inside the data.
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return "the icon is not a PNG";
  const std::uint64_t w = Be32(bytes.data() + 16), h = Be32(bytes.data() + 20);
  // The sides are tested before the area, so w * h is computed only for sides within the limit:
  // 1024 x 1024 = 1048576 just passes.
  if (w == 0 || h == 0 || w > static_cast<std::uint64_t>(kMaxIconSide) ||
      h > static_cast<std::uint64_t>(kMaxIconSide) || static_cast<long long>(w * h) > kMaxIconPixels)
    return fmt::format("the icon of {} x {} pixels is larger than the limit of {} on a side", w, h,
                       kMaxIconSide);
  return "";
}

// The icon's texture, or null with `why` set.
std::unique_ptr<tw::Texture> DecodeIcon(std::span<const std::uint8_t> bytes, const std::string& name,
                                        std::string* why) {
  std::string problem = HeaderProblem(bytes);
  std::unique_ptr<tw::Texture> t;
  // The decoder runs only after the header passes, so an oversized picture is refused before its
  // pixels are unpacked.
  if (problem.empty()) t = tw::DecodeImage(bytes.data(), bytes.size(), name, &problem);
  if (!t && why) *why = problem;
  return t;
}

}  // namespace

std::string Utils::ImageFileName(int index) { return "MoreAppIcon_" + std::to_string(index) + ".png"; }

std::string Utils::GetSettingsFilePath() {
  return tw::DataFolder::Current().PathOf(MORE_APPS_FILENAME).string();
}

bool Utils::ConfigFileExists() { return tw::DataFolder::Current().Exists(MORE_APPS_FILENAME); }

std::string Utils::GetImagePath(int index) {
  return tw::DataFolder::Current().PathOf(ImageFileName(index)).string();
}

bool Utils::CheckIcon(std::span<const std::uint8_t> bytes, std::string* why) {
  return DecodeIcon(bytes, "icon", why) != nullptr;
}

std::shared_ptr<tw::Texture> Utils::LoadPNG(const std::string& filePath, std::string* why) {
  std::string data, problem;
  // An empty path skips the read and leaves `problem` empty, hence the fixed text below.
  if (filePath.empty() || !tw::ReadRegularFile(filePath, kMaxIconBytes, data, problem)) {
    if (why) *why = filePath + ": " + (filePath.empty() ? "no data folder" : problem);
    return nullptr;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  std::unique_ptr<tw::Texture> t = DecodeIcon({bytes, data.size()}, filePath, &problem);
  if (!t) {
    if (why) *why = filePath + ": " + problem;
    return nullptr;
  }
  return std::shared_ptr<tw::Texture>(std::move(t));
}

std::shared_ptr<Sprite> Utils::SpriteFromTex2d(const tw::Texture* tex) {
  if (!tex) return nullptr;
  auto copy = std::make_shared<tw::Texture>();
  copy->width = tex->width;
  copy->height = tex->height;
  copy->rgba = tex->rgba;
  copy->name = tex->name;
  copy->revision = 1;
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(copy);
  s->rect = tw::Vec4(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
  s->pivot = tw::Vec2(0.5f, 0.5f);
  // Replaces the default of 100: a 512-pixel icon spans 512 / 40 = 12.8 units.
  s->pixelsPerUnit = 40;
  return s;
}

std::shared_ptr<Sprite> Utils::GetSprite(int index, std::string* why) {
  std::shared_ptr<tw::Texture> t = LoadPNG(GetImagePath(index), why);
  // After a failed load `t` is null, which gives a null sprite; LoadPNG has already filled `why`.
  return SpriteFromTex2d(t.get());
}
