// Private to the content module: a scene read and built a bounded slice per frame for an
// asynchronous load (World::LoadSceneAsync), staged outside the running scene until its switch.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/content/ContentReader.h"
#include "platform/core/World.h"

namespace tw::content {

// The "objects" array of a scene document, or the one-line fault (Scenes.cpp).
const Json& SceneObjects(const Json& doc, const std::string& display, JsonPath& path);

// The build goes in steps, each done whole within one slice:
//   1. the scene file is parsed (a slice of its own);
//   2. every resource the scene and its templates refer to that is not loaded yet is read, one
//      file per step, what a file refers to before the file itself (so no step loads a chain of
//      resources at once): a JSON file is parsed in one step and built in a later one;
//   3. the object entries are built depth first in file order, one entry (or one template
//      instance) per step, so objects and components are made in the order a whole build makes
//      them;
//   4. the references resolve, a part per step.
// A slice ends once its steps have cost kSliceCost; the costs are estimates from the work (file
// sizes, objects made), never from the clock, so a load takes the same frames on every machine.
class SlicedSceneBuild final : public StagedSceneBuild {
 public:
  // Estimated costs, in units of about a microsecond of work on the machine they were measured
  // on (bench/sceneflow prints how long the slices really take).
  static constexpr std::size_t kSliceCost = 1500;
  static constexpr std::size_t kFileBase = 60;       // any file: finding, opening, caching
  static constexpr std::size_t kParsePerKiB = 16;    // reading a JSON file
  static constexpr std::size_t kSoundPerKiB = 1;     // a sound file
  static constexpr std::size_t kMeshPerKiB = 8;      // a mesh file
  static constexpr std::size_t kImagePerKiB = 160;   // an image file (decoding is the cost)
  static constexpr std::size_t kTemplateObject = 1;  // an object built into a template
  static constexpr std::size_t kSceneObject = 1;     // an object made in the scene
  static constexpr std::size_t kReference = 1;       // a reference resolved (to a loaded one)

  // The estimated cost of reading a file that is not JSON, by its extension.
  static std::size_t FileCost(const std::string& fsPath);

  SlicedSceneBuild(ContentStore& store, std::string scene);
  ~SlicedSceneBuild() override;

  float Advance(World& world) override;
  void Activate(World& world) override;

 private:
  enum class Phase { Parse, Preload, Build, Resolve, Built };
  // A resource to read ahead: `read` once its file is parsed and what it refers to is queued.
  struct Pending {
    std::string path;
    bool isTemplate;
    bool read = false;
  };

  bool Parse(World& world);
  std::size_t PreloadStep();
  std::size_t BuildStep();
  void QueueReferences(const Json& doc);
  bool NeedsTemplateRead(const Json& j, std::string* tpath) const;
  float Fraction() const;

  ContentStore& store_;
  std::string scene_;
  Phase phase_ = Phase::Parse;
  Json doc_;
  std::string display_;
  std::unique_ptr<ContentReader> reader_;
  std::vector<Pending> preload_;  // a stack: the next resource is at the back
  std::unordered_set<std::string> queued_;
  std::size_t preloaded_ = 0;
  std::vector<ContentReader::DeferredChild> todo_;  // a stack: the next entry is at the back
  std::size_t entries_ = 0, built_ = 0, refsTotal_ = 0;
};

}  // namespace tw::content
