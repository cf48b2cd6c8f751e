// Trails and particles: what they record, how they age, switching them on and off, and that
// they show in the picture.
#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace tw::test {
namespace {

TEST(RenderTrail, RecordsWhileEmittingAndForgetsOldPoints) {
  RenderFixture f(RenderBackend::Null);
  GameObject* wheel = f.world.CreateObject("Wheel");
  auto* t = wheel->AddComponent<TrailRenderer>();
  t->time = 0.5f;
  t->minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {  // 0.2 units a frame: a point every few frames
    wheel->transform().SetPosition(Vec3(0, 0, 0.2f * i));
    f.Frame();
  }
  // A point is added once the wheel is at least 0.5 from the last recorded one: 0.2 and 0.4 are
  // too near, 0.6 is kept, and so on. The ten frames take about 0.17 s, so none has aged out yet.
  EXPECT_EQ(t->positionCount(), 4);  // z = 0, 0.6, 1.2, 1.8
  EXPECT_FLOAT_EQ(t->GetPosition(1).z, 0.6f);
  t->emitting = false;
  // Points go on ageing while emission is off; 40 frames are about 0.67 s against a trail time of
  // 0.5 s.
  for (int i = 0; i < 40; ++i) f.Frame();  // well past the trail's time
  EXPECT_EQ(t->positionCount(), 0);
}

TEST(RenderTrail, ResumingStartsANewStretch) {
  RenderFixture f(RenderBackend::Null);
  GameObject* wheel = f.world.CreateObject("Wheel");
  auto* t = wheel->AddComponent<TrailRenderer>();
  t->minVertexDistance = 0.1f;
  for (int i = 0; i < 3; ++i) {
    wheel->transform().SetPosition(Vec3(0, 0, float(i)));
    f.Frame();
  }
  t->emitting = false;
  wheel->transform().SetPosition(Vec3(0, 0, 10));
  f.Frame();
  t->emitting = true;
  wheel->transform().SetPosition(Vec3(0, 0, 11));
  f.Frame();
  // The points are z = 0, 1, 2 and 11. The move to 10 leaves none because emission was off, and
  // the flag on the last point marks the break between 2 and 11.
  ASSERT_EQ(t->positionCount(), 4);
  EXPECT_FALSE(t->point(2).gapBefore);
  EXPECT_TRUE(t->point(3).gapBefore);
}

TEST(RenderTrail, MemoryIsCappedAtMaxPoints) {
  RenderFixture f(RenderBackend::Null);
  GameObject* wheel = f.world.CreateObject("Wheel");
  auto* t = wheel->AddComponent<TrailRenderer>();
  t->maxPoints = 8;
  // Long enough that no point expires during the 50 frames, so only the cap can remove any.
  t->time = 100;
  for (int i = 0; i < 50; ++i) {
    wheel->transform().SetPosition(Vec3(0, 0, float(i)));
    f.Frame();
  }
  EXPECT_EQ(t->positionCount(), 8);
  EXPECT_FLOAT_EQ(t->GetPosition(7).z, 49.0f);
  // The oldest points are dropped first: of z = 0 to 49 the last eight remain, with index 0 the
  // oldest.
  EXPECT_FLOAT_EQ(t->GetPosition(0).z, 42.0f);
}

TEST(RenderTrail, SkidMarkShowsOnTheRoad) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 10, 0), Vec3(90, 0, 0));  // looking straight down
  GameObject* wheel = f.world.CreateObject("Wheel");
  auto* t = wheel->AddComponent<TrailRenderer>();
  t->startWidth = t->endWidth = 1.0f;
  t->startColor = t->endColor = Color(1, 1, 1, 1);
  // The wheel runs from z = -3 to 3 and passes right under the camera at i = 5, so the ribbon
  // crosses the middle of the picture.
  for (int i = 0; i <= 10; ++i) {
    wheel->transform().SetPosition(Vec3(0, 0, -3 + 0.6f * i));
    f.Frame();
  }
  PixelImage img = f.Frame();
  EXPECT_GT(RenderFixture::Mean(img, 80, 60, 1).r, 0.8f);
  EXPECT_LT(RenderFixture::Mean(img, 10, 60, 1).r, 0.1f) << "narrow ribbon, not the whole screen";
}

TEST(RenderParticles, PlayStopAndTheirLifetime) {
  RenderFixture f(RenderBackend::Null);
  GameObject* g = f.world.CreateObject("Nitro");
  auto* ps = g->AddComponent<ParticleSystem>();  // plays on enable
  ps->startLifetime = 0.5f;
  ps->emissionRate = 60;
  ps->burstCount = 0;
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 30; ++i) f.Frame();
  EXPECT_NEAR(ps->particleCount(), 30, 3);  // 60 a second living half a second
  // A plain Stop ends emission but lets live particles finish. The system counts as playing until
  // the last one dies, here within 0.5 s, which the 40 frames outlast.
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  for (int i = 0; i < 40; ++i) f.Frame();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->maxParticles = 5;
  // Emit works on a stopped system too, and the cap cuts the 20 requested down to 5.
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 5);
  // Hiding the object clears the particles at once, without waiting for a frame.
  g->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "a hidden effect is cleared";
  g->SetActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "plays again when shown";
}

TEST(RenderParticles, BurstOnPlayAndNoLoopStopsEmitting) {
  RenderFixture f(RenderBackend::Null);
  auto* ps = f.world.CreateObject("Burst")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 0.1f;
  ps->emissionRate = 0;
  ps->burstCount = 12;
  ps->startLifetime = 1;
  // Passing true also removes live particles, so playing ends immediately and the count of 12
  // below starts from zero.
  ps->Stop(true);  // it started when added (play on awake was still on then)
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  ASSERT_EQ(ps->particleCount(), 12);
  // A restart here would fire the burst again and give 24.
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 12) << "playing again while playing changes nothing";
  // Ten frames are about 0.17 s: past the 0.1 s duration, so emission has ended, but well within
  // the particles' life of 1 s, so the system still plays.
  for (int i = 0; i < 10; ++i) f.Frame();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // Colour and size follow the life.
  const auto& p = ps->particles()[0];
  EXPECT_LT(ps->ColorAt(p).a, 1.0f);
  EXPECT_LT(ps->SizeAt(p), ps->startSize);
}

TEST(RenderParticles, AdditiveParticlesBrightenThePicture) {
  RenderFixture f;
  f.AddCamera(Vec3(0, 0, -5), Vec3(0), CameraClear::SolidColor, Color(0.2f, 0.2f, 0.2f));
  auto* ps = f.world.CreateObject("Sparkle")->AddComponent<ParticleSystem>();
  // No speed and a point shape keep the particle at the origin, straight ahead of the camera,
  // where the middle of the picture is sampled.
  ps->startSpeed = 0;
  ps->shape = ParticleShape::Point;
  ps->startSize = ps->endSize = 2;
  ps->startColor = ps->endColor = Color(1, 0.5f, 0, 1);
  ps->emissionRate = 0;
  ps->Emit(1);
  Color c = RenderFixture::Mean(f.Frame(), 80, 60, 1);
  // At full strength the sum over the grey is red 0.2 + 1, clipped to 1, green 0.2 + 0.5 = 0.7,
  // and blue unchanged at 0.2.
  EXPECT_GT(c.r, 0.8f);
  EXPECT_GT(c.g, 0.4f);
  EXPECT_LT(c.b, 0.3f);
}

}  // namespace
}  // namespace tw::test
