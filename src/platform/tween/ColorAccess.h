// How tweens read and write "the colour of an object": modules whose components carry a colour
// (renderers, texts, images) register an accessor for their component type here.
#pragma once

#include <functional>
#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tw {

class GameObject;

struct ColorAccessor {
  std::type_index type = typeid(void);                    // the registered component type
  std::function<bool(const Component&)> matches;          // is this component of the type?
  std::function<Color(const Component&)> get;
  std::function<void(Component&, const Color&)> set;
};

class ColorAccessors {
 public:
  // Registers (or replaces) the accessor of component type C and of the types derived from it.
  // Usually called from a static initialiser next to the component's class.
  template <typename C>
  static void Register(std::function<Color(const C&)> get, std::function<void(C&, const Color&)> set) {
    ColorAccessor a;
    a.type = typeid(C);
    a.matches = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    a.get = [get = std::move(get)](const Component& c) { return get(static_cast<const C&>(c)); };
    a.set = [set = std::move(set)](Component& c, const Color& v) { set(static_cast<C&>(c), v); };
    Add(std::move(a));
  }

  // The first component of `o` (in component order) that has a registered accessor, and that
  // accessor; {nullptr, nullptr} when none does. The accessor lives as long as the program.
  struct Found {
    Component* component = nullptr;
    const ColorAccessor* accessor = nullptr;
  };
  static Found Find(const GameObject& o);

  // Convenience: read or write the colour of the first colour-carrying component of `o`.
  // Return false (leaving `out` unchanged) when the object has none.
  static bool Get(const GameObject& o, Color* out);
  static bool Set(const GameObject& o, const Color& c);

 private:
  static void Add(ColorAccessor a);
};

}  // namespace tw
