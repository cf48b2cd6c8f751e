// Draws a mesh with a list of materials (one per submesh): the component game code repaints by
// reading the material list, replacing entries and writing it back.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderable.h"

namespace tw {

class MeshRenderer : public Renderable {
 public:
  MeshRenderer() : Renderable(RenderableKind::Mesh) {}
  // Authored: a mesh resource, or a built-in shape when no mesh is set.
  Ref<Mesh> mesh;
  PrimitiveShape primitive = PrimitiveShape::None;
  // Authored: material per submesh; a submesh past the end uses the last entry, an empty or
  // destroyed entry draws with DefaultMaterial().
  std::vector<Ref<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  // A mesh made by code; this renderer keeps it alive. Replaces `mesh`.
  void SetMesh(std::shared_ptr<Mesh> m);
  // The mesh drawn: `mesh`, else the primitive's mesh, else null.
  const Mesh* activeMesh() const;

  // The material list as a copy, and back (the read, replace, write-back pattern).
  std::vector<Ref<Material>> GetMaterials() const { return materials; }
  void SetMaterials(std::vector<Ref<Material>> list) { materials = std::move(list); }
  // Puts a material made by code into a slot (growing the list); this renderer keeps it alive.
  void SetMaterial(int slot, std::shared_ptr<Material> m);
  // The first slot's shared material (may be one other renderers use too).
  Material* sharedMaterial() const;
  // This renderer's own copy of slot `slot` (made on first use from the shared one, then kept):
  // changing it changes only this renderer.
  Material* material(int slot = 0);

  bool WorldBounds(Bounds& out) const override;

 private:
  std::shared_ptr<Mesh> ownedMesh_;
  std::vector<std::shared_ptr<Material>> owned_;
};

}  // namespace tw
