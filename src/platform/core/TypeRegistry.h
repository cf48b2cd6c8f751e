// The type registry: every component and settings-asset type registers its name, a factory,
// its authored fields and its methods callable by name, next to its class (TW_COMPONENT).
// Content loading, messages by name, timed calls and authored event lists all go through it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace tw {

class GameObject;

// A settings asset: a named record of authored values loaded from a content file.
class Asset : public Object {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const TypeInfo* typeInfo() const { return type_; }

 private:
  friend class TypeRegistry;
  friend struct TypeInfo;
  std::string name_;
  const TypeInfo* type_ = nullptr;
};

enum class Kind {
  Int, Float, Bool, String, Vec2, Vec3, Vec4, Color, Quat,
  Enum,          // int-backed; content names the value
  ObjectRef,     // Ref<GameObject>: a path in the scene or a template resource
  ComponentRef,  // Ref<C>: the first C on the object at a path
  ResourceRef,   // Ref<R> for a resource type registered with the content loader (asset, clip...)
  Array,         // std::vector<E>
  Record,        // a nested struct with its own fields
  Callback,      // an authored event list (EventList)
};

struct TypeDesc;

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(void* owner)> access;  // owner: the record, or the Component*
  // Int and Float fields: the values content may give (checked at load), when `ranged`.
  bool ranged = false;
  double minValue = 0, maxValue = 0;
};

struct TypeDesc {
  Kind kind = Kind::Int;
  std::string name;  // record, enum, component or resource type name
  std::type_index cppType = typeid(void);
  // Enum
  std::vector<std::pair<std::string, int>> enumValues;
  int enumBytes = 4;
  // Array
  const TypeDesc* element = nullptr;
  size_t (*arraySize)(const void*) = nullptr;
  void (*arrayResize)(void*, size_t) = nullptr;
  void* (*arrayAt)(void*, size_t) = nullptr;
  // Record
  std::vector<FieldInfo> fields;
  // ComponentRef / ResourceRef: how to set a Ref from an Object* (checks the dynamic type).
  bool (*setRef)(void* ref, Object* target) = nullptr;
  Object* (*getRef)(const void* ref) = nullptr;
  // Copies a value of this type (clones of objects copy their authored fields).
  void (*copy)(void* dst, const void* src) = nullptr;
  // Record: a rule across its fields, checked once content has set them; "" when it holds, else
  // the problem (the content reader reports it at the record's JSON path).
  std::function<std::string(const void* record)> check;

  int EnumValue(std::string_view n, bool* ok) const;
  std::string EnumName(int v) const;
  const FieldInfo* FindField(std::string_view n) const;
};

// One method callable by name; `arity` is 0 or 1.
struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<void(void* self, const Value& arg)> call;  // self: the Component* or Asset*
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  bool isAsset = false;
  const TypeInfo* base = nullptr;
  std::unique_ptr<Component> (*makeComponent)() = nullptr;
  std::unique_ptr<Asset> (*makeAsset)() = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // dynamic check: is this Component of this type (or derived)?
  bool (*isInstance)(const Object*) = nullptr;
  // Which per-step hooks the type overrides (the frame loop visits only those components).
  bool hasPhysicsStep = true, hasFrame = true, hasLateFrame = true;
  bool hasBecameInvisible = true;
  // A rule across the authored fields of a settings asset or component, checked after content
  // set them; "" when it holds, else the problem. `owner` is the Asset* or Component*.
  std::function<std::string(const void* owner)> check;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // Every field including the bases', base first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static TypeInfo& Add(std::string name, std::type_index t);
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index t);
  template <typename T>
  static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
  static std::vector<const TypeInfo*> All();
  // Creates a component of the named type, with its type entry set; nullptr if unknown.
  static std::unique_ptr<Component> CreateComponent(std::string_view name);
  static std::unique_ptr<Asset> CreateAsset(std::string_view name);
  // Calls a method by name on a component or asset; false if its type has no such method.
  static bool Call(Component* c, std::string_view method, const Value& arg = {});
  static bool Call(Asset* a, std::string_view method, const Value& arg = {});
  static void SetType(Component* c, const TypeInfo* t);
  static void SetType(Asset* a, const TypeInfo* t) { a->type_ = t; }
};

// ---------------------------------------------------------------------------------------------
// Descriptors of C++ field types.

template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

class EventList;

template <typename T>
TypeDesc& RecordDesc() {
  static TypeDesc d = [] {
    TypeDesc x;
    x.kind = Kind::Record;
    x.cppType = typeid(T);
    x.copy = [](void* a, const void* b) { *static_cast<T*>(a) = *static_cast<const T*>(b); };
    return x;
  }();
  return d;
}

template <typename T>
TypeDesc& EnumDesc() {
  static TypeDesc d = [] {
    TypeDesc x;
    x.kind = Kind::Enum;
    x.cppType = typeid(T);
    x.enumBytes = sizeof(T);
    x.copy = [](void* a, const void* b) { *static_cast<T*>(a) = *static_cast<const T*>(b); };
    return x;
  }();
  return d;
}

template <typename T>
const TypeDesc* DescOf();

namespace detail {
template <typename T>
TypeDesc MakeSimple(Kind k, const char* n) {
  TypeDesc x;
  x.kind = k;
  x.name = n;
  x.cppType = typeid(T);
  x.copy = [](void* a, const void* b) { *static_cast<T*>(a) = *static_cast<const T*>(b); };
  return x;
}
}  // namespace detail

template <typename T>
const TypeDesc* DescOf() {
  if constexpr (std::is_same_v<T, int>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Int, "int");
    return &d;
  } else if constexpr (std::is_same_v<T, float>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Float, "float");
    return &d;
  } else if constexpr (std::is_same_v<T, bool>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Bool, "bool");
    return &d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::String, "string");
    return &d;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Vec2, "Vec2");
    return &d;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Vec3, "Vec3");
    return &d;
  } else if constexpr (std::is_same_v<T, Vec4>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Vec4, "Vec4");
    return &d;
  } else if constexpr (std::is_same_v<T, Color>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Color, "Color");
    return &d;
  } else if constexpr (std::is_same_v<T, Quat>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Quat, "Quat");
    return &d;
  } else if constexpr (std::is_same_v<T, EventList>) {
    static TypeDesc d = detail::MakeSimple<T>(Kind::Callback, "EventList");
    return &d;
  } else if constexpr (std::is_enum_v<T>) {
    return &EnumDesc<T>();
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    static TypeDesc d = [] {
      TypeDesc x;
      x.kind = Kind::Array;
      x.cppType = typeid(T);
      x.element = DescOf<E>();
      x.arraySize = [](const void* v) { return static_cast<const T*>(v)->size(); };
      x.arrayResize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
      x.arrayAt = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
      x.copy = [](void* a, const void* b) { *static_cast<T*>(a) = *static_cast<const T*>(b); };
      return x;
    }();
    return &d;
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    static TypeDesc d = [] {
      TypeDesc x;
      x.cppType = typeid(U);
      if constexpr (std::is_same_v<U, GameObject>) {
        x.kind = Kind::ObjectRef;
        x.name = "GameObject";
      } else if constexpr (std::is_base_of_v<Component, U>) {
        x.kind = Kind::ComponentRef;
      } else {
        x.kind = Kind::ResourceRef;
      }
      x.setRef = [](void* ref, Object* target) {
        if (!target) {
          *static_cast<T*>(ref) = T();
          return true;
        }
        auto* u = dynamic_cast<U*>(target);
        if (!u) return false;
        *static_cast<T*>(ref) = T(u);
        return true;
      };
      x.getRef = [](const void* ref) -> Object* { return static_cast<const T*>(ref)->get(); };
      x.copy = [](void* a, const void* b) { *static_cast<T*>(a) = *static_cast<const T*>(b); };
      return x;
    }();
    return &d;
  } else {
    static_assert(std::is_class_v<T>, "unsupported authored field type");
    return &RecordDesc<T>();
  }
}

// Builds the field and method lists of a component, asset or record type.
template <typename C>
class TypeBuilder {
 public:
  TypeBuilder(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods,
              std::function<std::string(const void*)>* check = nullptr)
      : fields_(fields), methods_(methods), check_(check) {}

  template <typename M, typename Owner>
  TypeBuilder& Field(const char* name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C> || std::is_same_v<Owner, C>);
    FieldInfo f;
    f.name = name;
    f.type = DescOf<M>();
    f.access = [member](void* owner) -> void* { return &(Self(owner)->*member); };
    fields_.push_back(std::move(f));
    return *this;
  }

  // Limits the field declared just before to [min, max]; content outside it is a load error.
  TypeBuilder& Range(double min, double max) {
    if (!fields_.empty()) {
      fields_.back().ranged = true;
      fields_.back().minValue = min;
      fields_.back().maxValue = max;
    }
    return *this;
  }

  // A rule across the fields, checked at load after every field is read: returns "" when it
  // holds, else the problem, which is a content error.
  TypeBuilder& Check(std::function<std::string(const C&)> rule) {
    if (check_)
      *check_ = [rule](const void* owner) {
        return rule(*Self(const_cast<void*>(owner)));
      };
    return *this;
  }

  template <typename Owner>
  TypeBuilder& Method(const char* name, void (Owner::*fn)()) {
    methods_->push_back({name, 0, [fn](void* self, const Value&) { (Self(self)->*fn)(); }});
    return *this;
  }
  template <typename Owner, typename A>
  TypeBuilder& Method(const char* name, void (Owner::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    methods_->push_back({name, 1, [fn](void* self, const Value& v) {
                           (Self(self)->*fn)(ConvertArg<Arg>(v));
                         }});
    return *this;
  }

  template <typename Arg>
  static Arg ConvertArg(const Value& v) {
    if constexpr (std::is_same_v<Arg, Value>) {
      return v;  // the method takes whichever argument it is given (a scene index or a name)
    } else if constexpr (std::is_same_v<Arg, std::string>) {
      if (auto* s = std::get_if<std::string>(&v)) return *s;
      return {};
    } else if constexpr (std::is_same_v<Arg, GameObject*>) {
      if (auto* g = std::get_if<GameObject*>(&v)) return *g;
      return nullptr;
    } else if constexpr (std::is_arithmetic_v<Arg>) {
      if (auto* i = std::get_if<int>(&v)) return static_cast<Arg>(*i);
      if (auto* f = std::get_if<float>(&v)) return static_cast<Arg>(*f);
      if (auto* b = std::get_if<bool>(&v)) return static_cast<Arg>(*b);
      return Arg{};
    } else {
      static_assert(std::is_same_v<Arg, void>, "unsupported method argument type");
    }
  }

 private:
  static C* Self(void* owner) {
    if constexpr (std::is_base_of_v<Component, C>) {
      return static_cast<C*>(static_cast<Component*>(owner));
    } else if constexpr (std::is_base_of_v<Asset, C>) {
      return static_cast<C*>(static_cast<Asset*>(owner));
    } else {
      return static_cast<C*>(owner);
    }
  }
  std::vector<FieldInfo>& fields_;
  std::vector<MethodInfo>* methods_;
  std::function<std::string(const void*)>* check_;
};

template <typename C>
TypeInfo& RegisterComponentType(const char* name, void (*describe)(TypeBuilder<C>&),
                                const TypeInfo* base = nullptr) {
  TypeInfo& t = TypeRegistry::Add(name, typeid(C));
  t.base = base;
  if constexpr (std::is_base_of_v<Component, C>) {
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      t.makeComponent = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    // A member pointer to a hook names the class of its final declaration: Component's own
    // means the type does not override it.
    using Hook = void (Component::*)();
    t.hasPhysicsStep = !std::is_same_v<decltype(&C::OnPhysicsStep), Hook>;
    t.hasFrame = !std::is_same_v<decltype(&C::OnFrame), Hook>;
    t.hasLateFrame = !std::is_same_v<decltype(&C::OnLateFrame), Hook>;
    t.hasBecameInvisible = !std::is_same_v<decltype(&C::OnBecameInvisible), Hook>;
  } else {
    static_assert(std::is_base_of_v<Asset, C>);
    t.isAsset = true;
    if constexpr (!std::is_abstract_v<C>)
      t.makeAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<C>(); };
  }
  t.isInstance = [](const Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
  TypeBuilder<C> b(t.fields, &t.methods, &t.check);
  describe(b);
  return t;
}

template <typename R>
void RegisterRecordType(const char* name, void (*describe)(TypeBuilder<R>&)) {
  TypeDesc& d = RecordDesc<R>();
  d.name = name;
  d.fields.clear();
  TypeBuilder<R> b(d.fields, nullptr, &d.check);
  describe(b);
}

template <typename E>
void RegisterEnumType(const char* name, std::vector<std::pair<std::string, int>> values) {
  TypeDesc& d = EnumDesc<E>();
  d.name = name;
  d.enumValues = std::move(values);
}

}  // namespace tw

#define TW_CAT2(a, b) a##b
#define TW_CAT(a, b) TW_CAT2(a, b)

// Registration is explicit: each module has one function that calls the registration of every
// type it defines (TW_REGISTER), and the application and each test program call those
// functions. Nothing registers itself from a static initialiser, so a library links only what
// it declares and the linker enforces the module graph.

// Defines the registration of a component or asset type. Follow it with a body that describes
// fields and methods:
//   TW_COMPONENT(CarController) { t.Field("maxSpeed", &CarController::maxSpeed); }
#define TW_COMPONENT(C)                                                                   \
  static void TW_CAT(tw_describe_, C)(::tw::TypeBuilder<C> & t);                          \
  void TW_CAT(tw_register_, C)() {                                                        \
    ::tw::RegisterComponentType<C>(#C, &TW_CAT(tw_describe_, C));                         \
  }                                                                                       \
  static void TW_CAT(tw_describe_, C)([[maybe_unused]] ::tw::TypeBuilder<C> & t)

// The same for a type whose fields and methods start with those of a registered base.
#define TW_COMPONENT_BASED(C, B)                                                          \
  static void TW_CAT(tw_describe_, C)(::tw::TypeBuilder<C> & t);                          \
  void TW_CAT(tw_register_, C)() {                                                        \
    ::tw::RegisterComponentType<C>(#C, &TW_CAT(tw_describe_, C),                          \
                                   &::tw::TypeRegistry::Add(#B, typeid(B)));              \
  }                                                                                       \
  static void TW_CAT(tw_describe_, C)([[maybe_unused]] ::tw::TypeBuilder<C> & t)

// Defines the registration of a nested record type (a struct used as a field or array element).
#define TW_RECORD(R)                                                                      \
  static void TW_CAT(tw_describe_rec_, R)(::tw::TypeBuilder<R> & t);                      \
  void TW_CAT(tw_register_, R)() { ::tw::RegisterRecordType<R>(#R, &TW_CAT(tw_describe_rec_, R)); } \
  static void TW_CAT(tw_describe_rec_, R)([[maybe_unused]] ::tw::TypeBuilder<R> & t)

// Defines any other registration step of a module under a name (enums, resource loaders, the
// headless runner's hooks). Follow it with the body that registers.
#define TW_REGISTRATION(Name) void TW_CAT(tw_register_, Name)()

// Inside a module's registration function: runs the registration defined under that name in
// the same namespace by TW_COMPONENT, TW_COMPONENT_BASED, TW_RECORD or TW_REGISTRATION.
#define TW_REGISTER(Name)                \
  do {                                   \
    void TW_CAT(tw_register_, Name)();   \
    TW_CAT(tw_register_, Name)();        \
  } while (false)

// For types local to one test program: defines the registration and runs it at program start.
#define TW_LOCAL_COMPONENT(C)                                                             \
  static void TW_CAT(tw_describe_, C)(::tw::TypeBuilder<C> & t);                          \
  [[maybe_unused]] static const bool TW_CAT(tw_registered_, C) =                          \
      (::tw::RegisterComponentType<C>(#C, &TW_CAT(tw_describe_, C)), true);               \
  static void TW_CAT(tw_describe_, C)([[maybe_unused]] ::tw::TypeBuilder<C> & t)

#define TW_LOCAL_RECORD(R)                                                                \
  static void TW_CAT(tw_describe_rec_, R)(::tw::TypeBuilder<R> & t);                      \
  [[maybe_unused]] static const bool TW_CAT(tw_registered_rec_, R) =                      \
      (::tw::RegisterRecordType<R>(#R, &TW_CAT(tw_describe_rec_, R)), true);              \
  static void TW_CAT(tw_describe_rec_, R)([[maybe_unused]] ::tw::TypeBuilder<R> & t)
