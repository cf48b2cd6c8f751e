// Headless runs. Event times and the run's length count the run's clock (frames × step), which
// is game time unless the game pauses; a paused game still sees its resume events.
#include "platform/app/SimRunner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <fmt/format.h>

#include "platform/app/ParseNumber.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/OneLine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"
#include "platform/input/PointerDrag.h"
#include "platform/input/Key.h"
#include "platform/net/Http.h"

namespace tw {
namespace {

const int kSimAxisSource = 0;  // identity of the sim's virtual-axis writer

// The screen pixel of the centre of the object's first active box, as the top-most camera that
// draws its layer and has it in view shows it; nothing when there is no such box or camera.
std::optional<Vec2> ScreenPointOfCollider(const World& w, GameObject& g) {
  const BoxCollider* box = g.GetComponent<BoxCollider>();
  if (!box || !box->isActiveAndEnabled()) return std::nullopt;
  const Vec3 centre = g.transform().TransformPoint(box->center);
  std::vector<Camera*> cameras = w.FindObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
  for (const Camera* c : cameras) {
    if (!(static_cast<unsigned>(c->cullingMask) & (1u << (g.layer() & 31)))) continue;
    const Vec3 p = c->WorldToScreenPoint(centre);
    if (p.z < c->nearClipPlane || p.z > c->farClipPlane || !c->pixelRect().Contains({p.x, p.y})) continue;
    return Vec2(p.x, p.y);
  }
  return std::nullopt;
}

}  // namespace

void RegisterPlatformSimInputs() {
  static bool done = false;
  if (done) return;
  done = true;
  GameHooks::AddSimInput({"key",
                          [](const std::vector<std::string>& a) -> std::string {
                            if (a.size() != 2 || (a[1] != "down" && a[1] != "up"))
                              return "key needs a key name and down or up";
                            if (!KeyFromName(a[0])) return fmt::format("unknown key '{}'", a[0]);
                            return "";
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            if (Input* in = w.service<Input>())
                              in->Inject(InputEvent::KeyEvent(*KeyFromName(a[0]), a[1] == "down"));
                          }});
  GameHooks::AddSimInput({"axis",
                          [](const std::vector<std::string>& a) -> std::string {
                            float v;
                            if (a.size() != 1 || !ParseReal(a[0], v) || v < -1 || v > 1)
                              return "axis needs a value from -1 to 1";
                            return "";
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            float v = 0;
                            ParseReal(a[0], v);
                            if (Input* in = w.service<Input>()) {
                              if (v == 0)
                                in->ClearVirtualAxis("Horizontal", &kSimAxisSource);
                              else
                                in->SetVirtualAxis("Horizontal", &kSimAxisSource, v);
                            }
                          }});
  GameHooks::AddSimInput({"tilt",
                          [](const std::vector<std::string>& a) -> std::string {
                            float v;
                            if (a.size() != 1 || !ParseReal(a[0], v) || std::fabs(v) > 4)
                              return "tilt needs an x acceleration in g from -4 to 4";
                            return "";
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            float v = 0;
                            ParseReal(a[0], v);
                            if (Input* in = w.service<Input>())
                              in->Inject(InputEvent::AccelerationEvent({v, 0, -1}));
                          }});
  // A pointer drag over the screen (the showroom's orbit): "drag X1 Y1 X2 Y2 SECONDS", its moves
  // played from the frame it falls due, one per step.
  GameHooks::AddSimInput({"drag",
                          [](const std::vector<std::string>& a) -> std::string {
                            PointerDrag d;
                            return PointerDrag::Parse({a.begin(), a.end()}, d);
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            PointerDrag d;
                            PointerDrag::Parse({a.begin(), a.end()}, d);
                            if (Input* in = w.service<Input>())
                              PlayPointerDrag(*in, d, w.time().unscaledTime);
                          }});
  // A tap at a screen point: "tap X Y", pressed then and released a step later.
  GameHooks::AddSimInput({"tap",
                          [](const std::vector<std::string>& a) -> std::string {
                            Vec2 at;
                            return ParsePointerTap({a.begin(), a.end()}, at);
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            Vec2 at;
                            ParsePointerTap({a.begin(), a.end()}, at);
                            if (Input* in = w.service<Input>()) PlayPointerTap(*in, at, w.time().unscaledTime);
                          }});
  // A canvas button is clicked; a 3D button (an object with a collider, pressed by pointer rays)
  // is tapped where a camera shows it, so whatever lies in front of it takes the tap, as it would
  // a player's.
  GameHooks::AddSimInput({"press",
                          [](const std::vector<std::string>& a) -> std::string {
                            return a.size() == 1 ? "" : "press needs one button object name";
                          },
                          [](World& w, const std::vector<std::string>& a) {
                            GameObject* g = w.Find(a[0]);
                            if (g && g->SendMessage("Click")) return;
                            std::optional<Vec2> at = g ? ScreenPointOfCollider(w, *g) : std::nullopt;
                            Input* in = w.service<Input>();
                            if (at && in)
                              PlayPointerTap(*in, *at, w.time().unscaledTime);
                            else
                              Log::Error("press {}: no active button of that name", a[0]);
                          }});
}

bool SimInputScript::Load(const std::string& file) {
  RegisterPlatformSimInputs();
  std::string text, problem;
  if (!ReadRegularFile(file, kMaxInputScriptBytes, text, problem)) {
    std::fprintf(stderr, "torqway: %s: %s\n", OneLine(file).c_str(), problem.c_str());
    return false;
  }
  std::string error;
  if (!ParseSimInput(text, events_, error)) {
    std::fprintf(stderr, "torqway: %s: %s\n", OneLine(file).c_str(), error.c_str());
    return false;
  }
  next_ = 0;
  return true;
}

void SimInputScript::ApplyDue(World& world, double clock) {
  while (next_ < events_.size() && events_[next_].seconds <= clock + 1e-9) {
    const SimEvent& e = events_[next_++];
    if (const SimInputHandler* h = GameHooks::FindSimInput(e.name)) h->apply(world, e.args);
  }
}

SimRunner::~SimRunner() {
  if (trace_) std::fclose(trace_);
}

void SimRunner::WriteTraceRow() {
  if (!trace_ || traceFailed_) return;
  const Time& t = world_.time();
  line_.clear();
  fmt::format_to(std::back_inserter(line_), "{},{:.9g}", t.physicsStepCount + 1, t.fixedTime);
  for (const TraceColumns& c : GameHooks::traceColumns()) {
    row_.clear();
    c.values(world_, row_);
    for (size_t i = 0; i < c.names.size(); ++i) {
      line_ += ',';
      if (i < row_.size()) line_ += row_[i];
    }
  }
  line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), trace_) != line_.size()) {
    traceFailed_ = true;
    Log::Error("{}: the trace could not be written", options_.traceFile);
  }
}

int SimRunner::Run() {
  RegisterPlatformSimInputs();
  if (!options_.inputFile.empty() && !script_.Load(options_.inputFile)) return 1;
  if (!options_.traceFile.empty()) {
    std::string problem;
    trace_ = OpenOutputStream(options_.traceFile, false, problem);
    if (!trace_) {
      std::fprintf(stderr, "torqway: %s: %s\n", OneLine(options_.traceFile).c_str(),
                   problem.c_str());
      return 1;
    }
    std::string header = "step,time";
    for (const TraceColumns& c : GameHooks::traceColumns())
      for (const std::string& n : c.names) header += "," + n;
    header += '\n';
    std::fputs(header.c_str(), trace_);
    // After the physics world's own handler: the row shows the state after the step.
    world_.AddStageHandler(Stage::PhysicsWorld, [this] { WriteTraceRow(); });
  }

  const double step = world_.time().fixedDeltaTime;
  const long frames = std::lround(options_.seconds / step);
  for (long f = 1; f <= frames && !world_.quitRequested(); ++f) {
    script_.ApplyDue(world_, f * step);
    world_.StepFrame();
    if (world_.TakeSceneLoadFailure()) return 1;
    // Frames here take no real time: while downloads are on their way, each frame waits for
    // the network a little (between frames), so game time does not outrun them.
    if (Http* http = world_.service<Http>(); http && http->pending() > 0) http->WaitForNetwork(0.05);
  }
  if (trace_ && std::fflush(trace_) != 0) traceFailed_ = true;

  SummaryFields fields;
  fields.emplace_back("scene", JsonString(world_.activeSceneName()));
  fields.emplace_back("frames", std::to_string(world_.time().frameCount));
  fields.emplace_back("steps", std::to_string(world_.time().physicsStepCount));
  fields.emplace_back("time", fmt::format("{:.9g}", world_.time().time));
  for (auto& fn : GameHooks::summaries()) fn(world_, fields);
  std::string json = "{";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) json += ",";
    json += JsonString(fields[i].first) + ":" + fields[i].second;
  }
  json += "}";
  std::printf("%s\n", json.c_str());
  std::fflush(stdout);
  return traceFailed_ ? 1 : 0;
}

}  // namespace tw
