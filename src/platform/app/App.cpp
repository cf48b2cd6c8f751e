// The application: sets up the data folder, the log and the save, the content, the World and
// its back-ends, then runs the windowed loop, a headless `sim` run or the save tool.
#include "platform/app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/ads/AdNetworkService.h"
#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/app/OpenUrl.h"
#include "platform/app/PlatformTypes.h"
#include "platform/app/PrefsTool.h"
#include "platform/app/SaveNotice.h"
#include "platform/app/SimRunner.h"
#include "platform/audio/AudioService.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/net/Http.h"
#include "platform/prefs/DataFolder.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

#ifndef TW_VERSION
#define TW_VERSION "0.0.0"
#endif
#ifndef TW_SOURCE_DIR
#define TW_SOURCE_DIR "."
#endif

namespace tw {
namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// The game's content: --content-dir, else content/ beside the executable, else the source tree
// the executable was built from. Generated content (sounds) lives beside the executable.
std::vector<std::string> ContentRoots(const AppOptions& o, std::string& error) {
  fs::path exeDir = ExecutableDir();
  fs::path main;
  if (!o.contentDir.empty()) {
    main = o.contentDir;
    std::error_code ec;
    if (!fs::is_directory(main, ec)) {
      error = fmt::format("--content-dir {}: no such folder", o.contentDir);
      return {};
    }
  } else if (fs::is_directory(exeDir / "content" / "Scenes")) {
    main = exeDir / "content";
  } else {
    main = fs::path(TW_SOURCE_DIR) / "content";
  }
  return {main.string(), (exeDir / "generated").string()};
}

// Taken as the program starts (static initialisation, before main): the fallback for the
// process start where the kernel does not tell.
const std::chrono::steady_clock::time_point g_appStart = std::chrono::steady_clock::now();

// Seconds since the process started, from the kernel's record of its start (which counts the
// loading of the executable and its libraries too), else since the program started.
double SecondsSinceProcessStart() {
  const double sinceApp =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - g_appStart).count();
#ifdef __linux__
  std::ifstream stat("/proc/self/stat");
  std::string line;
  timespec now{};
  if (std::getline(stat, line) && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    // Field 22, the start in clock ticks since boot, counted after the ")" that ends field 2.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    char* end = nullptr;
    const double start = std::strtod(field.c_str(), &end);
    if (ticks > 0 && end && *end == '\0' && !field.empty()) {
      const double seconds = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
                             start / static_cast<double>(ticks);
      // The start is in whole ticks: never report less than the program itself saw.
      if (seconds >= sinceApp && seconds < sinceApp + 60) return seconds;
    }
  }
#endif
  return sinceApp;
}

// The window came up in its start colour as soon as it existed; while the content loads it
// shows the game's name on that colour (a black window for a second reads as a hang).
void ShowStartupFrame(Renderer& r, const RenderOptions& o) {
  if (auto shown = r.firstPresented()) {
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - *shown).count();
    Log::Info("start-up: first frame on screen {:.3f} s after the process started",
              SecondsSinceProcessStart() - since);
  }
  Draw2D& d = r.draw2D();
  const Vec2 s = r.screenSize();
  d.Quad({0, 0, s.x, s.y}, o.startColor);
  d.Text({0, 0, s.x, s.y}, {{"TORQWAY", Color(1, 0.82f, 0.2f, 1), true}},
         std::min(s.x, s.y) * 0.12f, TextAlign::Center, TextVAlign::Middle, false);
  r.RenderFrame();
}

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// Everything one run needs, torn down in the right order.
class Session {
 public:
  int Run(const AppOptions& o);

 private:
  bool OpenSave(const AppOptions& o);
  bool SetUpWorld(const AppOptions& o, bool headless, std::string& error);
  int Play(const AppOptions& o);
  std::string FirstScene(const AppOptions& o) const;

  DataFolder folder_;
  PrefStore store_;
  std::unique_ptr<World> world_;
};

bool Session::OpenSave(const AppOptions& o) {
  std::string error;
  fs::path root = DataFolder::Resolve(o.dataDir, error);
  if (root.empty() || !folder_.Open(root, error)) {
    std::fprintf(stderr, "torqway: %s\n", error.c_str());
    return false;
  }
  DataFolder::SetCurrent(&folder_);
  Log::OpenFile((root / "torqway.log").string());
  store_.Open((root / "prefs.db").string());  // falls back to memory with an error logged
  PrefStore::SetCurrent(&store_);
  return true;
}

bool Session::SetUpWorld(const AppOptions& o, bool headless, std::string& error) {
  std::vector<std::string> roots = ContentRoots(o, error);
  if (roots.empty()) return false;
  Resources::SetRoots(roots);

  world_ = std::make_unique<World>();
  World& w = *world_;
  w.random().Seed(o.seed.value_or(headless ? 1 : static_cast<unsigned long long>(
                                                     std::chrono::steady_clock::now().time_since_epoch().count())));
  InstallPhysics(w);
  // Input first, then the canvas UI, then the renderer: the UI queues its drawing in the render
  // stage ahead of the renderer's own handler, so the overlay shows the same frame's UI.
  InputOptions in;
  in.handheld = o.handheld;
  in.backend = headless ? InputBackendKind::Scripted : InputBackendKind::Sdl;
  Input* input = InstallInput(w, in);
  InstallUi(w);
  InstallSaveNotice(w, store_);
  RenderOptions ro;
  if (headless) {
    ro.backend = RenderBackend::Null;
    ro.recordOverlay = false;  // nothing reads the HUD's draw list in a headless run
  } else {
    ro.backend = o.frames > 0 && !HasDisplay() ? RenderBackend::Offscreen : RenderBackend::Window;
    ro.fullscreen = o.fullscreen;
    // The saved quality (Low on a fresh install) unless the command line says otherwise.
    ro.qualityLevel = o.quality.value_or(GameHooks::SavedQuality());
  }
  // Links open in the browser only for a player at a window (not in timed picture runs).
  SetUrlOpening(ro.backend == RenderBackend::Window && o.frames == 0 ? UrlOpening::System
                                                                     : UrlOpening::LogOnly);
  Renderer* renderer = InstallRenderer(w, ro, &error);
  if (!renderer) return false;
  if (ro.backend == RenderBackend::Window) ShowStartupFrame(*renderer, ro);
  if (input) input->SetFullscreenToggle([renderer] { renderer->ToggleFullscreen(); });
  InstallTweens(w);
  // Offscreen picture runs are for machines without a display (CI), which have no sound card.
  const bool silent = headless || ro.backend == RenderBackend::Offscreen;
  InstallAudio(w, silent ? AudioBackend::Null : AudioBackend::OpenALDefault);
  // Nothing goes out over the network from a headless run unless its command line names an
  // address; download completions come after the audio update at the end of the frame.
  InstallHttp(w, headless && o.moreAppsUrl.empty() ? HttpBackendKind::Null : HttpBackendKind::Curl);
  // After the downloads: the ad networks' events come last in the end-of-frame stage.
  InstallAdNetworkService(w, o.adsSandbox);
  if (!Content::Install(w, &error)) return false;
  for (auto& fn : GameHooks::startups()) fn(w, o);
  return true;
}

std::string Session::FirstScene(const AppOptions& o) const {
  if (!o.scene.empty()) return o.scene;
  const auto& list = world_->buildScenes();
  return list.empty() ? std::string() : list.front();
}

int Session::Play(const AppOptions& o) {
  World& w = *world_;
  Renderer* renderer = w.service<Renderer>();
  // Timed input in a window (demonstrations, screenshots): times count real seconds from the
  // first frame, so a paused game still sees its resume events.
  SimInputScript script;
  if (!o.inputFile.empty() && !script.Load(o.inputFile)) return 1;
  using Clock = std::chrono::steady_clock;
  const auto first = Clock::now();
  auto last = first;
  for (int frame = 0; !w.quitRequested(); ++frame) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (o.frames > 0) dt = w.time().fixedDeltaTime;  // a fixed number of frames plays the same way every time
    script.ApplyDue(w, o.frames > 0 ? (frame + 1) * w.time().fixedDeltaTime
                                    : std::chrono::duration<double>(now - first).count());
    w.Frame(dt);
    if (w.TakeSceneLoadFailure()) return 1;
    // A fixed number of frames runs as fast as it can: between frames it gives downloads on
    // their way a moment, as a headless run does, so that the same frames see them arrive.
    if (Http* http = w.service<Http>(); o.frames > 0 && http && http->pending() > 0)
      http->WaitForNetwork(0.05);
    if (frame == 0)
      Log::Info("start-up: first frame of {} drawn {:.3f} s after the process started",
                w.activeSceneName(), SecondsSinceProcessStart());
    if (o.frames > 0 && frame + 1 >= o.frames) {
      if (!o.screenshot.empty() && renderer && !renderer->Screenshot(o.screenshot)) return 1;
      break;
    }
  }
  return 0;
}

int Session::Run(const AppOptions& o) {
  if (!OpenSave(o)) return 1;
  if (o.mode == AppMode::Prefs) return RunPrefsTool(store_, o.prefsArgs, o.prefsType);

  const bool headless = o.mode == AppMode::Sim;
  std::string error;
  if (!SetUpWorld(o, headless, error)) {
    std::fprintf(stderr, "torqway: %s\n", error.c_str());
    return 1;
  }
  std::string scene = FirstScene(o);
  const auto& list = world_->buildScenes();
  if (scene.empty() || std::find(list.begin(), list.end(), scene) == list.end()) {
    std::fprintf(stderr, "torqway: no scene named '%s' (the scenes are listed in scenes.json)\n", scene.c_str());
    return 1;
  }
  if (!world_->LoadSceneNow(scene) || world_->TakeSceneLoadFailure()) return 1;

  int status = 0;
  if (headless) {
    SimRunner sim(*world_, o);
    status = sim.Run();
  } else {
    status = Play(o);
  }
  // The normal way out: quit hooks (the save), then every object goes.
  world_->Shutdown();
  world_.reset();
  Resources::Clear();
  return status;
}

}  // namespace

int RunApp(int argc, char** argv) {
  RegisterPlatformTypes();
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "torqway: %s (torqway --help lists the options)\n", parsed.error.c_str());
    return 2;
  }
  const AppOptions& o = parsed.options;
  if (std::string bad = CheckOutputFiles(o); !bad.empty() && o.mode != AppMode::Help &&
                                             o.mode != AppMode::Version) {
    std::fprintf(stderr, "torqway: %s\n", bad.c_str());
    return 2;
  }
  if (o.mode == AppMode::Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (o.mode == AppMode::Version) {
    std::printf("torqway %s\n", TW_VERSION);
    return 0;
  }
  // Headless runs keep standard error for errors and the summary for standard output.
  if (o.mode != AppMode::Play) Log::SetEcho(false);
  Session session;
  return session.Run(o);
}

}  // namespace tw
