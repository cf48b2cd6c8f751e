// CPU particles: emission, motion and ageing.
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

namespace {
// Effects draw their own random numbers so that turning an effect on never shifts the game's
// seeded sequence; each system gets the next seed of this counter.
uint64_t g_nextSeed = 0x9E3779B97F4A7C15ull;
}  // namespace

// Emits, moves and ages the particles of one component, held in a plain vector. Play and Simulate
// both go through Emit, which calls Spawn until the count or the cap is reached; Simulate then
// ages and moves what is alive. Two flags carry the state: emitting_ lets Simulate add particles,
// while playing_ outlasts it until the last particle has died. Each system draws from its own
// random state, seeded on first use.
TW_REGISTRATION(ParticleEnums) {
  RegisterEnumType<ParticleShape>("ParticleShape", {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}});
  RegisterEnumType<ParticleSpace>("ParticleSpace", {{"World", 0}, {"Local", 1}});
}

TW_COMPONENT(ParticleSystem) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("duration", &ParticleSystem::duration);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("endSize", &ParticleSystem::endSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("endColor", &ParticleSystem::endColor);
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("burstCount", &ParticleSystem::burstCount);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("blend", &ParticleSystem::blend);
  t.Field("material", &ParticleSystem::material);
  t.Method("Play", &ParticleSystem::Play);
  t.Method("Stop", &ParticleSystem::StopNow);
  t.Method("Clear", &ParticleSystem::Clear);
  t.Method("Emit", &ParticleSystem::Emit);
}

float ParticleSystem::Rand01() {
  if (rng_ == 0) {
    // Zero marks an unseeded generator and is also a state the shifts below could never leave, so
    // the lowest bit is forced on.
    g_nextSeed = g_nextSeed * 6364136223846793005ull + 1442695040888963407ull;
    rng_ = g_nextSeed | 1;
  }
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The shift keeps the top 24 bits of the product, which a float holds exactly, so the result
  // lies in 0..1 and never reaches 1.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::OnEnabled() {
  Renderable::OnEnabled();
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisabled() {
  Renderable::OnDisabled();
  Clear();
  // With both flags down, a later OnEnabled gets past the early return in Play and starts afresh,
  // burst included.
  playing_ = emitting_ = false;
}

void ParticleSystem::Play() {
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  playTime_ = 0;
  emitCarry_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) {
    Clear();
    playing_ = false;
  }
}

void ParticleSystem::StopNow() { Stop(false); }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  const int cap = std::max(0, maxParticles);
  if (static_cast<int>(particles_.capacity()) < cap) particles_.reserve(static_cast<size_t>(cap));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) Spawn();
  // Emit on a stopped system sets playing_ but not emitting_; Simulate clears it again once these
  // particles have died.
  if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::Spawn() {
  Vec3 pos(0), dir(0, 0, 1);
  auto unit = [&] {
    float z = Rand01() * 2 - 1, a = Rand01() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
  };
  switch (shape) {
    case ParticleShape::Point:
      dir = unit();
      break;
    case ParticleShape::Sphere:
      dir = unit();
      // The cube root spreads the points evenly through the volume: half the radius holds an
      // eighth of it, and a draw of 0.125 gives 0.5.
      pos = dir * (shapeRadius * std::cbrt(Rand01()));
      break;
    case ParticleShape::Cone: {
      float a = Rand01() * 2 * kPi, r = shapeRadius * std::sqrt(Rand01());
      pos = Vec3(r * std::cos(a), r * std::sin(a), 0);
      // The tilt shares the angle a with the start point, so particles lean away from the axis.
      // With coneAngle 20 a draw of 0.25 tilts by 10 degrees.
      float tilt = Clamp(coneAngle, 0.0f, 90.0f) * kDeg2Rad * std::sqrt(Rand01());
      dir = Vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
      break;
    }
  }
  Particle p;
  p.age = 0;
  p.lifetime = std::max(1e-3f, startLifetime);
  if (simulationSpace == ParticleSpace::World) {
    const Transform& t = gameObject()->transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.rotation() * dir * startSpeed;
  } else {
    p.position = pos;
    p.velocity = dir * startSpeed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  if (playing_ && emitting_) {
    playTime_ += dt;
    float span = dt;
    if (!looping && playTime_ >= duration) {
      // Only the part of the step before the end emits: with duration 5, a step of 0.3 from 4.9
      // overshoots by 0.2 and leaves a span of 0.1.
      span = std::max(0.0f, dt - (playTime_ - duration));
      emitting_ = false;
    }
    // The fraction is carried between frames: rate 10 at 0.016 s adds 0.16, so the seventh frame
    // reaches 1.12, emits one and keeps 0.12. Particles refused by the cap are not owed later.
    emitCarry_ += std::max(0.0f, emissionRate) * span;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so order is not kept, and i stays put because the moved
      // one has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

bool ParticleSystem::WorldBounds(Bounds& out) const {
  if (particles_.empty()) return false;
  const bool local = simulationSpace == ParticleSpace::Local;
  const Mat4 m = local ? gameObject()->transform().localToWorldMatrix() : Mat4(1);
  auto world = [&](const Vec3& p) { return local ? Vec3(m * Vec4(p, 1)) : p; };
  out = Bounds{world(particles_[0].position), Vec3(0)};
  for (const Particle& p : particles_) out.Encapsulate(world(p.position));
  // Positions are points, so the box grows by half the larger size: 0.25 with the default sizes.
  out.extents += Vec3(std::max(startSize, endSize) * 0.5f);
  return true;
}

}  // namespace tw
