// 3D text: sizes and bounds (the renderer lays the glyphs out).
#include "platform/render/TextMesh.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {


// Registers the text enums and the TextMesh fields by name, and derives line height and world
// bounds from them. The bounds rest on blockSize_, which is only read here, so they exist only
// once a layout has filled it in.
TW_REGISTRATION(TextMeshEnums) {
  RegisterEnumType<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                              {"UpperCenter", 1},
                                              {"UpperRight", 2},
                                              {"MiddleLeft", 3},
                                              {"MiddleCenter", 4},
                                              {"MiddleRight", 5},
                                              {"LowerLeft", 6},
                                              {"LowerCenter", 7},
                                              {"LowerRight", 8}});
  RegisterEnumType<TextAlign>("TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
}

TW_COMPONENT(TextMesh) {
  t.Field("text", &TextMesh::text);
  t.Field("color", &TextMesh::color);
  t.Field("fontSize", &TextMesh::fontSize);
  t.Field("characterSize", &TextMesh::characterSize);
  t.Field("lineSpacing", &TextMesh::lineSpacing);
  t.Field("anchor", &TextMesh::anchor);
  t.Field("alignment", &TextMesh::alignment);
  t.Field("bold", &TextMesh::bold);
}

// A fontSize of 0 or less counts as 13, so the defaults give 1 * 13 / 10 = 1.3 units.
float TextMesh::lineHeight() const {
  return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 13) / 10.0f;
}

bool TextMesh::WorldBounds(Bounds& out) const {
  if (text.empty() || blockSize_.x <= 0) return false;
  // Relies on the enum's order, row * 3 + column. MiddleRight is 5: column 2 gives ax 1, row 1
  // gives ay 0.5, so a 4 x 2 block is centred at (-2, 0), its right edge on the origin.
  const int a = static_cast<int>(anchor);
  const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;
  const float w = blockSize_.x, h = blockSize_.y;
  Bounds local{Vec3(-ax * w + w * 0.5f, ay * h - h * 0.5f, 0), Vec3(w * 0.5f, h * 0.5f, 0.01f)};
  out = local.Transformed(gameObject()->transform().localToWorldMatrix());
  return true;
}

}  // namespace tw
