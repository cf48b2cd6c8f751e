// Hit-testing at two window sizes, clicks on release, consumption of UI pointers so the world
// queries do not see them, and touches on a handheld.
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace tw;

class Pointers : public tw::test::UiFixture {
 protected:
  // A button in the bottom-right corner: 100 x 50 units, 10 in from the edges.
  void SetUp() override {
    canvas = MakeCanvas("Hud");
    button = MakeRect(canvas, "Btn_Pause", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50});
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    b->onClick.AddListener([this] { ++clicks; });
    b->onPointerDown.AddListener([this] { ++downs; });
    b->onPointerUp.AddListener([this] { ++ups; });
  }
  Button* btn() { return button->GetComponent<Button>(); }
  GameObject *canvas = nullptr, *button = nullptr;
  int clicks = 0, downs = 0, ups = 0;
};

TEST_F(Pointers, HitTestFollowsAnchorsAtBothWindowSizes) {
  struct Case {
    Vec2 screen;
    Vec2 point;
    bool hit;
  };
  const Case cases[] = {
      {{1280, 720}, {1220, 685}, true},  {{1280, 720}, {1170, 660}, true},  // the corner itself
      {{1280, 720}, {1169, 685}, false}, {{1280, 720}, {1220, 711}, false},
      {{720, 1280}, {660, 1245}, true},  {{720, 1280}, {1220, 685}, false},
      {{720, 1280}, {605, 1245}, false},
  };
  for (const Case& c : cases) {
    ui.SetScreenSize(c.screen);
    ui.Layout();
    EXPECT_EQ(ui.HitTest(c.point) == button, c.hit)
        << c.screen.x << "x" << c.screen.y << " at " << c.point.x << "," << c.point.y;
  }
}

TEST_F(Pointers, TopmostTargetWinsAcrossSiblingsAndCanvases) {
  ui.Layout();
  const Vec2 p = Centre(button);
  // A later sibling over the button covers it.
  auto* cover = MakeRect(canvas, "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* coverImage = cover->AddComponent<Image>();
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), cover);
  coverImage->raycastTarget = false;  // decoration only
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), button);
  // A canvas created later but sorted lower stays underneath.
  auto* back = MakeCanvas("Back", {1280, 720}, 0.5f, -1);
  back->AddComponent<Image>();
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), button);
  back->GetComponent<Canvas>()->sortOrder = 5;
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), back);
  back->SetActive(false);
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), button);
  // Labels do not catch pointers unless asked to.
  auto* label = MakeRect(button, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label->AddComponent<Text>()->text = "Pause";
  ui.Layout();
  EXPECT_EQ(ui.HitTest(p), button);
}

TEST_F(Pointers, ClickFiresOnReleaseOverTheSameButton) {
  ui.Layout();
  const Vec2 on = Centre(button), off{100, 100};
  MouseDown(on);
  Frame();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(btn()->isPressed());
  MouseUp(on);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(btn()->isPressed());

  // Pressed, dragged off, released elsewhere: no click, but the press still ends.
  MouseDown(on);
  Frame();
  MouseMove(off);
  Frame();
  MouseUp(off);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ups, 2);

  // Pressed elsewhere, released over it: no click either.
  MouseDown(off);
  Frame();
  MouseUp(on);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 2);

  // A tap between two frames still clicks (press and release come in successive frames).
  MouseDown(on);
  MouseUp(on);
  Frame();
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Pointers, NonInteractableButtonsDoNotClickButStillBlock) {
  btn()->interactable = false;
  ui.Layout();
  const Vec2 on = Centre(button);
  MouseDown(on);
  Frame();
  MouseUp(on);
  Frame();
  EXPECT_EQ(clicks + downs + ups, 0);
  MouseDown(on);
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
}

TEST_F(Pointers, AHeldButtonHearsItsReleaseEvenIfDisabledMeanwhile) {
  ui.Layout();
  MouseDown(Centre(button));
  Frame();
  btn()->interactable = false;
  MouseUp(Centre(button));
  Frame();
  EXPECT_EQ(ups, 1);     // a pedal would otherwise stay pressed
  EXPECT_EQ(clicks, 0);  // but it does not click
}

TEST_F(Pointers, UiPressesAreConsumedAndDoNotReachWorldQueries) {
  ui.Layout();
  const Vec2 on = Centre(button), off{100, 100};
  MouseMove(on);
  Frame();
  EXPECT_TRUE(ui.IsPointerOverUi());
  MouseDown(on);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDownRaw(0));
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.IsPointerConsumed(kMousePointerId));
  // Dragged off the UI and released over the world: the whole press belongs to the UI.
  MouseMove(off);
  Frame();
  EXPECT_FALSE(ui.IsPointerOverUi());
  EXPECT_FALSE(input.GetMouseButton(0));
  MouseUp(off);
  Frame();
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  // The next press on the world is the world's.
  MouseDown(off);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // ...and its release over the UI is hidden from the world, as that spot is covered.
  MouseUp(on);
  Frame();
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.GetMouseButtonUpRaw(0));
}

TEST_F(Pointers, PointersPassThroughGroupsThatDoNotBlock) {
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  ui.Layout();
  MouseDown(Centre(button));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(downs, 0);
}

TEST_F(Pointers, TouchesDriveTheUiOnAHandheldAndAreConsumed) {
  input.SetHandheld(true);
  ui.Layout();
  const Vec2 on = Centre(button);
  using T = InputEvent::Type;
  input.Inject(InputEvent::TouchEvent(T::TouchBegin, 11, {50, 50}));  // a finger on the world
  input.Inject(InputEvent::TouchEvent(T::TouchBegin, 12, on));        // and one on the button
  Frame();
  EXPECT_EQ(downs, 1);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(50, 50));
  EXPECT_TRUE(ui.IsPointerOverUi(1));
  EXPECT_FALSE(ui.IsPointerOverUi(0));
  input.Inject(InputEvent::TouchEvent(T::TouchEnd, 12, on));
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(input.touchCount(), 1);
  // The mouse-as-finger clicks too, once (not again as the mouse).
  MouseDown(on);
  Frame();
  MouseUp(on);
  Frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST_F(Pointers, ACancelledTouchEndsThePressWithoutAClick) {
  input.SetHandheld(true);
  ui.Layout();
  using T = InputEvent::Type;
  input.Inject(InputEvent::TouchEvent(T::TouchBegin, 5, Centre(button)));
  Frame();
  input.Inject(InputEvent::Simple(T::FocusLost));
  Frame();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Pointers, ADestroyedButtonMidPressIsSkipped) {
  ui.Layout();
  MouseDown(Centre(button));
  Frame();
  world.DestroyImmediate(button);
  MouseUp({1220, 685});
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(input.GetMouseButtonUp(0));  // still the UI's press
}
