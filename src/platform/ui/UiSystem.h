// The canvas UI service of a World: lays out every active canvas, hit-tests pointers and
// touches against it (consuming those that reach a UI element, so the 3D world does not see
// them), dispatches presses, drags and clicks, and draws the canvases through Draw2D.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiRect.h"

namespace tw {

class World;
class GameObject;
class Component;
class Canvas;
class Graphic;
class Dropdown;

struct UiOptions {
  // Pixels laid out for when no Draw2D is installed (headless runs and tests).
  Vec2 screenSize{1280, 720};
};

class UiSystem {
 public:
  UiSystem(World& world, UiOptions options);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The window in pixels: the set Draw2D's surface, else the renderer's, else the set size.
  Vec2 screenSize() const;
  void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
  // Where canvases draw: this one if set (tests), else the renderer's overlay; none: layout and
  // hit-testing still run, nothing is drawn. Not owned.
  void SetDraw2D(Draw2D* d) { drawOverride_ = d; }
  Draw2D* draw2D() const;

  // Whether the pointer (kMousePointerId or a touch's fingerId) is over a raycast target of an
  // active canvas (or an open drop-down list, which covers the screen), as of this frame's
  // input stage.
  bool IsPointerOverUi(int pointerId = kMousePointerId) const;
  // The topmost raycast-target object at a pixel, from the last layout; nullptr if none.
  GameObject* HitTest(Vec2 pixel) const;
  // Whether no canvas group from this object up forbids interaction.
  static bool GroupsAllowInteraction(const GameObject* o);

  // Lays out every active canvas now. Runs at the input stage (for hit-testing) and before
  // drawing; call it to read UiRect::rect() at other times.
  void Layout();
  // The UI pass: layout, then every canvas by sort order, the open drop-down list, and the
  // immediate-mode textures queued so far this frame (see InstallUi for when it runs).
  void Render();
  // The pointer pass after the input stage (installed as the input's processed listener).
  void ProcessPointers();

  // Hooks the pointer pass to the World's input service, once there is one.
  void AttachInput();

  // Canvases register themselves while active and enabled.
  void Register(Canvas* c);
  void Unregister(Canvas* c);

  void OpenDropdown(Dropdown* d);
  void CloseDropdown(Dropdown* d);
  Dropdown* openDropdown() const;

  // Immediate-mode drawing (see UiImmediate): drawn over the canvases in this frame's UI pass.
  void QueueTexture(const Rect& r, const Texture* texture, const Color& tint, const Vec4& uv);

 private:
  struct Item {
    Graphic* graphic = nullptr;  // valid until the hierarchy next changes
    Ref<GameObject> object;
    Rect rect;
    float alpha = 1;
    float pixelsPerUnit = 1;
    bool raycast = false;
  };
  struct Press {
    int pointerId = 0;
    Ref<GameObject> target;
    Vec2 pressPosition{0, 0}, lastPosition{0, 0};
    bool onDropdownList = false;
    int dropdownItem = -1;
  };
  struct Immediate {
    Rect rect;
    const Texture* texture;
    Color tint;
    Vec4 uv;
  };
  enum class Notify { Down, Up, Click, Drag };

  void Visit(GameObject* o, const LocalRect& parent, Vec2 frameScale, Vec2 frameOffset, float alpha,
             bool blocks, bool root);
  bool IsOver(Vec2 p) const;
  GameObject* FindHandlerObject(GameObject* hit) const;
  void Send(GameObject* target, Notify n, const UiPointerEvent& e);
  void PointerDown(int id, Vec2 p);
  void PointerMoved(int id, Vec2 p);
  void PointerEnded(int id, Vec2 p, bool click);
  Press* FindPress(int id);
  void DrawItem(Draw2D& d, Item& item);
  void DrawDropdownList(Draw2D& d, Dropdown& dd);
  void SetOver(int id, bool over);

  World& world_;
  Vec2 screen_;
  Draw2D* drawOverride_ = nullptr;
  bool inputAttached_ = false;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Item> items_;
  std::vector<Graphic*> graphics_;  // scratch of the layout walk: each object's graphics
  float scale_ = 1;  // of the canvas being laid out
  float screenHeight_ = 0;

  std::vector<Press> presses_;
  std::vector<std::pair<int, bool>> over_;
  bool mouseCaptured_ = false;
  std::vector<int> capturedTouches_;
  std::vector<Touch> touchScratch_;
  std::vector<Ref<Component>> handlerScratch_;

  Ref<Dropdown> openDropdown_;
  std::vector<Immediate> immediate_;
};

// Creates the World's UI service (owned by the World): it queues the canvases on the renderer's
// overlay before the renderer draws (at Stage::Render when installed before the renderer, else
// at Stage::AfterFrame) and hit-tests after the input stage. Install the input service first so
// pointers reach the UI from the first frame (a later one is picked up at the first UI pass).
// Returns the service; installing twice keeps the first.
UiSystem* InstallUi(World& world, UiOptions options = {});

}  // namespace tw
