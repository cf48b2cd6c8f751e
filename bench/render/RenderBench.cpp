// Frames per second of a road with ~40 box-built cars and scenery, drawn offscreen at
// 1280x720 on each quality level (the GPU is waited for every frame). Prints figures only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace tw;

// Renderers here hold raw mesh and material pointers, so the two shared_ptr vectors keep the car
// models and materials alive while frames are drawn.
struct RoadScene {
  World world;
  Renderer* renderer = nullptr;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<GameObject*> cars;
  GameObject* camera = nullptr;

  // Records each material in the scene's list, because Place hands renderers only the bare
  // pointer.
  std::shared_ptr<Material> Mat(const char* name, Color c, float metallic = 0) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->SetFloat("_Metallic", metallic);
    materials.push_back(m);
    return m;
  }

  // The order of mats must follow the mesh's submeshes: a car takes paint, glass, tyre. The
  // renderer takes no ownership, so the caller sees to it that mesh and materials outlive it.
  MeshRenderer* Place(const std::shared_ptr<Mesh>& mesh,
                      std::vector<std::shared_ptr<Material>> mats, Vec3 pos, Vec3 scale = Vec3(1)) {
    GameObject* g = world.CreateObject("Part");
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = mesh.get();
    for (auto& m : mats) r->materials.push_back(m.get());
    return r;
  }

  explicit RoadScene(int quality) {
    RenderOptions o;
    o.backend = RenderBackend::Offscreen;
    o.width = 1280;
    o.height = 720;
    o.qualityLevel = quality;
    std::string error;
    renderer = InstallRenderer(world, o, &error);
    // Leaves camera null and cars empty, so a caller must check renderer before touching either.
    if (!renderer) return;
    auto* settings = world.CreateObject("Settings")->AddComponent<RenderSettings>();
    settings->fog = true;
    settings->fogStartDistance = 150;
    settings->fogEndDistance = 450;
    settings->fogColor = Color(0.7f, 0.8f, 0.9f);
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>();

    // Four car models, each one mesh with body, glass and wheel slots.
    std::vector<std::shared_ptr<Mesh>> models;
    for (int k = 0; k < 4; ++k) {
      MeshBuilder b;
      // Models grow with k: length goes from 3.8 to 5.0 and body height from 0.7 to 1.0. For k = 3
      // the body is centred at 0.35 + 0.5 = 0.85 and spans 0.35 to 1.35 in height.
      const float len = 3.8f + 0.4f * k, wid = 1.8f, h = 0.7f + 0.1f * k;
      b.AddBox(Vec3(0, 0.35f + h * 0.5f, 0), Vec3(wid, h, len));
      b.AddBox(Vec3(0, 0.35f + h, len * 0.45f), Vec3(wid * 0.9f, 0.15f, 0.3f));  // bumper lip
      // Each call starts the next material slot, so boxes added before it take the paint and the
      // cabin after it takes the glass.
      b.NextSubmesh();
      b.AddBox(Vec3(0, 0.35f + h + 0.3f, -0.2f), Vec3(wid * 0.85f, 0.6f, len * 0.5f));
      b.NextSubmesh();
      for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
          b.AddCylinder(Vec3(x * wid * 0.5f, 0.35f, z * len * 0.32f), 0.35f, 0.25f, Vec3(0, 0, 90),
                        Color::White(), 12);
      models.push_back(b.Build("Car" + std::to_string(k)));
    }
    // Copies the shared pointers, so the meshes survive the local vector at the end of the
    // constructor.
    meshes = models;
    const Color paints[] = {{0.8f, 0.1f, 0.1f},  {0.1f, 0.3f, 0.8f}, {0.9f, 0.9f, 0.9f},
                            {0.1f, 0.1f, 0.1f},  {0.9f, 0.7f, 0.1f}, {0.2f, 0.6f, 0.2f},
                            {0.5f, 0.5f, 0.55f}, {0.6f, 0.2f, 0.6f}};
    std::vector<std::shared_ptr<Material>> paint;
    for (const Color& c : paints) paint.push_back(Mat("Paint", c, 0.5f));
    auto glass = Mat("Glass", Color(0.1f, 0.15f, 0.2f), 0.8f);
    auto tyre = Mat("Tyre", Color(0.05f, 0.05f, 0.05f));
    const float lanes[] = {-5.4f, -1.8f, 1.8f, 5.4f};
    for (int i = 0; i < 40; ++i) {
      // i % 4 picks both model and lane, so a lane holds one model in two alternating paints. Car
      // 5 gets model 1, paint 5 and lane -1.8 at z = 8 + 37.5 = 45.5.
      MeshRenderer* r =
          Place(models[i % 4], {paint[i % 8], glass, tyre}, Vec3(lanes[i % 4], 0, 8.0f + i * 7.5f));
      cars.push_back(r->gameObject());
    }
    // The player's car with skid marks and a flame.
    GameObject* player = Place(models[0], {paint[0], glass, tyre}, Vec3(0, 0, 0))->gameObject();
    for (float x : {-0.9f, 0.9f}) {
      // Parented to the player, so the skid marks and the flame follow when the benchmark moves
      // only the car.
      GameObject* w = world.CreateObject("Skid", &player->transform());
      w->transform().SetLocalPosition(Vec3(x, 0.01f, -1.2f));
      w->AddComponent<TrailRenderer>()->time = 1.5f;
    }
    GameObject* flame = world.CreateObject("Nitro", &player->transform());
    flame->transform().SetLocalPosition(Vec3(0, 0.4f, -2.2f));
    flame->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
    auto* ps = flame->AddComponent<ParticleSystem>();
    ps->emissionRate = 60;
    ps->startColor = Color(1, 0.6f, 0.1f, 1);
    // The player has to be the last entry: BM_RoadFrame gives the last car its own speed and hangs
    // the camera on it.
    cars.push_back(player);

    // Road, lane marks, barriers and trees.
    auto road = Mat("Road", Color(0.25f, 0.25f, 0.27f));
    auto mark = Mat("Mark", Color(0.95f, 0.95f, 0.9f));
    auto grass = Mat("Grass", Color(0.3f, 0.55f, 0.25f));
    auto trunk = Mat("Trunk", Color(0.4f, 0.25f, 0.1f));
    auto leaf = Mat("Leaf", Color(0.15f, 0.45f, 0.15f));
    auto rail = Mat("Rail", Color(0.7f, 0.7f, 0.72f), 0.6f);
    const auto& box = PrimitiveMesh(PrimitiveShape::Box);
    // Tiles are 60 long and centred 60 apart, so the road runs unbroken from z = -30 to 570. Each
    // adds 43 objects: 3 ground slabs, 18 marks, 2 rails and 10 trees of two parts.
    for (int t = 0; t < 10; ++t) {
      const float z = t * 60.0f;
      Place(box, {road}, Vec3(0, -0.05f, z), Vec3(16, 0.1f, 60));
      // Set 0.01 lower than the road slab of equal thickness, so the two tops are not level. Its
      // width of 44 about x = -30 ends at -8, the road's edge.
      Place(box, {grass}, Vec3(-30, -0.06f, z), Vec3(44, 0.1f, 60));
      Place(box, {grass}, Vec3(30, -0.06f, z), Vec3(44, 0.1f, 60));
      // Marks sit at z - 25 to z + 25 in steps of 10, and the next tile's first falls at z + 35,
      // so the spacing holds across the joint.
      for (float x : {-3.6f, 0.0f, 3.6f})
        for (int m = 0; m < 6; ++m)
          Place(box, {mark}, Vec3(x, 0.01f, z - 25 + m * 10), Vec3(0.15f, 0.02f, 3));
      for (float x : {-8.2f, 8.2f}) Place(box, {rail}, Vec3(x, 0.5f, z), Vec3(0.2f, 0.4f, 60));
      for (int k = 0; k < 5; ++k)
        for (float x : {-14.0f, 14.0f}) {
          // Odd rows shift by +3 on both sides, so the trees stand at -11 and 17 instead of -14
          // and 14.
          const Vec3 base(x + (k % 2) * 3.0f, 0, z - 25 + k * 12);
          Place(PrimitiveMesh(PrimitiveShape::Cylinder), {trunk}, base + Vec3(0, 1.5f, 0),
                Vec3(0.4f, 3, 0.4f));
          Place(box, {leaf}, base + Vec3(0, 4, 0), Vec3(2.5f, 2.5f, 2.5f));
        }
    }
    camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    // The same offset from the player, who starts at the origin, as the timed loop applies every
    // frame.
    camera->transform().SetPosition(Vec3(0, 3.2f, -7));
    camera->transform().SetEulerAngles(Vec3(12, 0, 0));
    auto* cam = camera->AddComponent<Camera>();
    cam->farClipPlane = 1000;
    cam->clearFlags = CameraClear::Sky;
  }
};

void BM_RoadFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  RoadScene scene(level);
  if (!scene.renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  // Warm-up: uploads, glyphs and first-use allocations are not part of the steady state.
  for (int i = 0; i < 10; ++i) scene.world.Frame(1.0 / 60);
  // Waits out the warm-up frames' rendering, so none of it falls into the first timed iteration.
  scene.renderer->Finish();
  // TW_BENCH_SHOT=folder keeps a picture of each level, to see what was measured.
  if (const char* dir = std::getenv("TW_BENCH_SHOT"))
    scene.renderer->Screenshot(std::string(dir) + "/road-" + QualityLevelSettings(level).name +
                               ".png");
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (size_t i = 0; i < scene.cars.size(); ++i) {
      Transform& tr = scene.cars[i]->transform();
      Vec3 p = tr.position();
      // The player covers 0.5 a frame and the others 0.3, so it gains 0.2 a frame and draws level
      // with the first car, 8 ahead, after 40 frames.
      p.z += (i + 1 == scene.cars.size() ? 0.5f : 0.3f);
      tr.SetPosition(p);
    }
    // Placed after the cars have moved, so the camera keeps its exact distance from the player's
    // new position.
    scene.camera->transform().SetPosition(scene.cars.back()->transform().position() +
                                          Vec3(0, 3.2f, -7));
    scene.world.Frame(1.0 / 60);
    // Must stay inside the loop: without the wait an iteration could end before its frame was
    // drawn.
    scene.renderer->Finish();
  }
  // Read once after the loop, so the counts below are not averages over the iterations.
  const FrameStats& s = scene.renderer->stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = s.drawCalls;
  state.counters["tris"] = static_cast<double>(s.triangles);
  state.counters["objects"] = s.objectsDrawn;
  state.SetLabel(QualityLevelSettings(level).name);
}

// DenseRange includes both ends, giving levels 0 to 3. Real time is used because CPU time of the
// main thread would miss work done on the rendering threads.
BENCHMARK(BM_RoadFrame)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the variable is set before any RoadScene creates a
// renderer.
int main(int argc, char** argv) {
  // The target machine renders with llvmpipe on two threads; keep an explicit setting.
  setenv("LP_NUM_THREADS", "2", 0);
  std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
