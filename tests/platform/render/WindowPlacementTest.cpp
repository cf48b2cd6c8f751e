// A new window opens centred in the display's usable area and, shape kept, within it.
#include <gtest/gtest.h>

#include "platform/render/WindowPlacement.h"

namespace tw {
namespace {

// Runs PlaceWindow over a table of wished sizes and usable areas, comparing the exact box and then
// checking that it stays inside the area.
TEST(WindowPlacement, FitsTheUsableAreaCentredKeepingTheShape) {
  struct Case {
    const char* name;
    int w, h;
    WindowBox usable, expected;
  };
  // A wish that is too big shrinks to nine tenths of the area: 1280x720 on 720x1280 is limited by
  // width, 720 * 0.9 = 648, and the height follows as 364.5, rounded to 365.
  const Case cases[] = {
      {"fits as asked on a large display", 1280, 720, {0, 0, 1920, 1080}, {320, 180, 1280, 720}},
      {"a landscape window on a portrait screen", 1280, 720, {0, 0, 720, 1280}, {36, 457, 648, 365}},
      {"a window the size of the screen is a little smaller", 1280, 720, {0, 0, 1280, 720},
       {64, 36, 1152, 648}},
      {"a top panel and a second display to the right", 1280, 720, {1920, 28, 1920, 1052},
       {2240, 194, 1280, 720}},
      {"a portrait wish on a landscape screen", 720, 1280, {0, 0, 1280, 720}, {457, 36, 365, 648}},
      {"a display reporting no size", 1280, 720, {10, 20, 0, 0}, {10, 20, 1280, 720}},
      {"a wish of no size", 0, -5, {0, 0, 100, 100}, {49, 49, 1, 1}},
  };
  for (const Case& c : cases) {
    const WindowBox b = PlaceWindow(c.w, c.h, c.usable);
    EXPECT_EQ(b, c.expected) << c.name << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    // An area of no size cannot contain a window, so the bounds are skipped there.
    if (c.usable.w > 0) {
      EXPECT_GE(b.x, c.usable.x) << c.name;
      EXPECT_GE(b.y, c.usable.y) << c.name;
      EXPECT_LE(b.x + b.w, c.usable.x + c.usable.w) << c.name;
      EXPECT_LE(b.y + b.h, c.usable.y + c.usable.h) << c.name;
    }
  }
}

}  // namespace
}  // namespace tw
