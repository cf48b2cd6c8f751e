// The colour-accessor registry. Entries are never removed, so pointers to them stay valid.
#include "platform/tween/ColorAccess.h"

#include <deque>

#include "platform/core/GameObject.h"

namespace tw {
namespace {
// Keeps one accessor per registered type and uses it to find, read and write an object's colour;
// Get and Set both go through Find. The store is created on first use, so static initialisers can
// register in any order, and it is a deque because push_back leaves the addresses of existing
// entries unchanged.
std::deque<ColorAccessor>& Store() {
  static std::deque<ColorAccessor> s;
  return s;
}
}  // namespace

void ColorAccessors::Add(ColorAccessor a) {
  for (ColorAccessor& existing : Store())
    if (existing.type == a.type) {
      existing = std::move(a);
      return;
    }
  Store().push_back(std::move(a));
}

ColorAccessors::Found ColorAccessors::Find(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c || c->IsDestroyed()) continue;
    // Accessors are tried in registration order, so with both a base and a derived type
    // registered, the earlier one wins.
    for (const ColorAccessor& a : Store())
      if (a.matches(*c)) return {c.get(), &a};
  }
  return {};
}

bool ColorAccessors::Get(const GameObject& o, Color* out) {
  Found f = Find(o);
  if (!f.component) return false;
  if (out) *out = f.accessor->get(*f.component);
  return true;
}

bool ColorAccessors::Set(const GameObject& o, const Color& c) {
  Found f = Find(o);
  if (!f.component) return false;
  f.accessor->set(*f.component, c);
  return true;
}

}  // namespace tw
