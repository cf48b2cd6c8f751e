// Sliders (drag maths and value rules), toggles and drop-downs driven by the pointer.
#include "UiTestSupport.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace tw;
using tw::test::ExpectRect;

// Checks the slider's arithmetic on its own, then drives sliders, toggles and drop-downs through
// simulated pointer input on a canvas. The widget tests share one pattern: build the elements, lay
// them out so that rectangles exist, inject a press, move or release, and step a frame before
// checking. Another layout comes before checks on anything that follows a value, such as a fill's
// width. Listeners count notifications, which separates real changes from repeated or direct
// writes.
TEST(SliderMaths, NormalizedFromPointer) {
  const Rect area{100, 200, 400, 50};  // x 100..500, y 200..250
  struct Case {
    Vec2 p;
    SliderDirection d;
    float expect;
  };
  // Screen y grows downward, so BottomToTop at y 210 gives (250 - 210) / 50 = 0.8 and TopToBottom
  // gives 0.2. The other axis is ignored, and points beyond the ends clamp to 0 or 1.
  const Case cases[] = {
      {{100, 220}, SliderDirection::LeftToRight, 0.0f},
      {{200, 220}, SliderDirection::LeftToRight, 0.25f},
      {{500, 0}, SliderDirection::LeftToRight, 1.0f},
      {{900, 220}, SliderDirection::LeftToRight, 1.0f},
      {{-50, 220}, SliderDirection::LeftToRight, 0.0f},
      {{200, 220}, SliderDirection::RightToLeft, 0.75f},
      {{0, 250}, SliderDirection::BottomToTop, 0.0f},
      {{0, 210}, SliderDirection::BottomToTop, 0.8f},
      {{0, 210}, SliderDirection::TopToBottom, 0.2f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Slider::NormalizedFromPointer(area, c.p, c.d), c.expect, 1e-6f)
        << c.p.x << "," << c.p.y;
  // An empty area has no length to divide by; the result is 0 rather than NaN.
  EXPECT_EQ(Slider::NormalizedFromPointer({0, 0, 0, 0}, {5, 5}, SliderDirection::LeftToRight),
            0.0f);
}

TEST(SliderMaths, ValueRules) {
  Slider s;
  s.minValue = 0;
  s.maxValue = 10;
  struct Case {
    float in;
    bool whole;
    float expect;
  };
  // Halves round to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. NaN comes out as 0, which
  // is also the minimum here.
  const Case cases[] = {{3.3f, false, 3.3f}, {-1, false, 0},  {11, false, 10}, {3.3f, true, 3},
                        {2.5f, true, 2},     {3.5f, true, 4}, {NAN, false, 0}};
  for (const Case& c : cases) {
    s.wholeNumbers = c.whole;
    EXPECT_FLOAT_EQ(s.ClampValue(c.in), c.expect) << c.in;
  }
  s.minValue = 10;  // a reversed range still clamps between its ends
  s.maxValue = 0;
  s.wholeNumbers = false;
  // The larger end is the upper limit even though it sits in minValue, so 12 becomes 10.
  EXPECT_FLOAT_EQ(s.ClampValue(12), 10);
}

class Widgets : public tw::test::UiFixture {
 protected:
  void SetUp() override { canvas = MakeCanvas("Menu"); }
  GameObject* canvas = nullptr;
};

TEST_F(Widgets, SliderFollowsPressAndDragAlongItsTrack) {
  // A 400 x 40 track centred on the screen, a fill and a handle inside it.
  auto* track =
      MakeRect(canvas, "Sdr", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  track->AddComponent<Image>();
  // Authored with zero width at the track's left edge; the width checked later comes from the
  // slider's value.
  auto* fill = MakeRect(track, "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  auto* handleArea = MakeRect(track, "HandleArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Centred on its anchor by the 0.5 pivot, so its centre, not its edge, marks the value along the
  // track.
  auto* handle = MakeRect(handleArea, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
  auto* s = track->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 100;
  s->fillRect = fill->GetComponent<UiRect>();
  s->handleRect = handle->GetComponent<UiRect>();
  int changes = 0;
  s->onValueChanged.AddListener([&] { ++changes; });
  ui.Layout();
  const Rect& tr = RectOf(track);  // x 440..840
  // (1280 - 400) / 2 = 440. The pointer positions below are offsets from this edge.
  ASSERT_FLOAT_EQ(tr.x, 440);

  MouseDown({tr.x + 100, tr.y + 20});
  Frame();
  // 100 of the track's 400 pixels is 0.25, and 0.25 of the range 0..100 is 25.
  EXPECT_FLOAT_EQ(s->value, 25);
  EXPECT_EQ(changes, 1);
  MouseMove({tr.x + 300, tr.y - 200});  // dragging off the track still slides
  Frame();
  EXPECT_FLOAT_EQ(s->value, 75);
  MouseMove({2000, 0});
  Frame();
  EXPECT_FLOAT_EQ(s->value, 100);
  MouseMove({2100, 0});  // no change: no notification
  Frame();
  // One notification each for 25, 75 and 100; the move to 2100 left the value at 100.
  EXPECT_EQ(changes, 3);
  MouseUp({2100, 0});
  Frame();
  ui.Layout();
  ExpectRect(RectOf(fill), {440, tr.y, 400, 40}, "full fill");
  EXPECT_NEAR(Centre(handle).x, 840, 1e-3f);

  s->wholeNumbers = true;
  s->maxValue = 4;  // value 100 is clamped to 4 at the next layout without a notification
  ui.Layout();
  EXPECT_FLOAT_EQ(s->value, 4);
  MouseDown({tr.x + 140, tr.y + 20});  // 0.35 of 4 = 1.4 -> 1
  Frame();
  EXPECT_FLOAT_EQ(s->value, 1);
  MouseUp({tr.x + 140, tr.y + 20});
  Frame();
  ui.Layout();
  // Value 1 of 4 fills a quarter of the 400 pixel track. The fill follows the rounded value, not
  // the pointer at 140.
  ExpectRect(RectOf(fill), {440, tr.y, 100, 40}, "quarter fill");
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckmark) {
  // Anchored positions count y upward while screen rectangles count it downward, so -10 from the
  // top edge puts the box at y 10..70.
  auto* box = MakeRect(canvas, "Sfx", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {60, 60});
  box->AddComponent<Image>();
  auto* check = MakeRect(box, "Check", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* t = box->AddComponent<Toggle>();
  t->graphic = check;
  int changes = 0;
  t->onValueChanged.AddListener([&] { ++changes; });
  ui.Layout();
  // Nothing has set isOn yet: a new toggle starts on, which is why the first click turns it off.
  EXPECT_TRUE(check->activeSelf());
  MouseDown(Centre(box));
  Frame();
  MouseUp(Centre(box));
  Frame();
  EXPECT_FALSE(t->isOn);
  EXPECT_FALSE(check->activeSelf());
  EXPECT_EQ(changes, 1);
  t->SetIsOn(false);  // unchanged: no notification
  EXPECT_EQ(changes, 1);
  t->isOn = true;  // written directly: the check mark follows at the next layout
  ui.Layout();
  EXPECT_TRUE(check->activeSelf());
}

TEST_F(Widgets, DropdownOpensPicksAndClosesItsList) {
  auto* dd = MakeRect(canvas, "Quality", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 40});
  dd->AddComponent<Image>();
  auto* caption = MakeRect(dd, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* d = dd->AddComponent<Dropdown>();
  d->options = {"Low", "Medium", "High", "Ultra"};
  d->value = 2;
  d->captionText = caption->AddComponent<Text>();
  int changes = 0;
  d->onValueChanged.AddListener([&] { ++changes; });
  // Something under the list that must not be clicked through it.
  auto* under = MakeRect(canvas, "Under", {0, 1}, {0, 1}, {0, 1}, {0, -50}, {200, 200});
  under->AddComponent<Image>();
  ui.Layout();
  EXPECT_EQ(caption->GetComponent<Text>()->text, "High");

  MouseDown(Centre(dd));
  Frame();
  MouseUp(Centre(dd));
  Frame();
  ASSERT_TRUE(d->isExpanded());
  // The list starts at the button's lower edge, y 40, and has one 40 pixel row per option: 4 * 40
  // = 160.
  ExpectRect(d->listRect(), {0, 40, 200, 160}, "list below");
  EXPECT_EQ(d->ItemAt({10, 45}), 0);
  // (125 - 40) / 40 = 2.125, so row 2. The next check, at y 205, lies past the list's end at 200
  // and gives -1.
  EXPECT_EQ(d->ItemAt({10, 125}), 2);
  EXPECT_EQ(d->ItemAt({10, 205}), -1);

  const Vec2 medium{100, 100};  // item 1: y 80..120
  MouseDown(medium);
  Frame();
  // The open list takes the press, so code polling the mouse button does not see it.
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  MouseUp(medium);
  Frame();
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(caption->GetComponent<Text>()->text, "Medium");

  // Open again and click outside: closes, nothing chosen, nothing else hit.
  MouseDown(Centre(dd));
  Frame();
  MouseUp(Centre(dd));
  Frame();
  ASSERT_TRUE(d->isExpanded());
  EXPECT_TRUE(ui.IsPointerOverUi());
  MouseDown({900, 600});
  Frame();
  // No element lies at this point, yet the press is still withheld from polling because it went to
  // closing the list.
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  MouseUp({900, 600});
  Frame();
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value, 1);

  d->SetValue(99);
  // An index past the end clamps to the last option, 3. With no options left, the value falls back
  // to 0.
  EXPECT_EQ(d->value, 3);
  d->options.clear();
  d->SetValue(2);
  EXPECT_EQ(d->value, 0);
  d->Show();  // nothing to show
  EXPECT_FALSE(d->isExpanded());
}

TEST_F(Widgets, DropdownNearTheBottomOpensUpward) {
  auto* dd = MakeRect(canvas, "Dd", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 40});
  auto* d = dd->AddComponent<Dropdown>();
  d->options = {"A", "B"};
  ui.Layout();
  // The button occupies y 680..720, so two 40 pixel rows below it would run to 800, off the 720
  // high screen. The list goes above instead, starting at 680 - 80 = 600. Its rectangle can be
  // read without opening it.
  ExpectRect(d->listRect(), {0, 600, 200, 80}, "list above");
}
