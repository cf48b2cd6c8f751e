// Simple CPU particles (nitrous flame, checkpoint burst, overtake sparkle): billboards that
// move, fall and fade, with colour and size over their life. Switched with Play and Stop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Renderable.h"

namespace tw {

enum class ParticleShape {
  Point,   // from the object's position
  Sphere,  // from inside a sphere of `shapeRadius`, moving outwards
  Cone,    // from a disc of `shapeRadius`, along +z within `coneAngle` degrees
};

enum class ParticleSpace { World, Local };

class ParticleSystem : public Renderable {
 public:
  ParticleSystem() : Renderable(RenderableKind::Particles) {}
  bool playOnAwake = true;  // starts playing when enabled
  bool looping = true;      // emits for ever; else for `duration` seconds
  float duration = 5.0f;
  float startLifetime = 1.0f;  // seconds
  float startSpeed = 5.0f;     // scene units per second
  float startSize = 0.5f;      // scene units
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float emissionRate = 10.0f;  // particles per second while emitting
  int burstCount = 0;          // emitted at once on Play
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.1f;
  float coneAngle = 20.0f;  // degrees
  Vec3 gravity{0, 0, 0};    // scene units per second squared
  ParticleSpace simulationSpace = ParticleSpace::World;
  int maxParticles = 200;
  BlendMode blend = BlendMode::Additive;
  Ref<Material> material;  // optional texture; colour comes from the particles

  void Play();
  // Stops emitting; live particles finish their life (or go at once with clear).
  void Stop(bool clear = false);
  void StopNow();  // Stop() without clearing, callable by name
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  bool WorldBounds(Bounds& out) const override;
  void OnEnabled() override;
  void OnDisabled() override;

  // Advances the particles by `dt` seconds of game time. The renderer calls it once a frame.
  void Simulate(float dt);

  struct Particle {
    Vec3 position;  // world, or local to the object in Local space
    Vec3 velocity;
    float age, lifetime;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(const Particle& p) const { return Lerp(startColor, endColor, p.age / p.lifetime); }
  float SizeAt(const Particle& p) const {
    return LerpUnclamped(startSize, endSize, Clamp01(p.age / p.lifetime));
  }

 private:
  void Spawn();
  float Rand01();
  std::vector<Particle> particles_;
  float emitCarry_ = 0, playTime_ = 0;
  bool playing_ = false, emitting_ = false;
  uint64_t rng_ = 0;
};

}  // namespace tw
