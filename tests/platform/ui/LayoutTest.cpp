// Anchored layout at a landscape and a portrait window, with the reference-resolution scaling,
// and canvas switching by name.
#include <cmath>
#include <string>

#include "UiTestSupport.h"
#include "platform/core/Log.h"

using namespace tw;
using tw::test::ExpectRect;

TEST(CanvasScale, ReferenceResolutionBlend) {
  struct Case {
    Vec2 screen;
    float match;
    float expect;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},
      {{2560, 1440}, 0.0f, 2.0f},
      {{2560, 1440}, 1.0f, 2.0f},
      {{720, 1280}, 0.0f, 0.5625f},
      {{720, 1280}, 1.0f, 1280.0f / 720.0f},
      {{720, 1280}, 0.5f, 1.0f},  // the log blend of 0.5625 and 1.778 is exactly 1
      {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
      {{640, 720}, 2.0f, 1.0f},  // match clamped to 1
      {{0, 0}, 0.5f, 1.0f},      // a window of no size keeps scale 1
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ComputeScale(c.screen), c.expect, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " m" << c.match;
  }
  Canvas fixed;
  fixed.scaleMode = CanvasScaleMode::ConstantPixelSize;
  fixed.scaleFactor = 2;
  EXPECT_EQ(fixed.ComputeScale({300, 300}), 2.0f);
}

class Layout : public tw::test::UiFixture {
 protected:
  // A panel in the top-right corner, a bar stretched along the bottom, and inside the panel a
  // child filling it at half scale, moved by its transform.
  void Build(float match) {
    canvas = MakeCanvas("Hud", {1280, 720}, match);
    corner = MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    bar = MakeRect(canvas, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
    inner = MakeRect(corner, "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    inner->transform().SetLocalScale({0.5f, 0.5f, 1});
    inner->transform().SetLocalPosition({10, 5, 0});
    plain = world.CreateObject("Plain", &corner->transform());  // no UiRect: fills its parent
  }
  GameObject *canvas = nullptr, *corner = nullptr, *bar = nullptr, *inner = nullptr,
             *plain = nullptr;
};

TEST_F(Layout, AnchoredRectsAtLandscapeAndPortraitWindows) {
  struct Case {
    Vec2 screen;
    float match;
    Rect corner, bar, inner;
  };
  const float k = 0.5625f;        // 720 / 1280: portrait matched on width
  const float q = 1280.0f / 720;  // portrait matched on height
  const Case cases[] = {
      {{1280, 720}, 0.5f, {1060, 20, 200, 100}, {20, 630, 1240, 80}, {1120, 40, 100, 50}},
      {{720, 1280}, 0.5f, {500, 20, 200, 100}, {20, 1190, 680, 80}, {560, 40, 100, 50}},
      // Canvas units 1280 x 2275.6: the same layout shrunk to the width.
      {{720, 1280},
       0.0f,
       {1060 * k, 20 * k, 200 * k, 100 * k},
       {20 * k, 1280 - 90 * k, 1240 * k, 80 * k},
       {1120 * k, 40 * k, 100 * k, 50 * k}},
      // Canvas units 405 x 720.
      {{720, 1280},
       1.0f,
       {185 * q, 20 * q, 200 * q, 100 * q},
       {20 * q, 1280 - 90 * q, 365 * q, 80 * q},
       {245 * q, 40 * q, 100 * q, 50 * q}},
  };
  for (const Case& c : cases) {
    Build(c.match);
    ui.SetScreenSize(c.screen);
    ui.Layout();
    const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) +
                           " match " + std::to_string(c.match);
    ExpectRect(RectOf(corner), c.corner, "corner " + at);
    ExpectRect(RectOf(bar), c.bar, "bar " + at);
    ExpectRect(RectOf(inner), c.inner, "inner " + at);
    EXPECT_NEAR(inner->GetComponent<UiRect>()->pixelsPerUnit(),
                0.5f * canvas->GetComponent<Canvas>()->scale(), 1e-5f);
    world.DestroyImmediate(canvas);
  }
}

TEST_F(Layout, ChildrenInheritScaleAboutTheParentsPivot) {
  Build(0.5f);
  corner->transform().SetLocalScale({2, 2, 1});  // grows about its top-right pivot
  ui.Layout();
  ExpectRect(RectOf(corner), {860, 20, 400, 200}, "corner");
  // Inner: half of the corner's local size, centred, offset (10, 5) units, all doubled.
  ExpectRect(RectOf(inner), {980, 60, 200, 100}, "inner");
}

TEST_F(Layout, InactiveCanvasesAndElementsAreNotLaidOut) {
  Build(0.5f);
  canvas->SetActive(false);
  ui.Layout();
  EXPECT_FALSE(corner->GetComponent<UiRect>()->laidOut());
  canvas->SetActive(true);
  ui.Layout();
  EXPECT_TRUE(corner->GetComponent<UiRect>()->laidOut());
}

TEST_F(Layout, CanvasesSwitchOnAndOffByName) {
  Build(0.5f);
  EXPECT_TRUE(UiCanvases::Show(world, "Hud", false));
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(UiCanvases::Show(world, "Hud", true));  // found while inactive
  EXPECT_TRUE(canvas->activeSelf());
  std::string error;
  Log::SetSink([&](LogLevel l, std::string_view s) {
    if (l == LogLevel::Error) error = s;
  });
  EXPECT_FALSE(UiCanvases::Show(world, "Corner", false));  // not a canvas
  EXPECT_FALSE(UiCanvases::Show(world, "Nope", true));
  Log::SetSink({});
  EXPECT_EQ(error, "ui: no canvas named 'Nope'");
  EXPECT_TRUE(corner->activeSelf());
}
