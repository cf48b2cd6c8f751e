// A small offscreen (or headless) World with a renderer, and helpers to build scenes and read
// pixels back, shared by the render tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace tw::test {

// Gives a render test a World with a renderer, helpers that add cameras, lights and coloured
// boxes, and the picture of a frame. A test builds its scene, calls Frame to step the world by
// 1/60 second and read the pixels, then compares colours through Near or Mean. Near allows the
// tolerance on each of red, green and blue and ignores alpha. On the Null backend there are no
// pixels to read, so Frame returns a default image.
inline bool Near(const Color& a, const Color& b, float tol = 0.08f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

inline std::string Str(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class RenderFixture {
 public:
  explicit RenderFixture(RenderBackend backend = RenderBackend::Offscreen, int w = 160, int h = 120,
                         int quality = 1) {
    RenderOptions o;
    o.backend = backend;
    o.width = w;
    o.height = h;
    o.qualityLevel = quality;
    std::string error;
    // A constructor cannot use a fatal check, so a failed installation is only recorded and
    // renderer stays null; Frame allows for that.
    renderer = InstallRenderer(world, o, &error);
    EXPECT_NE(renderer, nullptr) << error;
  }

  Camera* AddCamera(const Vec3& pos, const Vec3& euler = Vec3(0),
                    CameraClear clear = CameraClear::SolidColor, const Color& bg = Color::Black()) {
    GameObject* g = world.CreateObject("Camera");
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = clear;
    c->backgroundColor = bg;
    return c;
  }

  // A light shining straight ahead (+z), so faces looking back at a camera on -z are lit fully.
  Light* AddLight(const Vec3& euler = Vec3(0)) {
    GameObject* g = world.CreateObject("Light");
    g->transform().SetEulerAngles(euler);
    return g->AddComponent<Light>();
  }

  std::shared_ptr<Material> MakeMaterial(const std::string& name, const Color& c) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    // The fixture shares ownership because AddBox passes on only the bare pointer; without this
    // entry the material would be gone at the end of that statement.
    materials.push_back(m);
    return m;
  }

  MeshRenderer* AddBox(const Vec3& pos, const Vec3& scale, const Color& c,
                       const std::string& name = "Box") {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveShape::Box;
    r->materials = {MakeMaterial(name + "_Mat", c).get()};
    return r;
  }

  PixelImage Frame() {
    world.Frame(1.0 / 60.0);
    PixelImage img;
    if (renderer && renderer->backend() != RenderBackend::Null) {
      EXPECT_TRUE(renderer->ReadPixels(img));
    }
    return img;
  }

  // Mean colour of a square of pixels around (x, y).
  static Color Mean(const PixelImage& img, int x, int y, int radius = 2) {
    // The default radius of 2 averages 5 x 5 = 25 pixels, so (4, 4) reads 2 to 6 each way; callers
    // keep the square inside the picture. Alpha is not averaged but returned as 1.
    Color s(0, 0, 0, 0);
    int n = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
      for (int xx = x - radius; xx <= x + radius; ++xx) {
        Color c = img.At(xx, yy);
        s.r += c.r;
        s.g += c.g;
        s.b += c.b;
        ++n;
      }
    return {s.r / n, s.g / n, s.b / n, 1};
  }

  World world;
  Renderer* renderer = nullptr;
  std::vector<std::shared_ptr<Material>> materials;
};

}  // namespace tw::test
