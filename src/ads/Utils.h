// The more-apps page's files in the data folder (the cached descriptor and the icons, named by
// list position only: nothing from the network ever becomes part of a file name) and the turning
// of a cached icon into a sprite for a canvas image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Draw2D.h"

// A picture for a canvas image: a texture, the region of it shown (in pixels; zero size: the
// whole texture), its pivot and its pixels per scene unit.
struct Sprite {
  std::shared_ptr<tw::Texture> texture;
  tw::Vec4 rect{0, 0, 0, 0};
  tw::Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
};

// The most an icon may be: bytes as downloaded or cached, and pixels once decoded (a small
// compressed file must not turn into hundreds of megabytes).
inline constexpr std::size_t kMaxIconBytes = 1u << 20;
inline constexpr int kMaxIconSide = 1024;
inline constexpr long long kMaxIconPixels = 1024ll * 1024ll;

class Utils {
 public:
  static constexpr const char* MORE_APPS_FILENAME = "CustomAdsFile.json";

  // The names inside the data folder, and the full paths (for the log).
  static std::string ImageFileName(int index);  // "MoreAppIcon_" + index + ".png"
  static std::string GetSettingsFilePath();
  static bool ConfigFileExists();
  static std::string GetImagePath(int index);

  // Whether `bytes` are an icon the page may show: a PNG (by its signature) of at most
  // kMaxIconSide on a side and kMaxIconPixels in all (read from its header before anything is
  // decoded) that decodes within the image limits of the renderer. Else false with one line.
  static bool CheckIcon(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

  // The texture decoded from the file at `filePath` (at most kMaxIconBytes, checked as above),
  // or none when the file does not exist or cannot be used (`why` says which).
  static std::shared_ptr<tw::Texture> LoadPNG(const std::string& filePath, std::string* why = nullptr);
  // A new texture of the same size with the same pixels, and a sprite over the whole of it,
  // pivot at its centre, 40 pixels per unit. None for no texture.
  static std::shared_ptr<Sprite> SpriteFromTex2d(const tw::Texture* tex);
  // SpriteFromTex2d(LoadPNG(GetImagePath(index))).
  static std::shared_ptr<Sprite> GetSprite(int index, std::string* why = nullptr);
};
