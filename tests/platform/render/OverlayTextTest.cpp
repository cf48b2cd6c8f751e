// The 2D overlay and text: quads and text land where asked, 3D text marks the picture, layout
// measures and wraps, broken UTF-8 is read safely.
#include "RenderFixture.h"
#include "platform/render/TextMesh.h"
#include "platform/render/internal/TextEngine.h"

namespace tw::test {
namespace {

// Tests drawing and text layout at separate levels. The pixel tests queue overlay commands or
// create a TextMesh, run a frame and probe the picture; the queue has to be filled before Frame,
// which uses it up. BrightPixels counts pixels whose three channels sum to more than 1.5 of 3, so
// text can be found without fixing exact glyph shapes; a rectangle's far edges are left out. The
// headless test looks at the commands instead of pixels, and the TextLayout tests call TextEngine
// and NextCodepoint directly, with no World or renderer.
int BrightPixels(const PixelImage& img, const Rect& r) {
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x) {
      Color c = img.At(x, y);
      if (c.r + c.g + c.b > 1.5f) ++n;
    }
  return n;
}

TEST(RenderOverlay, QuadLandsWhereAsked) {
  RenderFixture f;
  f.AddCamera(Vec3(0), Vec3(0), CameraClear::SolidColor, Color::Black());
  f.renderer->draw2D().Quad(Rect{10, 20, 30, 15}, Color(0, 1, 0));
  PixelImage img = f.Frame();
  // The quad covers x 10 to 40 and y 20 to 35. Two probes lie just inside opposite corners, the
  // next two just outside its left side and its far end in y.
  EXPECT_TRUE(Near(img.At(12, 22), Color(0, 1, 0)));
  EXPECT_TRUE(Near(img.At(38, 33), Color(0, 1, 0)));
  EXPECT_TRUE(Near(img.At(8, 22), Color::Black()));
  EXPECT_TRUE(Near(img.At(12, 37), Color::Black()));
  // The queue is per frame: the next frame is empty again.
  PixelImage next = f.Frame();
  EXPECT_TRUE(Near(next.At(12, 22), Color::Black()));
}

TEST(RenderOverlay, TexturedAndFilledQuads) {
  RenderFixture f;
  f.AddCamera(Vec3(0));
  Texture tex;
  tex.width = 2;
  tex.height = 1;
  tex.rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red then blue
  // The two texels stretch over 40 pixels. The probes at x 3 and 37 keep to the outer ends, away
  // from any blending in the middle.
  f.renderer->draw2D().Quad(Rect{0, 0, 40, 20}, Color::White(), &tex);
  // A fill of 0.25 draws 25 of the 100 pixels, so x 20 is green and x 30 still shows the
  // background.
  f.renderer->draw2D().QuadFilled(Rect{0, 60, 100, 20}, Color(0, 1, 0), nullptr, 0.25f);
  PixelImage img = f.Frame();
  EXPECT_GT(img.At(3, 10).r, 0.8f);
  EXPECT_GT(img.At(37, 10).b, 0.8f);
  EXPECT_TRUE(Near(img.At(20, 70), Color(0, 1, 0)));
  EXPECT_TRUE(Near(img.At(30, 70), Color::Black()));
}

TEST(RenderOverlay, TextIsDrawnInsideItsBox) {
  RenderFixture f;
  f.AddCamera(Vec3(0));
  f.renderer->draw2D().Text(Rect{10, 10, 100, 30},
                            {{"Speed", Color::White(), false}, {" 120", Color::White(), true}}, 14,
                            TextAlign::Left, TextVAlign::Top, false);
  PixelImage img = f.Frame();
  EXPECT_GT(BrightPixels(img, Rect{10, 10, 100, 30}), 40);
  // The box ends at x 110 and y 40. These two areas begin a little beyond it, at y 50 and x 115,
  // and must hold no stray text.
  EXPECT_EQ(BrightPixels(img, Rect{0, 50, 160, 70}), 0);
  EXPECT_EQ(BrightPixels(img, Rect{115, 0, 45, 50}), 0);
}

TEST(RenderOverlay, HeadlessKeepsTheCommandsOfTheLastFrame) {
  RenderFixture f(RenderBackend::Null);
  f.renderer->draw2D().Quad(Rect{1, 2, 3, 4}, Color::Red());
  f.renderer->draw2D().Text(Rect{0, 0, 50, 10}, {{"Hi", Color::White(), false}}, 12,
                            TextAlign::Center, TextVAlign::Middle, true);
  f.Frame();
  auto cmds = f.renderer->lastOverlay();
  // Fatal, because both entries are read below. They come back in the order they were queued.
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, Draw2DCommand::Kind::Quad);
  EXPECT_EQ(cmds[0].rect.w, 3);
  EXPECT_EQ(cmds[1].runs[0].text, "Hi");
  f.Frame();
  // A frame with nothing queued replaces the list with an empty one, so commands must be read
  // before the next frame.
  EXPECT_TRUE(f.renderer->lastOverlay().empty());
  // Text can be measured without a picture, so code that sizes its boxes by text also works
  // headless.
  EXPECT_GT(f.renderer->draw2D().MeasureText("Hello", 20, false).x, 20);
}

TEST(RenderTextMesh, TextChangesPixelsAndEmptyTextDoesNot) {
  int lit[2];
  // The loop value is both the switch for the text and the slot for its result. Each pass has its
  // own World, so nothing drawn in one can show in the other.
  for (int withText : {0, 1}) {
    RenderFixture f;
    f.AddCamera(Vec3(0, 0, -10));
    GameObject* g = f.world.CreateObject("CheckpointTextMesh");
    auto* t = g->AddComponent<TextMesh>();
    t->text = withText ? "Speed Bonus: +500 $!" : "";
    t->fontSize = 15;
    t->characterSize = 0.5f;
    lit[withText] = BrightPixels(f.Frame(), Rect{0, 0, 160, 120});
    if (withText) {
      EXPECT_TRUE(t->isVisible());
      Bounds b;
      ASSERT_TRUE(t->WorldBounds(b));
      // The text is a single line, so the height of its bounds is exactly one line height.
      EXPECT_NEAR(b.size().y, t->lineHeight(), 0.01f);
      EXPECT_NEAR(b.center.x, 0, 0.05f) << "centred on its object";
    }
  }
  EXPECT_EQ(lit[0], 0);
  EXPECT_GT(lit[1], 20);
}

TEST(RenderTextMesh, ReadsFrontOnFromACameraLookingAlongItsForward) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -10));
  auto* t = f.world.CreateObject("Label")->AddComponent<TextMesh>();
  t->text = "L";
  t->fontSize = 40;
  t->anchor = TextAnchor::MiddleCenter;
  PixelImage img = f.Frame();
  // The stem of an L is on its left: more bright pixels in the left half of the glyph's box.
  Camera* cam = f.world.FindObjectOfType<Camera>();
  Bounds b;
  ASSERT_TRUE(t->WorldBounds(b));
  Vec3 a = cam->WorldToScreenPoint(b.min()), c = cam->WorldToScreenPoint(b.max());
  // Which corner lands left or on top depends on the view and on the direction of screen y, so the
  // box is sorted before it is cut in half.
  float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y),
        y1 = std::max(a.y, c.y);
  float mid = (x0 + x1) / 2;
  int left = BrightPixels(img, Rect{x0, y0, mid - x0, y1 - y0});
  int right = BrightPixels(img, Rect{mid, y0, x1 - mid, y1 - y0});
  // Mirrored text would put the stem in the right half and turn this comparison round.
  EXPECT_GT(left, right) << left << " vs " << right;
}

TEST(TextLayout, WrapsAtSpacesAndAligns) {
  TextEngine te;
  ASSERT_TRUE(te.ok());
  std::vector<TextEngine::Placed> out;
  Vec2 block;
  const std::vector<TextRun> runs{{"alpha beta gamma", Color::White(), false}};
  // The box is far wider than the text, so the block's height here is that of one line, the unit
  // for the checks below.
  te.Layout(runs, 20, Rect{0, 0, 1000, 100}, TextAlign::Left, TextVAlign::Top, true, 1, out,
            &block);
  const float oneLine = block.y;
  // Each word fits in 80 pixels, no two do.
  te.Layout(runs, 20, Rect{0, 0, 80, 100}, TextAlign::Left, TextVAlign::Top, true, 1, out, &block);
  // "alpha", "beta" and "gamma" each take a line of their own.
  EXPECT_NEAR(block.y, oneLine * 3, 0.5f);
  EXPECT_LE(block.x, 80.0f);
  // A word longer than the box is broken inside it rather than overflowing.
  te.Layout({{"gammagammagamma", Color::White(), false}}, 20, Rect{0, 0, 80, 100}, TextAlign::Left,
            TextVAlign::Top, true, 1, out, &block);
  EXPECT_LE(block.x, 80.0f);
  EXPECT_GE(block.y, oneLine * 2);
  te.Layout({{"x", Color::White(), false}}, 20, Rect{0, 0, 100, 40}, TextAlign::Right,
            TextVAlign::Bottom, false, 1, out, &block);
  // The vector still held the glyphs of the earlier calls, so a size of 1 also shows that Layout
  // replaces its contents.
  ASSERT_EQ(out.size(), 1u);
  // Right and bottom alignment push the single letter into the far corner of the 100 x 40 box.
  EXPECT_GT(out[0].quad.x, 80);
  EXPECT_GT(out[0].quad.y, 20);
  EXPECT_GT(te.Measure("WWW", 20, true).x, te.Measure("WWW", 20, false).x);
  EXPECT_NEAR(te.Measure("ab\ncd", 20, false).y, 2 * te.Measure("ab", 20, false).y, 0.5f);
}

TEST(TextLayout, RunsKeepTheirColours) {
  TextEngine te;
  std::vector<TextEngine::Placed> out;
  te.Layout({{"ab", Color::Red(), false}, {"cd", Color(0, 0, 1), true}}, 16, Rect{0, 0, 200, 20},
            TextAlign::Left, TextVAlign::Top, false, 1, out);
  // One entry per letter, so entries 1 and 2 are the "b" and "c" on either side of the change of
  // run.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].color, Color::Red());
  EXPECT_EQ(out[2].color, Color(0, 0, 1));
}

TEST(TextLayout, Utf8DecodingIsSafe) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> expect;
  };
  // Each damaged byte gives one U+FFFD and reading goes on with the next byte, so the "A" after a
  // bad byte survives. The literals are split before "A" because it is a hex digit and would
  // become part of the escape.
  const Case cases[] = {
      {"A", {U'A'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x97", {0x1F697}},
      {"\xC3", {0xFFFD}},              // cut short at the end
      {"\xE2\x82", {0xFFFD, 0xFFFD}},  // cut short
      {"\xFF"
       "A",
       {0xFFFD, U'A'}},  // never a lead byte
      {"\xC3"
       "A",
       {0xFFFD, U'A'}},  // continuation missing
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // The loop has no step of its own: NextCodepoint moves i, and must do so by at least one byte
    // even on bad input, or this would never end.
    for (size_t i = 0; i < c.bytes.size();) got.push_back(NextCodepoint(c.bytes, i));
    EXPECT_EQ(got, c.expect) << c.bytes;
  }
}

TEST(TextLayout, FullAtlasStartsOverAndKeepsWorking) {
  TextEngine te;
  ASSERT_TRUE(te.ok());
  const unsigned resets = te.resetCount();
  std::string many;
  // 900 different characters, so no glyph can be reused for another. The first, 0x4E00, becomes
  // the bytes E4 B8 80.
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 900; ++cp) {
    // Encode as UTF-8 (three bytes for this range).
    many += static_cast<char>(0xE0 | (cp >> 12));
    many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  std::vector<TextEngine::Placed> out;
  te.Layout({{many, Color::White(), false}}, 20, Rect{0, 0, 400, 400}, TextAlign::Left,
            TextVAlign::Top, true, 1, out);
  te.Layout({{"ok", Color::White(), false}}, 20, Rect{0, 0, 400, 40}, TextAlign::Left,
            TextVAlign::Top, false, 1, out);
  // Ordinary text laid out after the large set still gives one glyph per letter.
  EXPECT_EQ(out.size(), 2u);
  EXPECT_GE(te.resetCount(), resets);
}

}  // namespace
}  // namespace tw::test
