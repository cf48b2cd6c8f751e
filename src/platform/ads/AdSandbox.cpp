// The sandbox networks' clock, generator and delivery queue.
#include "platform/ads/AdSandbox.h"

#include <algorithm>

#include "platform/ads/AdOverlay.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace tw {

// Keeps callbacks in an unsorted queue and runs the due ones from Pump, after the overlay has
// handled buttons and countdowns, so what an overlay callback posts can still run in the same
// pump. Time comes from the World's unscaled clock. Chance and FailureMessage draw from one seeded
// generator, so the order of calls decides the outcomes for a given seed.
AdSandbox::AdSandbox(World& world, AdSandboxSettings settings)
    : world_(world),
      settings_(std::move(settings)),
      random_(static_cast<uint64_t>(settings_.Seed)),
      overlay_(std::make_unique<AdOverlay>(*this)) {}

AdSandbox::~AdSandbox() = default;

double AdSandbox::Now() const { return world_.time().unscaledTime; }

bool AdSandbox::Chance(float rate) {
  // Certain outcomes return before drawing, so rates of 0 or 1 leave the random sequence where it
  // was.
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return random_.Value() < rate;
}

std::string AdSandbox::FailureMessage() {
  const auto& m = settings_.FailureMessages;
  if (m.empty()) return "No fill.";
  return m[static_cast<size_t>(random_.Range(0, static_cast<int>(m.size())))];
}

void AdSandbox::After(double seconds, Token alive, std::function<void()> fn) {
  At(Now() + std::max(0.0, seconds), std::move(alive), std::move(fn));
}

void AdSandbox::At(double due, Token alive, std::function<void()> fn) {
  queue_.push_back({due, nextSeq_++, std::move(alive), std::move(fn)});
}

void AdSandbox::Pump() {
  const double now = Now();
  overlay_->Update(now);
  while (true) {
    auto due = queue_.end();
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (it->due <= now + 1e-9 &&
          (due == queue_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)))
        due = it;
    if (due == queue_.end()) break;
    // The entry is moved out and erased before its call, because the callback may post more and
    // reallocate the queue. The search then starts afresh, with the same `now`.
    Entry e = std::move(*due);
    queue_.erase(due);
    // A token that never had an owner (an empty weak_ptr) cannot tell; every poster passes one.
    if (e.alive.expired()) continue;
    e.fn();
  }
}

Vec2 AdSandbox::ScreenSize() const {
  if (const UiSystem* ui = world_.service<UiSystem>()) return ui->screenSize();
  return {1280, 720};
}

float AdSandbox::Density() const {
  const Vec2 s = ScreenSize();
  // A 1280 x 720 window gives 720 / 360 = 2.
  return std::max(1.0f, std::min(s.x, s.y) / 360.0f);
}

}  // namespace tw
