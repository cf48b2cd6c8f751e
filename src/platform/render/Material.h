// Materials: a name, a colour, a main texture, an emission colour and named float properties
// ("_Metallic", "_Glossiness"), loadable from a small JSON file and copied freely at run time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"

namespace tw {

enum class BlendMode {
  Opaque,       // depth-written, no blending
  Transparent,  // alpha blended, drawn after opaque geometry, far to near
  Additive,     // added to what is behind (glows, flames)
};

class Material : public Object {
 public:
  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}

  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;  // null: plain colour
  Vec2 mainTextureScale{1, 1};
  Vec2 mainTextureOffset{0, 0};
  Color emission = Color::Black();  // added after lighting
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;  // false: colour and texture as they are, no light or shadow

  // Named float properties. "_Metallic" (0..1) darkens the diffuse part and strengthens the
  // highlight; "_Glossiness" (0..1, default 0: matte, no highlight) sharpens it.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property, float fallback = 0.0f) const;
  bool HasFloat(std::string_view property) const;
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  // Named colours: "_Color" is `color`, "_EmissionColor" is `emission`; others are stored.
  void SetColor(std::string_view property, const Color& c);
  Color GetColor(std::string_view property) const;

  // A copy that can be changed without touching this one. The caller owns it.
  std::shared_ptr<Material> Clone(std::string newName = {}) const;

  // Bumped by every change made through the setters (and by MarkChanged after direct edits).
  unsigned revision() const { return revision_; }
  void MarkChanged() { ++revision_; }

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
  unsigned revision_ = 1;
};

// The material used where none is set (light grey, lit).
const std::shared_ptr<Material>& DefaultMaterial();

// Size limits of the files below; larger ones are refused before anything is allocated for them.
inline constexpr size_t kMaxMaterialFileBytes = 1u << 20;
inline constexpr size_t kMaxImageFileBytes = 32u << 20;
// A decoded picture costs 4 bytes a pixel: at most 64 MiB, and no side past what GPUs take.
inline constexpr long long kMaxImagePixels = 16ll << 20;
inline constexpr int kMaxImageSide = 16384;

// Material files (".mat") are JSON records read by the content reader (docs/content-format.md,
// "Materials"); this is what one holds. A field left out keeps its default; the floats left out
// are not set on the material.
struct MaterialFloats {
  static constexpr float kUnset = -1.0f;  // outside the allowed 0..1: not given
  float metallic = kUnset;                // "_Metallic"
  float glossiness = kUnset;              // "_Glossiness"
};
struct MaterialFile {
  std::string name;  // empty: the file's name
  Color color = Color::White();
  Ref<Texture> mainTexture;
  Vec2 mainTextureScale{1, 1};
  Vec2 mainTextureOffset{0, 0};
  Color emission = Color::Black();
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  MaterialFloats floats;
};
// The material a file describes (its texture copied, so the material owns what it draws with).
std::unique_ptr<Material> MakeMaterial(const MaterialFile& file, const std::string& fileName);

// Images: PNG, JPEG, BMP, TGA through stb_image. The texture is RGBA8, top row first. Pictures
// over the limits above are refused from their header. Errors start with `name` or the path.
std::unique_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error);
std::unique_ptr<Texture> DecodeImage(const unsigned char* bytes, size_t size,
                                     const std::string& name, std::string* error);
// LoadTextureFile for the resource store: `problem` leaves the path out.
std::unique_ptr<Texture> ReadTextureFile(const std::string& path, std::string* problem);
// Writes RGBA8 pixels (top row first) as a PNG: only over a regular file or as a new file in an
// existing folder (no folder is made), through a temporary file so a failed write never leaves
// a half-written image under `path`.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string* error);

}  // namespace tw
