// The save notice: a dark strip with a white line of text along the bottom of the screen.
#include "platform/app/SaveNotice.h"

#include <algorithm>
#include <memory>

#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Renderer.h"

namespace tw {

void InstallSaveNotice(World& world, PrefStore& store) {
  struct State {
    bool pending = false;
    double since = -1;  // real time the notice went up
  };
  auto state = std::make_shared<State>();
  store.SetUnsavedListener([state](const std::string&) { state->pending = true; });
  world.AddStageHandler(Stage::Render, [&world, state] {
    if (state->pending) {
      state->pending = false;
      state->since = world.time().unscaledTime;
    }
    if (state->since < 0 || world.time().unscaledTime - state->since > kSaveNoticeSeconds) return;
    Renderer* renderer = world.service<Renderer>();
    if (!renderer) return;
    Draw2D& d = renderer->draw2D();
    const Vec2 size = d.surfaceSize();
    const float text = std::clamp(size.y / 32, 12.0f, 28.0f);
    const Rect strip{0, size.y - text * 2.2f, size.x, text * 2.2f};
    d.Quad(strip, Color(0, 0, 0, 0.75f));
    d.Text(strip, {{kSaveNoticeText, Color(1, 1, 1, 1), false}}, text, TextAlign::Center,
           TextVAlign::Middle, false);
  });
}

}  // namespace tw
