// The World: object ownership, life-cycle dispatch, the frame loop and the scene switch.
// The order of everything within a frame is written down in docs/frame-order.md.
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Events.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectCopy.h"
#include "platform/core/TypeRegistry.h"

namespace tw {
namespace {
// Keeps all game objects of a running game and drives them from creation to destruction. Frame
// advances the clocks, runs the due physics steps, then the frame and late hooks and the stages,
// and ends in FinishFrame, where queued destructions, asynchronous loading and scene switches
// happen. Components enter the hook lists when attached, get their created and enabled hooks once
// their object is active, and wait in pendingStart_ for the start hook. Destruction blanks list
// entries, which CompactLive later removes. Objects built ahead for an asynchronous load stay
// staged, outside the name, tag and root indexes, until JoinStaged adds them.
World* g_current = nullptr;
// Game time sums float steps in double: a delay of 0.1 falls due on the fifth 0.02 step.

template <typename Map>
void IndexRemove(Map& m, const std::string& key, GameObject* o) {
  // The remaining entries keep their order, which decides which object Find returns first. A key
  // whose list runs empty is dropped, so names no longer in use don't pile up.
  auto it = m.find(key);
  if (it == m.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  if (v.empty()) m.erase(it);
}
}  // namespace

World::World() : scheduler_(*this) {
  // The newest World becomes the current one; the destructor uses previous_ to hand that role
  // back.
  previous_ = g_current;
  g_current = this;
  // Components waiting for their start hook: room for a scene's worth.
  pendingStart_.reserve(256);
  startKeep_.reserve(256);
  startRefs_.reserve(256);
}

World::~World() {
  World* saved = g_current;
  // Hooks run by the teardown below must see this World through Current().
  g_current = this;
  // Destroy every object (hooks run) before the services the components may use go away.
  shutDown_ = true;
  DiscardStaged();
  asyncBuild_.reset();
  // DestroyNow removes entries from roots_, so the loop walks a copy.
  auto roots = roots_;
  for (GameObject* r : roots) DestroyNow(r);
  objects_.clear();
  scheduler_.Clear();
  services_.clear();
  // If this World was current, the one before it takes over; otherwise whichever was current stays
  // so.
  g_current = saved == this ? previous_ : saved;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto o = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = o.get();
  // The object remembers its slot in objects_, which lets DestroyNow remove it without a search.
  // The slot may change later, while creationIndex_ stays and is not reused.
  raw->worldIndex_ = objects_.size();
  raw->creationIndex_ = nextCreationIndex_++;
  objects_.push_back(std::move(o));
  // While staging, the object goes to staged_ instead of the indexes, so lookups by name or tag
  // can't see it yet.
  if (staging_ > 0) {
    raw->staged_ = true;
    staged_.push_back(raw);
  } else {
    byName_[raw->name_].push_back(raw);
    byTag_[raw->tag_].push_back(raw);
  }
  if (parent) {
    // Both directions of the link are set by hand here. Touch marks the transform as changed, so a
    // cached world matrix is not reused under the new parent.
    raw->transform_.parent_ = &parent->gameObject()->transform_;
    raw->transform_.Touch();
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  } else if (!raw->staged_) {
    roots_.push_back(raw);
  }
  return raw;
}

// The object must already carry its new name, since it is indexed again from name_. It goes to the
// end of that name's list, behind objects that had the name before. A staged object is skipped
// because JoinStaged indexes it under whatever name it has by then.
void World::OnObjectRenamed(GameObject* o, const std::string& oldName) {
  if (o->staged_) return;
  IndexRemove(byName_, oldName, o);
  byName_[o->name_].push_back(o);
}

void World::OnObjectRetagged(GameObject* o, const std::string& oldTag) {
  if (o->staged_) return;
  IndexRemove(byTag_, oldTag, o);
  byTag_[o->tag_].push_back(o);
}

void World::OnParentChanged(GameObject* o) {
  if (o->staged_) {
    ApplyActiveChange(o);
    return;
  }
  // The parent link has already changed when this runs, so a null parent means the object has just
  // become a root. Searching roots_ first prevents a double entry.
  bool isRoot = o->transform_.parent_ == nullptr;
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (isRoot && it == roots_.end()) roots_.push_back(o);
  if (!isRoot && it != roots_.end()) roots_.erase(it);
  ApplyActiveChange(o);
}

// Staged components are only noted, with their type in a parallel list, and come through here
// again from JoinStaged. Others join the live list, the per-type list and the hook lists their
// type needs.
void World::OnComponentAttached(Component* c, std::type_index type) {
  if (c->owner_->staged_) {
    stagedComponents_.push_back(c);
    stagedTypes_.push_back(type);
    return;
  }
  live_.push_back(c);
  const TypeInfo* t = c->typeInfo();
  // Without a type entry there is no telling which hooks are overridden, so the component joins
  // all three lists.
  if (!t || t->hasPhysicsStep) stepHooks_.push_back(c);
  if (!t || t->hasFrame) frameHooks_.push_back(c);
  if (!t || t->hasLateFrame) lateHooks_.push_back(c);
  byType_[type].push_back(c);
  // During assembly the hooks wait until the tree is complete; ActivateNewTree runs them for
  // copies.
  if (assembling_ > 0) return;
  if (c->owner_->activeInHierarchy_) ComponentBecameActive(c);
}

// Runs the hooks a component is owed on becoming active. The created hook runs even when the
// component itself is disabled; the enabled hook needs enabled_ as well.
void World::ComponentBecameActive(Component* c) {
  if (c->destroyPending_) return;
  if (!c->created_) {
    // Set before the call, so a hook that toggles activation and comes back here doesn't get a
    // second OnCreated.
    c->created_ = true;
    c->OnCreated();
    // The created hook may have destroyed the component or switched its object off; then it must
    // not be enabled.
    if (c->destroyPending_ || !c->owner_->activeInHierarchy_) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnabled();
    // Switching off and on before the start hook can list a component twice. RunPendingStarts
    // checks started_ again, so the hook still runs once.
    if (!c->started_) pendingStart_.push_back(c);
  }
}

// enabledCalled_ pairs the hooks: OnDisabled runs only after a matching OnEnabled.
void World::ComponentBecameInactive(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
}

void World::SetComponentEnabled(Component* c, bool enabled) {
  // On an inactive object there is nothing to run now; its later activation reads enabled_. The
  // caller must set that flag first, because ComponentBecameActive tests it.
  if (assembling_ > 0 || !c->owner_->activeInHierarchy_) return;
  if (enabled)
    ComponentBecameActive(c);
  else
    ComponentBecameInactive(c);
}

void World::ApplyActiveChange(GameObject* o) {
  // Recompute the flags of the subtree, then run hooks on objects whose state changed,
  // parents before children. Hooks may change activation again: each nesting level has its
  // own lists, which keep their storage from call to call.
  if (activeScratch_.size() <= activeDepth_) {
    activeScratch_.emplace_back();
    activeScratch_.back().changed.reserve(256);  // the largest subtrees switched in one go
    activeScratch_.back().components.reserve(16);
  }
  // This reference is held while hooks run, and a nested call may append another level, so
  // activeScratch_ has to be a container whose references survive growth at the end.
  ActiveScratch& scratch = activeScratch_[activeDepth_];
  // Restores the depth on every way out, including an exception from a hook.
  struct Depth {
    size_t& d;
    explicit Depth(size_t& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  } depth(activeDepth_);
  std::vector<std::pair<GameObject*, bool>>& changed = scratch.changed;
  changed.clear();
  // All flags are settled before the first hook runs, so hooks see a consistent subtree. If a
  // parent is switched on while its child has activeSelf_ false, the child's flag stays false and
  // it isn't listed.
  struct Walk {
    static void Go(GameObject* g, bool parentActive, std::vector<std::pair<GameObject*, bool>>& out) {
      bool now = parentActive && g->activeSelf_;
      if (now != g->activeInHierarchy_) out.emplace_back(g, now);
      g->activeInHierarchy_ = now;
      for (Transform* t : g->transform_.children()) Go(t->gameObject(), now, out);
    }
  };
  Transform* p = o->transform_.parent();
  Walk::Go(o, p ? p->gameObject()->activeInHierarchy_ : true, changed);
  // During assembly only the flags change; the hooks are left to ActivateNewTree.
  if (assembling_ > 0) return;
  std::vector<Ref<Component>>& comps = scratch.components;
  for (auto& [g, active] : changed) {
    comps.clear();
    // Refs rather than raw pointers, because one component's hook may destroy another.
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      if (active) {
        // An earlier hook in this loop may have switched the object off again.
        if (g->activeInHierarchy_) ComponentBecameActive(c);
      } else {
        ComponentBecameInactive(c);
        scheduler_.StopAll(c);  // routines end when their object is deactivated
      }
    }
  }
}

// Runs the hooks held back during assembly, parents before children. The tree is listed up front
// as Refs because hooks may create, move or destroy objects in it. Inactive objects are passed
// over and get their hooks when they are activated.
void World::ActivateNewTree(GameObject* root) {
  if (!root || assembling_ > 0) return;
  struct Walk {
    static void Collect(GameObject* g, std::vector<Ref<GameObject>>& out) {
      out.emplace_back(g);
      for (Transform* t : g->transform_.children()) Collect(t->gameObject(), out);
    }
  };
  std::vector<Ref<GameObject>> all;
  Walk::Collect(root, all);
  for (auto& r : all) {
    GameObject* g = r.get();
    if (!g || !g->activeInHierarchy_) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& rc : comps)
      if (Component* c = rc.get(); c && g->activeInHierarchy_) ComponentBecameActive(c);
  }
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return Instantiate(original, original.transform_.localPosition_, original.transform_.localRotation_,
                     parent);
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  // The map from the copy step is used by RemapReferences, which must wait until the whole tree
  // exists so that references within it can point at the copies.
  CopyMap map;
  BeginAssembly();
  GameObject* o = CopyTree(
      original, parent ? parent->gameObject() : nullptr,
      [this](const std::string& name, GameObject* p) {
        return CreateObject(name, p ? &p->transform() : nullptr);
      },
      map, UncopyablePolicy::Log);
  // A copy of "Tile" is named "Tile(Clone)".
  o->SetName(original.name_ + "(Clone)");
  o->transform_.SetPosition(position);
  o->transform_.SetRotation(rotation);
  RemapReferences(o, map);
  EndAssembly();
  // The copy keeps its own active flag; the hierarchy flags follow the new parent.
  o->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy_ : true);
  // Comes after the hierarchy flags are right, since the walk skips inactive objects. A component
  // that already had its hooks is protected by created_ and enabledCalled_.
  ActivateNewTree(o);
  return o;
}

// Without a delay the object is queued and lives until FinishFrame. With one, a due time is noted:
// at time 2, a delay of 0.5 falls due at 2.5. destroyPending_ is not set for a delayed request, so
// an immediate one can still overtake it.
void World::Destroy(GameObject* o, float delay) {
  if (!o || o->world_ != this) return;
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(o), time_.time + delay});
    return;
  }
  // Keeps an object from being queued twice.
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  toDestroy_.emplace_back(o);
}

void World::Destroy(Component* c, float delay) {
  if (!c || !c->owner_ || c->owner_->world_ != this) return;
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(c), time_.time + delay});
    return;
  }
  if (c->destroyPending_) return;
  toDestroy_.emplace_back(c);
  c->destroyPending_ = true;
}

// Skips the queue: the hooks run and the object is freed before this returns, so the caller must
// not use the pointer afterwards.
void World::DestroyImmediate(GameObject* o) {
  if (o && o->world_ == this) DestroyNow(o);
}

void World::DestroyImmediate(Component* c) {
  if (c && c->owner_ && c->owner_->world_ == this) DestroyComponentNow(c);
}

// Runs the closing hooks, cuts the component out of the scheduler and the lists, then frees it by
// erasing its owner's entry.
void World::DestroyComponentNow(Component* c) {
  c->destroyPending_ = true;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisabled();
  }
  if (c->created_) c->OnDestroyed();
  // After the hooks, so timers or routines they started for this component go too.
  scheduler_.CancelInvoke(c);
  scheduler_.StopAll(c);
  // Entries are blanked, not erased, because RunHooks may be walking one of these lists by index.
  auto drop = [c](std::vector<Component*>& v) { std::replace(v.begin(), v.end(), c, static_cast<Component*>(nullptr)); };
  drop(live_);
  drop(pendingStart_);
  drop(stepHooks_);
  drop(frameHooks_);
  drop(lateHooks_);
  for (auto& [t, v] : byType_) drop(v);
  for (size_t i = 0; i < stagedComponents_.size(); ++i)
    if (stagedComponents_[i] == c) {
      stagedComponents_.erase(stagedComponents_.begin() + static_cast<long>(i));
      stagedTypes_.erase(stagedTypes_.begin() + static_cast<long>(i));
      break;
    }
  liveDirty_ = true;
  // The owner is read before the erase, which frees the component; c must not be used after it.
  // components_ and componentTypes_ run in parallel and must lose the same position.
  GameObject* o = c->owner_;
  for (size_t i = 0; i < o->components_.size(); ++i)
    if (o->components_[i].get() == c) {
      o->components_.erase(o->components_.begin() + static_cast<long>(i));
      o->componentTypes_.erase(o->componentTypes_.begin() + static_cast<long>(i));
      break;
    }
}

void World::DestroyNow(GameObject* o) {
  // Hooks first for the whole subtree (children before parents for destroyed), then free.
  std::vector<GameObject*> subtree;
  // Lists parents before their children; the loops that need children first walk it in reverse.
  struct Walk {
    static void Go(GameObject* g, std::vector<GameObject*>& out) {
      out.push_back(g);
      for (Transform* t : g->transform_.children()) Go(t->gameObject(), out);
    }
  };
  Walk::Go(o, subtree);
  for (GameObject* g : subtree) g->destroyPending_ = true;
  for (GameObject* g : subtree)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisabled();
      }
    }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    for (size_t i = 0; i < (*it)->components_.size(); ++i) {
      Component* c = (*it)->components_[i].get();
      c->destroyPending_ = true;
      if (c->created_) {
        // Cleared before the call, so a nested destruction of the same object doesn't repeat the
        // hook.
        c->created_ = false;
        c->OnDestroyed();
      }
      scheduler_.CancelInvoke(c);
      scheduler_.StopAll(c);
    }
  // Only the top link is cut here; the links inside the subtree are cleared when its objects are
  // freed.
  o->transform_.DetachFromParent();
  // The name, tag and root lists are filtered once per distinct key: many objects share a
  // name ("Tile"), and removing them one by one made a scene switch quadratic.
  std::vector<GameObject*> gone(subtree);
  // Sorted by address so that each membership test is a binary search.
  std::sort(gone.begin(), gone.end());
  auto isGone = [&gone](GameObject* g) { return std::binary_search(gone.begin(), gone.end(), g); };
  // The keys point into the objects' own strings, so this has to run before those objects are
  // freed. Ten objects called "Tile" give one key after the sort and unique steps, hence one pass
  // over that list.
  auto unindex = [&isGone](auto& index, std::vector<const std::string*> keys) {
    std::sort(keys.begin(), keys.end(), [](auto* x, auto* y) { return *x < *y; });
    keys.erase(std::unique(keys.begin(), keys.end(), [](auto* x, auto* y) { return *x == *y; }),
               keys.end());
    for (const std::string* key : keys)
      if (auto it = index.find(*key); it != index.end()) {
        std::erase_if(it->second, isGone);
        if (it->second.empty()) index.erase(it);
      }
  };
  std::vector<const std::string*> names, tags;
  for (GameObject* g : subtree) {
    names.push_back(&g->name_);
    tags.push_back(&g->tag_);
  }
  unindex(byName_, std::move(names));
  unindex(byTag_, std::move(tags));
  std::erase_if(roots_, isGone);
  // Likewise one pass over each component list for the whole subtree, not one per component.
  std::vector<Component*> dying;
  std::vector<std::type_index> dyingTypes;
  for (GameObject* g : subtree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      dying.push_back(g->components_[i].get());
      dyingTypes.push_back(g->componentTypes_[i]);
    }
  }
  std::sort(dying.begin(), dying.end());
  auto isDying = [&dying](Component* c) {
    return c && std::binary_search(dying.begin(), dying.end(), c);
  };
  // Blanked for the same reason as for a single component: a hook loop may be in progress.
  for (auto* list : {&live_, &pendingStart_, &stepHooks_, &frameHooks_, &lateHooks_})
    for (Component*& c : *list)
      if (isDying(c)) c = nullptr;
  std::sort(dyingTypes.begin(), dyingTypes.end());
  dyingTypes.erase(std::unique(dyingTypes.begin(), dyingTypes.end()), dyingTypes.end());
  for (const std::type_index& type : dyingTypes)
    if (auto it = byType_.find(type); it != byType_.end()) std::erase_if(it->second, isDying);
  if (o->staged_) {
    std::erase_if(staged_, isGone);
    // Walks backwards so that erasing doesn't shift entries still to be visited; both lists lose
    // the same index.
    for (size_t i = stagedComponents_.size(); i-- > 0;)
      if (isDying(stagedComponents_[i])) {
        stagedComponents_.erase(stagedComponents_.begin() + static_cast<long>(i));
        stagedTypes_.erase(stagedTypes_.begin() + static_cast<long>(i));
      }
  }
  liveDirty_ = true;
  // Free children before parents; owners are in objects_.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    g->transform_.children_.clear();
    g->transform_.parent_ = nullptr;
    size_t at = g->worldIndex_;
    // The slot must still hold this very object; otherwise nothing is freed.
    if (at < objects_.size() && objects_[at].get() == g) {
      std::unique_ptr<GameObject> owned = std::move(objects_[at]);
      // Fills the gap with the last object instead of shifting the rest. Of four objects, removing
      // slot 1 moves the object from slot 3 there and sets its worldIndex_ to 1.
      if (at + 1 != objects_.size()) {
        objects_[at] = std::move(objects_.back());
        objects_[at]->worldIndex_ = at;
      }
      objects_.pop_back();
      // The object is destroyed after objects_ is back in order.
      owned.reset();
    }
  }
}

void World::KeepAcrossLoads(GameObject* o) {
  if (!o) return;
  // The flag goes on the root because TearDownScene looks at roots alone, so the whole tree around
  // the object is kept.
  o->transform_.root()->gameObject()->persistent_ = true;
}

// A name without a slash is looked up at any depth. "Car/Wheel" needs a root called Car and
// follows the rest below it, trying further roots of that name if the path is missing. A leading
// slash is dropped, so "/Car" acts like "Car". Inactive objects don't count.
GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    std::string_view rootName = name.substr(0, name.find('/'));
    std::string_view rest = name.substr(name.find('/') + 1);
    if (rootName.empty()) return Find(rest);
    for (GameObject* r : roots_)
      if (r->name_ == rootName && r->activeInHierarchy_)
        if (Transform* t = r->transform_.Find(rest); t && t->gameObject()->activeInHierarchy_)
          return t->gameObject();
    return nullptr;
  }
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy_) return g;
  return nullptr;
}

// Takes the first entry of that exact name; a slash is not treated as a path here.
GameObject* World::FindIncludingInactive(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (GameObject* g : it->second)
    return g;
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return nullptr;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy_) return g;
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindAllWithTag(tag, out);
  return out;
}

void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  // The caller's old contents are dropped but its storage is reused, so repeated queries need not
  // allocate.
  out.clear();
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy_) out.push_back(g);
}

size_t World::CountWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return 0;
  size_t n = 0;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy_) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Frames

void World::AddStageHandler(Stage stage, std::function<void()> fn) {
  stages_.emplace_back(stage, std::move(fn));
}

void World::RunStage(Stage s) {
  // Handlers of a stage run in the order they were added.
  for (size_t i = 0; i < stages_.size(); ++i)
    if (stages_[i].first == s) stages_[i].second();
}

void World::RunPendingStarts() {
  // A start hook may create components that need starting too: loop until none is left. The
  // lists keep their storage from frame to frame (components that wait, inactive, stay listed).
  while (true) {
    std::vector<Ref<Component>> refs;
    // Takes the shared storage into a local, so a nested call works on its own list and doesn't
    // overwrite this one.
    refs.swap(startRefs_);  // a start hook that loads a scene may come back here
    refs.clear();
    startKeep_.clear();
    for (Component* c : pendingStart_) {
      if (!c || c->started_) continue;
      if (c->isActiveAndEnabled())
        refs.emplace_back(c);
      else
        startKeep_.push_back(c);
    }
    // From here pendingStart_ holds the components still waiting; those that hooks add are
    // appended and picked up by the next pass.
    pendingStart_.swap(startKeep_);
    // A pass with nothing ready ends the loop, even if inactive components remain listed.
    const bool none = refs.empty();
    for (auto& r : refs) {
      Component* c = r.get();
      // An earlier start hook may have changed this component. One that was switched off is listed
      // again by ComponentBecameActive when it comes back.
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->OnStart();
    }
    refs.clear();
    // Gives the larger buffer back for the next pass or frame.
    if (startRefs_.capacity() < refs.capacity()) startRefs_.swap(refs);
    if (none) break;
  }
}

void World::Frame(double realDt) {
  MakeCurrent();
  ++time_.frameCount;  // frame k reads k; work done before the first frame reads 0
  if (realDt < 0) realDt = 0;
  time_.unscaledDeltaTime = static_cast<float>(realDt);
  time_.unscaledTime += realDt;
  time_.realtimeSinceStartup += realDt;
  // The cap applies before scaling: 0.5 s with a maximum of 0.1 and a time scale of 2 gives 0.2 s
  // of game time. The unscaled clocks above take the full 0.5.
  double dt = std::min(realDt, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;

  RunStage(Stage::Input);

  // Physics steps due this frame (none while the time scale is 0).
  const double fixed = time_.fixedDeltaTime;
  // Unused time carries over: with 0.02 steps, an empty accumulator and 0.05 s to spend, two steps
  // run and 0.01 stays.
  physicsAccumulator_ += dt;
  const double frameStart = time_.time;
  int steps = 0;
  // The 0.5 rounds to the nearest count: a maximum of 0.1 and steps of 0.02 allow five per frame.
  // At least one is allowed.
  const int maxSteps = std::max(1, static_cast<int>(time_.maximumDeltaTime / fixed + 0.5));
  // The small tolerance lets a step run when rounding leaves the sum a hair below the step length.
  while (time_.timeScale > 0 && fixed > 0 && physicsAccumulator_ + 1e-9 >= fixed && steps < maxSteps) {
    physicsAccumulator_ -= fixed;
    ++steps;
    time_.fixedTime += fixed;
    // Within a step the game clock reads fixed time and deltaTime is the step length; both get
    // their frame values after the loop.
    time_.time = time_.fixedTime;
    time_.deltaTime = static_cast<float>(fixed);
    time_.inPhysicsStep = true;
    RunPendingStarts();
    RunHooks(stepHooks_, &Component::OnPhysicsStep);
    RunStage(Stage::PhysicsWorld);
    ++time_.physicsStepCount;
    time_.inPhysicsStep = false;
  }
  // At the limit, at most one step's worth is carried on, so a slow frame doesn't leave a growing
  // backlog.
  if (steps == maxSteps) physicsAccumulator_ = std::min(physicsAccumulator_, fixed);

  time_.time = frameStart + dt;
  // Keeps the frame clock from falling behind the last physics step.
  if (time_.time < time_.fixedTime) time_.time = time_.fixedTime;
  time_.deltaTime = static_cast<float>(dt);
  time_.timeSinceLevelLoad += dt;

  // Again after the steps, so components that appeared during them start before their first frame
  // hook.
  RunPendingStarts();
  RunHooks(frameHooks_, &Component::OnFrame);
  scheduler_.RunTimers();
  scheduler_.RunRoutines();
  RunStage(Stage::AfterFrame);
  RunHooks(lateHooks_, &Component::OnLateFrame);
  RunStage(Stage::Render);
  RunStage(Stage::EndOfFrame);
  FinishFrame();
}

void World::FinishFrame() {
  // Delayed destructions that fell due.
  if (!delayed_.empty()) {
    std::vector<Delayed> due;
    // Targets that are already gone are dropped. Due ones are moved out first and then sent
    // through Destroy, so they go in the DestroyQueued call below.
    std::erase_if(delayed_, [&](const Delayed& d) {
      if (!d.target.get()) return true;
      // The tolerance lets a destruction fall due in its frame despite small rounding errors in
      // the summed time.
      if (d.due <= time_.time + kTimeEpsilon) {
        due.push_back(d);
        return true;
      }
      return false;
    });
    for (auto& d : due) {
      Object* o = d.target.get();
      if (auto* g = dynamic_cast<GameObject*>(o)) Destroy(g);
      else if (auto* c = dynamic_cast<Component*>(o)) Destroy(c);
    }
  }
  DestroyQueued();
  CompactLive();
  // Scene switch, or the next slice of an asynchronous load.
  if (asyncOp_ && !asyncOp_->isDone) AdvanceAsyncLoad();
  if (!pendingScene_.empty()) {
    // Taken and cleared before the switch, so a LoadScene call made by a hook during it stays
    // pending for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }
  // What the new scene's creation hooks asked to destroy goes in the frame it was created.
  DestroyQueued();
  CompactLive();
}

void World::CompactLive() {
  // Costs nothing in frames where nothing was destroyed.
  if (!liveDirty_) return;
  for (auto* list : {&live_, &pendingStart_, &stepHooks_, &frameHooks_, &lateHooks_})
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  liveDirty_ = false;
}

void World::RunHooks(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components created by a hook are appended and first run next time.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Requiring started_ keeps a component from getting a frame or step hook before its start
    // hook.
    if (c && c->started_ && c->isActiveAndEnabled()) (c->*hook)();
  }
}

void World::DestroyQueued() {
  // Deferred destructions, including those requested by destroyed hooks.
  while (!toDestroy_.empty()) {
    // The batch is taken out first, so hooks can queue more; the outer loop repeats until none is
    // left. If a parent and its child are both queued, the child may already be gone when its turn
    // comes, and its Ref then reads null.
    auto batch = std::move(toDestroy_);
    toDestroy_.clear();
    for (auto& r : batch) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(g);
      else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Messages, focus, quit

bool World::SendMessageTo(std::string_view objectName, std::string_view method, const Value& arg) {
  // Gives false when no active object has that name; otherwise the object's own answer.
  GameObject* g = Find(objectName);
  return g ? g->SendMessage(method, arg) : false;
}

void World::SendFocus(bool hasFocus) {
  // A snapshot of Refs, because the hooks may attach or destroy components.
  std::vector<Ref<Component>> comps(live_.begin(), live_.end());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnFocus(hasFocus);
}

void World::Shutdown() {
  if (shutDown_) return;
  // The quit and destroy hooks see this World; a newer one that was current stays current
  // afterwards (a game started again in the same process before the old one goes).
  World* const saved = g_current;
  MakeCurrent();
  std::vector<Ref<Component>> comps(live_.begin(), live_.end());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnQuit();
  // Set once the quit hooks are done; a second call returns at the top.
  shutDown_ = true;
  if (asyncOp_) EndAsyncLoad(true);
  auto roots = roots_;
  for (GameObject* g : roots) DestroyNow(g);
  scheduler_.Clear();
  // If no World was current before, this one stays current.
  if (saved) g_current = saved;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

// Valid indexes run from 0 to one below the size: with three scenes, 3 is refused. True means the
// load is queued for the end of the frame, not that it has succeeded.
bool World::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(buildScenes_.size())) {
    Log::Error("no scene at build index {}", index);
    return false;
  }
  LoadScene(buildScenes_[static_cast<size_t>(index)]);
  return true;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
  // One asynchronous load at a time: a new request marks the earlier one failed and done and
  // throws away what it had built. The work itself starts in FinishFrame.
  if (asyncOp_) EndAsyncLoad(true);
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene = name;
  asyncOp_ = op;
  asyncStarted_ = false;
  asyncBuilt_ = false;
  return op;
}

void World::AdvanceAsyncLoad() {
  // A local share keeps the operation alive when asyncOp_ is cleared or replaced further down.
  std::shared_ptr<SceneLoadOperation> op = asyncOp_;
  if (!asyncStarted_) {
    asyncStarted_ = true;
    // With an empty build list, names are not checked.
    if (!buildScenes_.empty() &&
        std::find(buildScenes_.begin(), buildScenes_.end(), op->scene) == buildScenes_.end()) {
      Log::Error("scene {} is not in the build list", op->scene);
      sceneLoadFailed_ = true;
      EndAsyncLoad(true);
      return;
    }
    if (stagedBuilder_) asyncBuild_ = stagedBuilder_(*this, op->scene);
  }
  if (!asyncBuilt_) {
    if (!asyncBuild_) {
      // Nothing to build ahead: the whole build happens at the switch.
      op->progress = 0.9f;
      asyncBuilt_ = true;
      return;
    }
    float done = asyncBuild_->Advance(*this);
    if (done < 0) {
      Log::Error("scene {} could not be loaded", op->scene);
      sceneLoadFailed_ = true;
      EndAsyncLoad(true);
      return;
    }
    // The build fills the first 0.9 of the progress and the switch the rest: half built reads
    // 0.45. Taking the maximum means a lower report doesn't move it back.
    op->progress = std::max(op->progress, std::min(done, 1.0f) * 0.9f);
    if (done >= 1.0f) {
      op->progress = 0.9f;
      asyncBuilt_ = true;
    }
    return;  // the switch comes at the end of a later frame
  }
  // The finished build waits here, one check per frame, until the caller allows the switch.
  if (!op->allowSceneActivation) return;
  if (asyncBuild_) {
    // The old scene goes before the staged objects join; once in roots_, they would be torn down
    // with it.
    TearDownScene();
    activeScene_ = op->scene;
    time_.timeSinceLevelLoad = 0;
    JoinStaged();
    // Moved into a local because a hook run by Activate may start another load, which resets
    // asyncBuild_ while this build is still at work.
    std::unique_ptr<StagedSceneBuild> build = std::move(asyncBuild_);
    build->Activate(*this);
    RunStage(Stage::SceneLoaded);
  } else {
    SwitchScene(op->scene);
  }
  op->progress = 1.0f;
  op->isDone = true;
  // If a hook has already begun another load, that one must not be ended here.
  if (asyncOp_ == op) EndAsyncLoad(false);
}

void World::EndAsyncLoad(bool failed) {
  std::shared_ptr<SceneLoadOperation> op = std::move(asyncOp_);
  asyncOp_.reset();
  // After a successful switch JoinStaged has already emptied the staged list, so this finds
  // nothing to destroy.
  DiscardStaged();
  asyncBuild_.reset();
  asyncStarted_ = asyncBuilt_ = false;
  if (op && failed) {
    op->failed = true;
    // A failed operation also counts as done, so code that waits for isDone doesn't wait forever.
    op->isDone = true;
  }
}

void World::JoinStaged() {
  // In creation order, as a synchronous build would have indexed them.
  std::vector<GameObject*> objects = std::move(staged_);
  staged_.clear();
  for (GameObject* o : objects) {
    // Cleared before the components are attached below; otherwise OnComponentAttached would put
    // them back on the staged lists.
    o->staged_ = false;
    byName_[o->name_].push_back(o);
    byTag_[o->tag_].push_back(o);
    if (!o->transform_.parent_) roots_.push_back(o);
  }
  std::vector<Component*> comps = std::move(stagedComponents_);
  std::vector<std::type_index> types = std::move(stagedTypes_);
  stagedComponents_.clear();
  stagedTypes_.clear();
  BeginAssembly();  // indexed without hooks; the build's Activate runs them
  for (size_t i = 0; i < comps.size(); ++i) OnComponentAttached(comps[i], types[i]);
  EndAssembly();
}

void World::DiscardStaged() {
  // Nothing staged has had a hook, so none runs; roots take their subtrees with them.
  while (!staged_.empty()) {
    GameObject* root = staged_.front()->transform_.root()->gameObject();
    DestroyNow(root);
  }
}

// Returns -1 when the active scene is not in the build list.
int World::activeSceneIndex() const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == activeScene_) return static_cast<int>(i);
  return -1;
}

bool World::LoadSceneNow(const std::string& name) {
  SwitchScene(name);
  return activeScene_ == name;
}

void World::TearDownScene() {
  // Everything but the objects kept across loads goes, with its hooks.
  auto roots = roots_;
  for (GameObject* g : roots)
    if (!g->persistent_) DestroyNow(g);
  liveDirty_ = true;
  CompactLive();
}

void World::SwitchScene(const std::string& name) {
  // An unknown scene leaves the current one as it is.
  if (!buildScenes_.empty() &&
      std::find(buildScenes_.begin(), buildScenes_.end(), name) == buildScenes_.end()) {
    Log::Error("scene {} is not in the build list", name);
    sceneLoadFailed_ = true;
    return;
  }
  TearDownScene();
  std::string previous = activeScene_;
  activeScene_ = name;
  time_.timeSinceLevelLoad = 0;
  // Without a scene builder the switch counts as done. The builder runs after the teardown, so a
  // failure restores the scene name and not the objects.
  if (sceneBuilder_ && !sceneBuilder_(*this, name)) {
    Log::Error("scene {} could not be loaded", name);
    activeScene_ = previous;
    sceneLoadFailed_ = true;
    return;
  }
  RunStage(Stage::SceneLoaded);
}

}  // namespace tw
