// The UI pass through Draw2D: draw order, canvas-group alpha, button tint, images (regions,
// fill), texts (size, runs, alignment, best fit) and immediate-mode textures.
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImmediate.h"

using namespace tw;
using tw::test::ExpectRect;
using DrawKind = tw::test::RecordingDraw2D::Kind;

// Runs whole UI frames against a recording Draw2D and checks what was drawn, in which order and
// with what rectangle, colour, texture and text runs. SetUp installs the recorder and makes the
// "Hud" canvas, each test adds elements to it, and Frame() lays them out and draws them. Recorded
// calls pile up from frame to frame, so a test that draws repeatedly either clears the list before
// the next frame or looks only at the last call.
class Drawing : public tw::test::UiFixture {
 protected:
  void SetUp() override {
    ui.SetDraw2D(&draw);
    canvas = MakeCanvas("Hud");
  }
  // Anchors and pivot all sit at the parent's top-left corner, and y grows upwards in layout
  // units. An offset of (10, -20) therefore lands at (10, 20) in the y-down window rectangles the
  // recorder sees.
  GameObject* Box(GameObject* parent, const char* name, Vec2 pos, Vec2 size) {
    return MakeRect(parent, name, {0, 1}, {0, 1}, {0, 1}, pos, size);
  }
  tw::test::RecordingDraw2D draw;
  GameObject* canvas = nullptr;
};

TEST_F(Drawing, CanvasGroupAlphaMultipliesThroughNestedGroups) {
  auto* panel = Box(canvas, "Panel", {0, 0}, {300, 300});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inner = Box(panel, "Inner", {0, 0}, {100, 100});
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* img = inner->AddComponent<Image>();
  img->color = {1, 0, 0, 0.8f};
  auto* own = Box(panel, "Own", {0, 0}, {50, 50});
  auto* ownGroup = own->AddComponent<CanvasGroup>();
  ownGroup->alpha = 0.5f;
  ownGroup->ignoreParentGroups = true;
  own->AddComponent<Image>();
  Frame();
  ASSERT_EQ(draw.calls.size(), 2u);
  EXPECT_NEAR(draw.calls[0].color.a, 0.2f, 1e-6f);  // 0.8 x 0.5 x 0.5
  EXPECT_EQ(draw.calls[0].color.r, 1.0f);
  EXPECT_NEAR(draw.calls[1].color.a, 0.5f, 1e-6f);  // its own group only
  draw.calls.clear();
  // A zero alpha on the panel hides Inner, while Own still draws because it ignores its parent
  // groups.
  panel->GetComponent<CanvasGroup>()->alpha = 0;
  Frame();
  ASSERT_EQ(draw.calls.size(), 1u);  // invisible elements are skipped
  EXPECT_NEAR(draw.calls[0].color.a, 0.5f, 1e-6f);
}

TEST_F(Drawing, CanvasesDrawBySortOrderThenCreationAndChildrenAfterParents) {
  // Created after "Hud" but given sort order 10, so it must come last; creation order only settles
  // ties.
  auto* top = MakeCanvas("Top", {1280, 720}, 0.5f, 10);
  top->AddComponent<Image>()->color = Color::Red();
  canvas->AddComponent<Image>()->color = Color::Green();
  Box(canvas, "Child", {0, 0}, {10, 10})->AddComponent<Image>()->color = Color::Black();
  auto* second = MakeCanvas("Second");  // same order as "Hud", created after it
  second->AddComponent<Image>()->color = Color::Yellow();
  Frame();
  ASSERT_EQ(draw.calls.size(), 4u);
  EXPECT_EQ(draw.calls[0].color, Color::Green());
  EXPECT_EQ(draw.calls[1].color, Color::Black());
  EXPECT_EQ(draw.calls[2].color, Color::Yellow());
  EXPECT_EQ(draw.calls[3].color, Color::Red());
  ExpectRect(draw.calls[0].rect, {0, 0, 1280, 720}, "canvas covers the window");
}

TEST_F(Drawing, ButtonTintsItsImageWhilePressedAndWhenDisabled) {
  auto* b = Box(canvas, "Btn", {0, 0}, {100, 100});
  auto* img = b->AddComponent<Image>();
  img->color = {0.5f, 1, 1, 1};
  auto* button = b->AddComponent<Button>();
  Frame();
  EXPECT_EQ(draw.calls.back().color, Color(0.5f, 1, 1, 1));
  MouseDown({50, 50});
  Frame();
  // The pressed tint multiplies the image's own colour: red 0.5 becomes 0.39.
  EXPECT_NEAR(draw.calls.back().color.r, 0.5f * 0.78f, 1e-6f);
  MouseUp({50, 50});
  button->interactable = false;
  Frame();
  EXPECT_NEAR(draw.calls.back().color.a, 0.5f, 1e-6f);
  EXPECT_EQ(img->color, Color(0.5f, 1, 1, 1));  // the authored colour is untouched
}

TEST_F(Drawing, ImagesDrawTheirRegionAndFillFromTheLeft) {
  Texture tex;
  tex.width = 200;
  tex.height = 100;
  auto* a = Box(canvas, "A", {10, -20}, {400, 50});
  auto* img = a->AddComponent<Image>();
  img->sprite = &tex;
  // A region in texture pixels, recorded as left, top, right, bottom fractions: 50/200, 25/100,
  // 150/200 and 75/100.
  img->spriteRect = {50, 25, 100, 50};
  Frame();
  ASSERT_EQ(draw.calls.size(), 1u);
  EXPECT_EQ(draw.calls[0].texture, &tex);
  EXPECT_EQ(draw.calls[0].uv, Vec4(0.25f, 0.25f, 0.75f, 0.75f));
  ExpectRect(draw.calls[0].rect, {10, 20, 400, 50}, "image");
  img->type = ImageType::Filled;
  // Fill cuts the rectangle and the region together, so the picture is cropped and not squeezed:
  // width 400 becomes 200, and the right edge moves from 0.75 to 0.25 + 0.5 x 0.5 = 0.5.
  img->fillAmount = 0.5f;
  draw.calls.clear();
  Frame();
  ExpectRect(draw.calls[0].rect, {10, 20, 200, 50}, "half filled");
  EXPECT_EQ(draw.calls[0].uv, Vec4(0.25f, 0.25f, 0.5f, 0.75f));
  // An empty fill issues no call at all, not a quad of zero width.
  img->fillAmount = 0;
  draw.calls.clear();
  Frame();
  EXPECT_TRUE(draw.calls.empty());
  // fillAmount is still 0 and spriteRect still set here, so this also shows that Simple ignores
  // the fill and that an image without a sprite ignores the region.
  img->type = ImageType::Simple;
  img->sprite = nullptr;  // a plain rectangle with the whole-texture coordinates
  draw.calls.clear();
  Frame();
  ASSERT_EQ(draw.calls.size(), 1u);
  EXPECT_EQ(draw.calls[0].texture, nullptr);
  EXPECT_EQ(draw.calls[0].uv, Vec4(0, 0, 1, 1));
}

TEST_F(Drawing, TextsDrawScaledStyledAndAligned) {
  draw.size = {2560, 1440};  // twice the reference: fonts double
  auto* t = Box(canvas, "Speed", {0, 0}, {200, 50})->AddComponent<Text>();
  t->text = "<b>88</b> km/h";
  t->fontSize = 20;
  t->color = Color::Yellow();
  t->alignment = TextAnchor::MiddleRight;
  Frame();
  ASSERT_EQ(draw.calls.size(), 1u);
  // This reference points into draw.calls and dies with the clear below, so every use of it has to
  // come before that.
  const auto& c = draw.calls[0];
  EXPECT_EQ(c.kind, DrawKind::Text);
  EXPECT_FLOAT_EQ(c.pixelSize, 40);
  EXPECT_EQ(c.align, TextAlign::Right);
  EXPECT_EQ(c.valign, TextVAlign::Middle);
  ASSERT_EQ(c.runs.size(), 2u);
  EXPECT_TRUE(c.runs[0].bold);
  EXPECT_EQ(c.runs[1].text, " km/h");
  EXPECT_EQ(c.runs[1].color, Color::Yellow());
  ExpectRect(c.rect, {0, 0, 400, 100}, "text box");
  // With rich text off the tags are plain characters, and the whole string is one run.
  t->richText = false;
  draw.calls.clear();
  Frame();
  ASSERT_EQ(draw.calls[0].runs.size(), 1u);
  EXPECT_EQ(draw.calls[0].runs[0].text, "<b>88</b> km/h");
  t->text = "";
  draw.calls.clear();
  Frame();
  EXPECT_TRUE(draw.calls.empty());
}

TEST_F(Drawing, BestFitPicksTheLargestSizeThatFits) {
  // 10 characters at 0.5 px per character per size: fits 200 px wide up to size 40; one line
  // of height = size fits 30 px high up to 30.
  auto* t = Box(canvas, "Label", {0, 0}, {200, 30})->AddComponent<Text>();
  t->text = "ABCDEFGHIJ";
  t->bestFit = true;
  t->minSize = 10;
  t->maxSize = 60;
  Frame();
  EXPECT_FLOAT_EQ(draw.calls.back().pixelSize, 30);
  // The recorder is not cleared in this test, so back() is what picks out the newest frame. Both
  // lines share the 30 px height, which gives 15 each.
  t->text = "ABCDEFGHIJ\nKL";  // two lines: 15 each
  Frame();
  EXPECT_FLOAT_EQ(draw.calls.back().pixelSize, 15);
  t->minSize = 20;  // nothing fits: the minimum
  Frame();
  EXPECT_FLOAT_EQ(draw.calls.back().pixelSize, 20);

  // Four characters measure 2 px wide per unit of size, so a 100 px box allows size 50 by width,
  // though its height would allow 100.
  auto measure = [](std::string_view s, float px) { return Vec2(0.5f * px * s.size(), px); };
  EXPECT_FLOAT_EQ(BestFitPixelSize({"ABCD"}, {100, 100}, 1, 1000, measure), 50);
  EXPECT_FLOAT_EQ(BestFitPixelSize({"ABCD"}, {100, 100}, 60, 40, measure), 60);  // bounds crossed
}

TEST_F(Drawing, ImmediateTexturesDrawOverCanvasesForOneFrame) {
  canvas->AddComponent<Image>();
  Texture bar;
  // Queued before the frame runs, yet recorded after the canvas's own image.
  UiImmediate::DrawTexture(world, {5, 6, 7, 8}, &bar, Color::Green(), {0, 0, 0.5f, 1});
  Frame();
  ASSERT_EQ(draw.calls.size(), 2u);
  EXPECT_EQ(draw.calls[1].texture, &bar);
  EXPECT_EQ(draw.calls[1].uv, Vec4(0, 0, 0.5f, 1));
  ExpectRect(draw.calls[1].rect, {5, 6, 7, 8}, "immediate");
  draw.calls.clear();
  Frame();
  EXPECT_EQ(draw.calls.size(), 1u);  // gone the next frame
  // The overload without a World argument draws into the current one, so this has to come first.
  world.MakeCurrent();
  UiImmediate::DrawTexture({0, 0, 1, 1}, nullptr);  // through the current World
  draw.calls.clear();
  Frame();
  EXPECT_EQ(draw.calls.size(), 2u);
}

TEST_F(Drawing, WithoutDraw2DLayoutAndHitTestingStillRun) {
  ui.SetDraw2D(nullptr);
  // With no Draw2D to supply a size, the window size is set by hand. At 800 x 600 the canvas scale
  // lies between 0.625 and 0.833, so the 100-unit box still covers (50, 50).
  ui.SetScreenSize({800, 600});
  auto* b = Box(canvas, "B", {0, 0}, {100, 100});
  b->AddComponent<Image>();
  Frame();
  EXPECT_TRUE(draw.calls.empty());
  EXPECT_EQ(ui.HitTest({50, 50}), b);
  EXPECT_EQ(ui.screenSize(), Vec2(800, 600));
}
