// A Draw2D that records its calls, and a World with input and UI services plus helpers that
// build canvases and anchored elements.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tw::test {

// Lets UI tests run without a real renderer: drawing calls are stored in order instead of painted,
// and a fixture supplies a world whose input and UI services they drive. A test builds a canvas
// and anchored elements, runs a layout or injects pointer events and steps the world, then reads
// back rectangles or component state. The recorder and the fixture are independent; the fixture
// does not create a recorder itself.
class RecordingDraw2D : public Draw2D {
 public:
  enum class Kind { Quad, QuadFilled, Text };
  // One record serves all three kinds. Fields a kind does not set keep these defaults, so check
  // kind before reading fill or runs.
  struct Call {
    Kind kind = Kind::Quad;
    Rect rect;
    Color color;
    // Borrowed pointer, stored as passed: comparing it is fine, but following it needs the texture
    // to be still alive.
    const Texture* texture = nullptr;
    Vec4 uv{0, 0, 1, 1};
    float fill = 1;
    std::vector<TextRun> runs;
    float pixelSize = 0;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = false;
  };

  Vec2 size{1280, 720};
  std::vector<Call> calls;

  static Call Make(Kind kind, const Rect& r, const Color& c) {
    Call k;
    k.kind = kind;
    k.rect = r;
    k.color = c;
    return k;
  }

  Vec2 surfaceSize() const override { return size; }
  void Quad(const Rect& r, const Color& c, const Texture* t, const Vec4& uv) override {
    Call k = Make(Kind::Quad, r, c);
    k.texture = t;
    k.uv = uv;
    calls.push_back(k);
  }
  void QuadFilled(const Rect& r, const Color& c, const Texture* t, float fill) override {
    Call k = Make(Kind::QuadFilled, r, c);
    k.texture = t;
    k.fill = fill;
    calls.push_back(k);
  }
  void Text(const Rect& box, const std::vector<TextRun>& runs, float px, TextAlign a, TextVAlign v,
            bool wrap) override {
    // Text() receives no colour of its own, so white merely fills the field.
    Call k = Make(Kind::Text, box, Color::White());
    k.runs = runs;
    k.pixelSize = px;
    k.align = a;
    k.valign = v;
    k.wrap = wrap;
    calls.push_back(k);
  }
  // Every character half as wide as the size, one line as tall as the size.
  Vec2 MeasureText(std::string_view text, float px, bool) override {
    // Needs no font, so expected sizes can be worked out by hand: "High" at 20 px gives 0.5 * 20 *
    // 4 = 40 wide and 20 tall.
    return {0.5f * px * static_cast<float>(text.size()), px};
  }
};

inline void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : input(*InstallInput(world)), ui(*InstallUi(world)) {
    // Equal to MakeCanvas's default reference resolution, so one canvas unit is one screen pixel
    // in tests that keep the default.
    ui.SetScreenSize({1280, 720});
  }

  GameObject* MakeCanvas(const char* name, Vec2 reference = {1280, 720}, float match = 0.5f,
                         int sortOrder = 0) {
    GameObject* o = world.CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->referenceResolution = reference;
    c->matchWidthOrHeight = match;
    c->sortOrder = sortOrder;
    return o;
  }
  GameObject* MakeRect(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pivot, Vec2 pos, Vec2 size) {
    // The parent must not be null, as its transform is taken here.
    GameObject* o = world.CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<UiRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
  }
  static const Rect& RectOf(GameObject* o) { return o->GetComponent<UiRect>()->rect(); }
  static Vec2 Centre(GameObject* o) {
    const Rect& r = RectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  // The mouse (desktop) pressing and releasing.
  void MouseMove(Vec2 p) { input.Inject(InputEvent::PointerMoveEvent(p)); }
  void MouseDown(Vec2 p) {
    // Moves first so that the pointer is already at p when the button event arrives.
    MouseMove(p);
    input.Inject(InputEvent::PointerButtonEvent(0, true, p));
  }
  void MouseUp(Vec2 p) {
    MouseMove(p);
    input.Inject(InputEvent::PointerButtonEvent(0, false, p));
  }
  void Frame() { world.StepFrame(); }

  // Must stay declared before input and ui: members are initialised in declaration order, and both
  // references come from installing services on this world.
  World world;
  Input& input;
  UiSystem& ui;
};

}  // namespace tw::test
