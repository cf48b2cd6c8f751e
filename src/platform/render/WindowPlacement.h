// Where a new window opens: centred in the part of the display that panels and docks leave free,
// and shrunk (keeping the shape asked for) until it is a little smaller than that part, so a
// landscape window never hangs off a portrait screen.
#pragma once

namespace tw {

// A rectangle in the display's screen coordinates (x right, y down).
struct WindowBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowBox&) const = default;
};

// The window's box for a wish of `width` x `height` on a display whose usable area is `usable`:
// the wish itself when it fits within `maxShare` of the area on both axes, else scaled down to
// that; centred in the area either way. An area of no size leaves the wish as it is, at the
// area's corner.
WindowBox PlaceWindow(int width, int height, const WindowBox& usable, float maxShare = 0.9f);

}  // namespace tw
