// The canvases reach the renderer's overlay in the frame they are laid out, whichever of the
// two services was installed first. (This file avoids the UI's Image header: the renderer's
// header declares a type of the same name.)
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

using namespace tw;

namespace {

void AddCanvasWithImage(World& world) {
  GameObject* o = world.CreateObject("Hud");
  o->AddComponent<Canvas>();
  auto image = TypeRegistry::CreateComponent("Image");
  ASSERT_NE(image, nullptr);
  o->AddComponent(std::move(image));
}

void ExpectOverlayThisFrame(bool uiFirst) {
  World world;
  RenderOptions ro;
  ro.backend = RenderBackend::Null;
  ro.width = 640;
  ro.height = 480;
  Renderer* r = nullptr;
  if (!uiFirst) r = InstallRenderer(world, ro);
  UiSystem* ui = InstallUi(world);
  if (uiFirst) r = InstallRenderer(world, ro);
  ASSERT_NE(r, nullptr);
  AddCanvasWithImage(world);
  world.StepFrame();
  ASSERT_EQ(r->lastOverlay().size(), 1u) << (uiFirst ? "ui first" : "renderer first");
  const Draw2DCommand& c = r->lastOverlay()[0];
  EXPECT_EQ(c.kind, Draw2DCommand::Kind::Quad);
  EXPECT_EQ(c.rect.w, 640);
  EXPECT_EQ(c.rect.h, 480);
  EXPECT_EQ(ui->screenSize(), Vec2(640, 480));
}

}  // namespace

TEST(RendererOverlay, UiInstalledBeforeTheRenderer) { ExpectOverlayThisFrame(true); }
TEST(RendererOverlay, UiInstalledAfterTheRenderer) { ExpectOverlayThisFrame(false); }

TEST(RendererOverlay, AHeadlessRunThatKeepsNoOverlayGetsNoneButStillLaysOut) {
  World world;
  RenderOptions ro;
  ro.backend = RenderBackend::Null;
  ro.recordOverlay = false;
  InstallUi(world);
  Renderer* r = InstallRenderer(world, ro);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->takesOverlay());
  AddCanvasWithImage(world);
  world.StepFrame();
  EXPECT_TRUE(r->lastOverlay().empty());
  // The canvas is still laid out (hit tests and element hooks need it).
  EXPECT_NE(world.service<UiSystem>()->HitTest({10, 10}), nullptr);
}
