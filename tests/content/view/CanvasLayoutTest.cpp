// Every canvas of every scene in the build list, laid out as authored at a landscape, a portrait
// and a full-HD window: each panel shown in turn, nothing hangs off the screen, and the boxes,
// buttons and free-standing texts shown together on a canvas do not overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/view/WindowSize.h"
#include "ShippedContentSupport.h"
#include "platform/content/Scenes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace content_test {
namespace {

constexpr WindowSize kLayoutSizes[] = {{1280, 720}, {720, 1280}, {1920, 1080}};

std::string PathOf(const tw::GameObject* o) {
  std::string p = o->name();
  for (const tw::Transform* t = o->transform().parent(); t; t = t->parent())
    p = t->gameObject()->name() + "/" + p;
  return p;
}

bool IsBelow(const tw::GameObject* o, const tw::GameObject* root) {
  for (const tw::Transform* t = &o->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

bool Interactive(const tw::GameObject* o) {
  for (const auto& c : o->components())
    if (dynamic_cast<const tw::UiPointerHandler*>(c.get())) return true;
  return false;
}

// A drawn box: an image, or anything the pointer acts on.
bool IsBox(const tw::GameObject* o) { return o->GetComponent<tw::Image>() || Interactive(o); }

// A box, or a text standing on its own (not inside a box, whose texts are laid out by it).
bool Counts(const tw::GameObject* o, const tw::GameObject* canvas) {
  if (IsBox(o)) return true;
  if (!o->GetComponent<tw::Text>()) return false;
  for (const tw::Transform* t = o->transform().parent(); t && t->gameObject() != canvas;
       t = t->parent())
    if (IsBox(t->gameObject())) return false;
  return true;
}

// Whether a and b are parts of one control (a slider's fill and handle).
bool PartsOfOneControl(const tw::GameObject* a, const tw::GameObject* b) {
  for (const tw::Transform* t = a->transform().parent(); t; t = t->parent())
    if (IsBelow(b, t->gameObject())) return Interactive(t->gameObject());
  return false;
}

bool Overlap(const tw::Rect& a, const tw::Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

class SceneCanvases {
 public:
  std::string Start(const std::string& scene, WindowSize size) {
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots(ShippedRoots());
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallTweens(world);
    tw::InstallInput(world, {});
    ui = tw::InstallUi(world, {tw::Vec2(size.w, size.h)});
    std::string error;
    if (!tw::Content::Install(world, &error)) return error;
    // Laid out as loaded: no start hook has run, so nothing has been slid away or animated yet.
    if (!world.LoadSceneNow(scene)) return "scene " + scene + " did not load";
    return "";
  }
  ~SceneCanvases() { StopShippedScene(world); }

  // The canvases' objects, and below them every object that starts switched off (a panel shown
  // later), which is switched on here so it is laid out.
  void ShowEverything() {
    for (tw::Canvas* c : world.FindObjectsOfType<tw::Canvas>(true)) {
      canvases.push_back(c->gameObject());
      Collect(c->gameObject());
    }
    for (tw::GameObject* o : canvases) o->SetActive(true);
    for (tw::GameObject* o : panels) o->SetActive(true);
    ui->Layout();
  }

  void Collect(tw::GameObject* o) {
    for (int i = 0; i < o->transform().childCount(); ++i) {
      tw::GameObject* child = o->transform().GetChild(i)->gameObject();
      if (!child->activeSelf()) panels.push_back(child);
      Collect(child);
    }
  }

  // The panel an object belongs to (the nearest switched-off-at-load ancestor), or null for the
  // canvas's own always-shown state.
  tw::GameObject* PanelOf(const tw::GameObject* o) const {
    for (const tw::Transform* t = &o->transform(); t; t = t->parent())
      if (std::find(panels.begin(), panels.end(), t->gameObject()) != panels.end())
        return t->gameObject();
    return nullptr;
  }
  tw::GameObject* CanvasOf(const tw::GameObject* o) const {
    for (const tw::Transform* t = &o->transform(); t; t = t->parent())
      if (std::find(canvases.begin(), canvases.end(), t->gameObject()) != canvases.end())
        return t->gameObject();
    return nullptr;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::UiSystem* ui = nullptr;
  std::vector<tw::GameObject*> canvases, panels;
};

TEST(CanvasLayout, EveryPanelFitsTheWindowAndNothingShownTogetherOverlaps) {
  std::vector<std::string> scenes;
  std::string error;
  tw::Resources::SetRoots(ShippedRoots());
  ASSERT_TRUE(tw::Scenes::ReadBuildList(&scenes, &error)) << error;
  int checked = 0;
  for (const std::string& scene : scenes) {
    SceneCanvases s;
    ASSERT_EQ(s.Start(scene, kLayoutSizes[0]), "") << scene;
    s.ShowEverything();
    for (const WindowSize& size : kLayoutSizes) {
      SCOPED_TRACE(scene + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      s.ui->SetScreenSize(tw::Vec2(size.w, size.h));
      s.ui->Layout();
      const float screenArea = static_cast<float>(size.w) * static_cast<float>(size.h);
      struct Box {
        tw::GameObject* object;
        tw::Rect rect;
      };
      std::vector<Box> boxes;
      for (tw::GameObject* canvas : s.canvases)
        for (tw::UiRect* r : canvas->GetComponentsInChildren<tw::UiRect>(true)) {
          tw::GameObject* o = r->gameObject();
          if (o == canvas || !r->laidOut() || !o->activeInHierarchy()) continue;
          const tw::Rect& q = r->rect();
          if (q.w <= 0 || q.h <= 0) continue;
          ++checked;
          EXPECT_TRUE(q.x >= -0.5f && q.y >= -0.5f && q.x + q.w <= size.w + 0.5f &&
                      q.y + q.h <= size.h + 0.5f)
              << PathOf(o) << " hangs off the screen: " << q.x << "," << q.y << " " << q.w << "x"
              << q.h;
          // Backdrops that dim the whole screen lie under everything by design.
          if (Counts(o, canvas) && q.w * q.h < 0.9f * screenArea) boxes.push_back({o, q});
        }
      // Boxes shown at the same time: both in the canvas's own state, or one of them in it and
      // the other in one panel, or both in the same panel; a box may sit on its own parent.
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          tw::GameObject* a = boxes[i].object;
          tw::GameObject* b = boxes[j].object;
          if (s.CanvasOf(a) != s.CanvasOf(b) || IsBelow(a, b) || IsBelow(b, a) ||
              PartsOfOneControl(a, b))
            continue;
          tw::GameObject* pa = s.PanelOf(a);
          tw::GameObject* pb = s.PanelOf(b);
          if (pa && pb && pa != pb) continue;  // two panels: not shown together
          EXPECT_FALSE(Overlap(boxes[i].rect, boxes[j].rect))
              << PathOf(a) << " overlaps " << PathOf(b);
        }
    }
  }
  EXPECT_GT(checked, 100) << "the menu's and the run HUD's elements were laid out";
}

}  // namespace
}  // namespace content_test
