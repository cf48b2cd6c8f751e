// The SDL back-end: events pushed into SDL's queue reach the input service and the World.
#include <SDL.h>

#include "InputTestSupport.h"

using namespace tw;

namespace {

// Runs the input service on its SDL back-end and checks that SDL events come out as the same keys,
// pointers, touches and quit request as injected ones. A test pushes events into SDL's queue, and
// StepFrame carries them through the back-end to the service, where the queries read them. No
// window is opened, so positions given as fractions are scaled by the fallback size set in
// Options.
class SdlBackend : public tw::test::InputFixture {
 protected:
  SdlBackend() : InputFixture(Options()) {}
  static InputOptions Options() {
    InputOptions o;
    o.backend = InputBackendKind::Sdl;
    o.fallbackScreenSize = {800, 600};
    return o;
  }
  void SetUp() override {
    SDL_Event e;
    // SDL's queue belongs to the whole process, so events left by an earlier test or by start-up
    // are drained first; otherwise they would count in this test's first frame.
    while (SDL_PollEvent(&e)) {
    }
  }
  // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    // Only the keycode is filled in and the scancode stays zero, so these tests pass only if keys
    // are looked up by keycode.
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }
};

}  // namespace

TEST_F(SdlBackend, KeysByKeycodeIgnoringRepeats) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_UP));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_r));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_RCTRL));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
  EXPECT_TRUE(input.GetKeyDown(Key::R));
  EXPECT_TRUE(input.GetKeyDown(Key::RightControl));
  Push(KeyEvent(SDL_KEYUP, SDLK_UP));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_UP, /*repeat=*/1));  // an auto-repeat must not re-press
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyUp(Key::Up));
  world.StepFrame();
  EXPECT_FALSE(input.GetKey(Key::Up));
}

TEST_F(SdlBackend, MouseAndFingers) {
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 40;
  m.button.y = 30;
  Push(m);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  Push(f);
  world.StepFrame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), Vec2(40, 30));
  // 0.5 of 800 gives 400 and 0.25 of 600 gives 150.
  ASSERT_EQ(input.touchCount(), 1);
  // No window in this test: the fallback size scales the normalised position.
  EXPECT_EQ(input.GetTouch(0).position, Vec2(400, 150));
}

TEST_F(SdlBackend, WindowEventsReachTheWorld) {
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(w);
  Push(KeyEvent(SDL_KEYDOWN, SDLK_F11));
  int toggles = 0;
  input.SetFullscreenToggle([&] { ++toggles; });
  // Both events are still queued when the callback is set. The F11 press follows the focus loss in
  // the same frame and must still toggle.
  world.StepFrame();
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(world.quitRequested());
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  world.StepFrame();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(SdlBackend, ControllerEventsForAnUnopenedPadStillCount) {
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 9;
  a.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // The largest axis value, a trigger pulled all the way, which is expected to read as the Up key.
  a.caxis.value = 32767;
  Push(a);
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::Up));
}
