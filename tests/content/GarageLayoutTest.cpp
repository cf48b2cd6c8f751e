// The shipped garage's pages and pop-ups as the player reaches them, laid out at a landscape and
// a portrait window: everything shown fits the screen, what is shown together does not overlap
// (a pop-up is looked at on its own, above its backdrop), buttons are big enough for a finger and
// their captions fit them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GarageSupport.h"
#include "ShippedContentSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "sceneflow/UiLoading.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "shared/ClassWideState.h"
#include "state/Prefs.h"

namespace content_test {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {720, 1280}};
constexpr float kFinger = 44;  // pixels: the smallest button a thumb hits reliably

std::string PathOf(const tw::GameObject* o) {
  std::string p = o->name();
  for (const tw::Transform* t = o->transform().parent(); t; t = t->parent())
    p = t->gameObject()->name() + "/" + p;
  return p;
}

bool Below(const tw::GameObject* o, const tw::GameObject* root) {
  for (const tw::Transform* t = &o->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

bool Interactive(const tw::GameObject* o) {
  for (const auto& c : o->components())
    if (dynamic_cast<const tw::UiPointerHandler*>(c.get())) return true;
  return false;
}

bool Overlap(const tw::Rect& a, const tw::Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

class GarageLayout {
 public:
  std::string Start(Size s, int bank) {
    shared::ResetClassWideState();
    prefs.SetInt(Prefs::MoneyInBank, bank);
    std::string problem = StartShippedScene(world, prefs, "S1_MainMenu", [&] {
      ui = tw::InstallUi(world, {tw::Vec2(static_cast<float>(s.w), static_cast<float>(s.h))});
    });
    if (!problem.empty()) return problem;
    world.StepFrame();
    return "";
  }
  ~GarageLayout() {
    StopShippedScene(world);
    shared::ResetClassWideState();
  }
  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::UiSystem* ui = nullptr;
};

// The open pop-up (its panel carries a backdrop over the whole screen), or null.
tw::GameObject* OpenPopUp(const UiMainMenu& g) {
  for (const tw::Ref<tw::GameObject>* p : {&g.Ui.Panels.Buy, &g.Ui.Panels.FreeCash, &g.Ui.Panels.Quit})
    if (*p && (*p)->activeInHierarchy()) return p->get();
  if (g.LoadingScript && g.LoadingScript->gameObject()->activeInHierarchy())
    return g.LoadingScript->gameObject();
  return nullptr;
}

TEST(GarageLayout, EveryPageFitsReadsAndKeepsItsBoxesApartAtBothWindowShapes) {
  int checked = 0;
  for (const Size& s : kSizes)
    for (const GaragePage& page : GaragePages()) {
      SCOPED_TRACE(std::string(page.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      GarageLayout l;
      ASSERT_EQ(l.Start(s, page.bank), "");
      ASSERT_EQ(OpenGaragePage(l.world, page), "");
      auto* garage = l.world.FindObjectOfType<UiMainMenu>();
      ASSERT_NE(garage, nullptr);
      l.ui->Layout();
      tw::GameObject* canvas = garage->gameObject();
      tw::GameObject* layer = OpenPopUp(*garage);  // null: the page and the top bar
      struct Box {
        tw::GameObject* o;
        tw::Rect r;
      };
      std::vector<Box> boxes;
      const float area = static_cast<float>(s.w) * static_cast<float>(s.h);
      for (tw::UiRect* r : canvas->GetComponentsInChildren<tw::UiRect>()) {
        tw::GameObject* o = r->gameObject();
        if (o == canvas || !r->laidOut() || r->rect().w <= 0 || r->rect().h <= 0) continue;
        if (layer && !Below(o, layer)) continue;
        const tw::Rect& q = r->rect();
        ++checked;
        EXPECT_TRUE(q.x >= -0.5f && q.y >= -0.5f && q.x + q.w <= s.w + 0.5f && q.y + q.h <= s.h + 0.5f)
            << PathOf(o) << " hangs off the screen: " << q.x << "," << q.y << " " << q.w << "x" << q.h;
        const auto* control = o->GetComponent<tw::Selectable>();
        if (control && control->interactable && q.w * q.h < 0.9f * area) {
          EXPECT_GE(std::min(q.w, q.h), kFinger) << PathOf(o) << " is too small to press";
        }
        // A button's caption is laid out inside it and is not shrunk past reading.
        if (auto* t = o->GetComponent<tw::Text>(); t && t->bestFit) {
          EXPECT_GE(t->minSize, 12) << PathOf(o);
        }
        const bool box = o->GetComponent<tw::Image>() || Interactive(o);
        if (box && q.w * q.h < 0.9f * area) boxes.push_back({o, q});
      }
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          tw::GameObject* a = boxes[i].o;
          tw::GameObject* b = boxes[j].o;
          if (Below(a, b) || Below(b, a)) continue;  // a box on its own panel
          // The pieces of one button (its picture and price tag) sit on it.
          if (a->transform().parent() && b->transform().parent() &&
              a->transform().parent() == b->transform().parent() && !Interactive(a) && !Interactive(b))
            continue;
          EXPECT_FALSE(Overlap(boxes[i].r, boxes[j].r)) << PathOf(a) << " overlaps " << PathOf(b);
        }
    }
  EXPECT_GT(checked, 400) << "every page's elements were laid out";
}

}  // namespace
}  // namespace content_test
