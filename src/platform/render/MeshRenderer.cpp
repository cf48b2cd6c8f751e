// The mesh-and-materials component.
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {


// Registers the renderer's enums and fields and picks what to draw: the mesh that is set, else a
// built-in shape. The `mesh` and `materials` members only refer to objects, while ownedMesh_ and
// owned_ hold the ones handed over by code, so SetMesh and SetMaterial update both sides together.
// material() clones an entry that is not owned and stores the copy through SetMaterial.
TW_REGISTRATION(MeshRendererEnums) {
  // These numbers repeat the order of the PrimitiveShape enumerators and must change with it.
  RegisterEnumType<PrimitiveShape>(
      "PrimitiveShape",
      {{"None", 0}, {"Box", 1}, {"Plane", 2}, {"Cylinder", 3}, {"Sphere", 4}, {"Quad", 5}});
  RegisterEnumType<BlendMode>("BlendMode", {{"Opaque", 0}, {"Transparent", 1}, {"Additive", 2}});
}

TW_COMPONENT(MeshRenderer) {
  t.Field("mesh", &MeshRenderer::mesh);
  t.Field("primitive", &MeshRenderer::primitive);
  t.Field("materials", &MeshRenderer::materials);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
  ownedMesh_ = std::move(m);
  mesh = ownedMesh_.get();
}

const Mesh* MeshRenderer::activeMesh() const {
  if (const Mesh* m = mesh.get()) return m;
  return PrimitiveMesh(primitive).get();
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<Material> m) {
  if (slot < 0) return;
  if (static_cast<int>(materials.size()) <= slot) materials.resize(static_cast<size_t>(slot) + 1);
  materials[static_cast<size_t>(slot)] = m.get();
  // The slot is written before the cleanup below, which would otherwise drop the new material as
  // unused.
  if (m) owned_.push_back(std::move(m));
  // Drop copies no slot uses any more, so repeated repaints do not pile up.
  std::erase_if(owned_, [&](const std::shared_ptr<Material>& o) {
    for (auto& r : materials)
      if (r.get() == o.get()) return false;
    return true;
  });
}

Material* MeshRenderer::sharedMaterial() const {
  return materials.empty() ? nullptr : materials[0].get();
}

Material* MeshRenderer::material(int slot) {
  if (slot < 0) return nullptr;
  Material* cur = slot < static_cast<int>(materials.size())
                      ? materials[static_cast<size_t>(slot)].get()
                      : nullptr;
  for (auto& o : owned_)
    if (o.get() == cur && cur) return cur;  // already this renderer's own
  const Material& src = cur ? *cur : *DefaultMaterial();
  auto copy = src.Clone(src.name + " (Instance)");
  // Taken before the move; owned_ then keeps the copy alive while a slot refers to it.
  Material* raw = copy.get();
  SetMaterial(slot, std::move(copy));
  return raw;
}

bool MeshRenderer::WorldBounds(Bounds& out) const {
  const Mesh* m = activeMesh();
  // A mesh without indices has nothing to draw, so it reports no bounds even if it has positions.
  if (!m || m->indices.empty()) return false;
  out = m->bounds().Transformed(gameObject()->transform().localToWorldMatrix());
  return true;
}

}  // namespace tw
