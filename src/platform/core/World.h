// The running game: every live scene object, the life-cycle and frame loop, the clock, the
// timers and routines, the scene switch and the indexes behind find-by-name, tag and type.
// One World is current at a time (World::Current()); tests make their own.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace tw {

// Points in the frame where engine modules run (see docs/frame-order.md).
enum class Stage {
  Input,        // start of the frame: events from the window, keys, touches
  PhysicsWorld, // inside each physics step, after the physics-step hooks: world step, contacts
  AfterFrame,   // after frame hooks, timers and routines: tweens
  Render,       // after late-frame hooks
  EndOfFrame,   // after rendering, before deferred destruction: audio, downloads
  SceneLoaded,  // after a scene switch, once the new scene's objects exist
};

// An asynchronous scene load. The scene is read and built a bounded slice per frame (at the end
// of each frame) while `progress` rises; it reaches 0.9 once everything is built and stays there
// while allowSceneActivation is false. The switch happens at the end of a later frame, after
// which progress is 1 and isDone is true. A scene that cannot be built ends the load with
// `failed` (and isDone) and leaves the current scene as it is.
struct SceneLoadOperation {
  std::string scene;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  bool failed = false;
};

// A scene being built ahead of its switch, made by the builder content installs
// (World::SetStagedSceneBuilder). What it creates between World::BeginStaging and EndStaging is
// "staged": owned by the World but in no index, list or hook (finds, frames and the renderer do
// not see it) until the switch joins it to the scene.
class StagedSceneBuild {
 public:
  virtual ~StagedSceneBuild() = default;
  // Builds one bounded slice. Returns the fraction done (1: all built), or a negative number
  // when the scene cannot be built: the build has then taken back what it made and logged the
  // one-line reason.
  virtual float Advance(World& world) = 0;
  // Runs once the old scene is gone and the staged objects belong to the scene: the created and
  // enabled hooks, root by root in file order.
  virtual void Activate(World& world) = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  void MakeCurrent();

  // ---- objects
  // Creates an empty active object (root unless parent given). Never null.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Copies an object or template with its children and authored fields; the copy is named
  // after the original with "(Clone)" appended. Its created and enabled hooks run before this
  // returns. References inside the copied tree point at the copies.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Destroys at the end of this frame, or after `delaySeconds` of game time. Accepts objects and
  // components.
  void Destroy(GameObject* o, float delaySeconds = 0);
  void Destroy(Component* c, float delaySeconds = 0);
  // Destroys at once, running the disabled and destroyed hooks now.
  void DestroyImmediate(GameObject* o);
  void DestroyImmediate(Component* c);
  // The object's root survives scene loads.
  void KeepAcrossLoads(GameObject* o);

  // Active objects only. A name with '/' is a path from a root object.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // The same into `out` (cleared first), which keeps its storage from call to call.
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  size_t CountWithTag(std::string_view tag) const;
  // Any object (active or not) with this name; the first created.
  GameObject* FindIncludingInactive(std::string_view name) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    if (auto it = byType_.find(typeid(T)); it != byType_.end())
      for (Component* c : it->second)
        if (c && (includeInactive || c->isActiveAndEnabled())) return static_cast<T*>(c);
    if constexpr (!std::is_final_v<T>) {
      for (Component* c : live_)
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->isActiveAndEnabled())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : live_)
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->isActiveAndEnabled())) out.push_back(t);
    return out;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // ---- time and frames
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Runs one frame of `realDeltaSeconds` real time in the documented order.
  void Frame(double realDeltaSeconds);
  // Runs one frame that holds exactly one physics step at time scale 1 (headless runs).
  void StepFrame() { Frame(time_.fixedDeltaTime); }
  void AddStageHandler(Stage stage, std::function<void()> fn);

  Scheduler& scheduler() { return scheduler_; }

  // Engine modules keep their per-World state (physics world, renderer, audio device...) here.
  template <typename T>
  T* service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  T* SetService(std::shared_ptr<T> s) {
    T* raw = s.get();
    services_[typeid(T)] = std::move(s);
    return raw;
  }
  Random& random() { return random_; }

  // ---- messages
  // Calls the method on every component of the named object that has it; a missing object or
  // method is not an error. Returns whether any component had it.
  bool SendMessageTo(std::string_view objectName, std::string_view method, const Value& arg = {});

  // ---- application
  void SendFocus(bool hasFocus);
  // Asks the main loop to stop; the quit hooks run in Shutdown().
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Runs every quit hook, then destroys every object. Safe to call twice.
  void Shutdown();

  // ---- scenes
  using SceneBuilder = std::function<bool(World&, const std::string& scene)>;
  void SetSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
  const SceneBuilder& sceneBuilder() const { return sceneBuilder_; }
  using StagedSceneBuilder =
      std::function<std::unique_ptr<StagedSceneBuild>(World&, const std::string& scene)>;
  void SetStagedSceneBuilder(StagedSceneBuilder b) { stagedBuilder_ = std::move(b); }
  bool hasStagedSceneBuilder() const { return static_cast<bool>(stagedBuilder_); }
  void SetBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  // Switches at the end of this frame. Returns false for an unknown index.
  void LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // Starts an asynchronous load (see SceneLoadOperation); its first slice runs at the end of
  // this frame. A load already under way is abandoned (it ends as failed). Without a staged
  // builder the scene is built whole at the switch.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  // Switches now (start-up and tests).
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  // True once after a scene switch failed to build (the app then exits with status 1).
  bool TakeSceneLoadFailure() { return std::exchange(sceneLoadFailed_, false); }
  int activeSceneIndex() const;

  // ---- internal, for GameObject and the content loader
  void OnObjectRenamed(GameObject* o, const std::string& oldName);
  void OnObjectRetagged(GameObject* o, const std::string& oldTag);
  void OnComponentAttached(Component* c, std::type_index type);
  // Runs created/enabled hooks for a new object tree once it is complete (content loading).
  void ActivateNewTree(GameObject* root);
  void OnParentChanged(GameObject* o);
  void ApplyActiveChange(GameObject* o);
  void SetComponentEnabled(Component* c, bool enabled);
  // Suppresses hooks while a tree is being assembled.
  bool assembling() const { return assembling_ > 0; }
  void BeginAssembly() { ++assembling_; }
  void EndAssembly() { --assembling_; }
  // Objects created meanwhile are staged (see StagedSceneBuild).
  void BeginStaging() { ++staging_; }
  void EndStaging() { --staging_; }
  const std::vector<Component*>& liveComponents() const { return live_; }
  // Components of staged objects, in the order they were added (the resource store keeps what
  // they refer to).
  const std::vector<Component*>& stagedComponents() const { return stagedComponents_; }

 private:
  void RunStage(Stage s);
  void RunHooks(std::vector<Component*>& list, void (Component::*hook)());
  void RunPendingStarts();
  void ComponentBecameActive(Component* c);
  void ComponentBecameInactive(Component* c);
  void DestroyNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void FinishFrame();
  void DestroyQueued();
  void CompactLive();
  void SwitchScene(const std::string& name);
  void TearDownScene();
  void AdvanceAsyncLoad();
  void EndAsyncLoad(bool failed);
  void JoinStaged();
  void DiscardStaged();

  Time time_;
  Random random_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> live_;      // creation order; nullptr where destroyed
  // The components whose type overrides each per-step hook (creation order; nullptr holes).
  std::vector<Component*> stepHooks_, frameHooks_, lateHooks_;
  std::vector<Component*> pendingStart_, startKeep_;
  std::vector<Ref<Component>> startRefs_;  // RunPendingStarts' list, storage kept
  // ApplyActiveChange's lists, one set per nesting level (a deque: growing it moves none).
  struct ActiveScratch {
    std::vector<std::pair<GameObject*, bool>> changed;
    std::vector<Ref<Component>> components;
  };
  std::deque<ActiveScratch> activeScratch_;
  size_t activeDepth_ = 0;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_, byTag_;
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  std::vector<Ref<Object>> toDestroy_;
  struct Delayed {
    Ref<Object> target;
    double due;
  };
  std::vector<Delayed> delayed_;
  std::vector<std::pair<Stage, std::function<void()>>> stages_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  double physicsAccumulator_ = 0;
  SceneBuilder sceneBuilder_;
  std::vector<std::string> buildScenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::shared_ptr<SceneLoadOperation> asyncOp_;
  StagedSceneBuilder stagedBuilder_;
  std::unique_ptr<StagedSceneBuild> asyncBuild_;
  bool asyncStarted_ = false;  // the first slice ran
  bool asyncBuilt_ = false;    // every slice ran; waiting for activation
  int staging_ = 0;
  std::vector<GameObject*> staged_;  // creation order
  std::vector<Component*> stagedComponents_;
  std::vector<std::type_index> stagedTypes_;
  int assembling_ = 0;
  uint64_t nextCreationIndex_ = 1;
  bool quitRequested_ = false;
  bool sceneLoadFailed_ = false;
  bool shutDown_ = false;
  bool liveDirty_ = false;
  World* previous_ = nullptr;
};

}  // namespace tw
