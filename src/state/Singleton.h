// Scene-singleton bases: the component is found in the scene or created on demand, so
// Instance() never returns nothing. Plus the two-level dictionary of the kit.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace detail {
// The registered type name of T (e.g. "AudioManager"), used to name a created holder object.
template <typename T>
std::string SingletonTypeName() {
  const tw::TypeInfo* t = tw::TypeRegistry::Of<T>();
  return t ? t->name : std::string("Singleton");
}

template <typename T>
T* FindOrCreateSingleton() {
  tw::World* w = tw::World::Current();
  if (T* found = w->FindObjectOfType<T>()) return found;
  std::string name = SingletonTypeName<T>();
  tw::GameObject* holder = w->Find(name);
  if (!holder) holder = w->CreateObject(name);
  return holder->AddComponent<T>();
}

inline void ParentTo(tw::Component& self, const std::string& parentGOName, bool logIt) {
  if (parentGOName.empty()) return;
  tw::World& w = self.world();
  tw::GameObject* parent = w.Find(parentGOName);
  if (!parent) parent = w.CreateObject(parentGOName);
  self.transform().SetParent(&parent->transform());
  if (logIt) tw::Log::Info("Parent is {}", parentGOName);
}
}  // namespace detail

// The shared body of the two bases; they differ only in whether SetParent logs.
template <typename T, bool kLogParent>
class SceneSingleton : public tw::Component {
 public:
  static T* Instance() {
    if (!_instance) _instance = detail::FindOrCreateSingleton<T>();
    return _instance.get();
  }
  // Nothing recreates the component while the application shuts down.
  void OnQuit() override { _instance.reset(); }

 protected:
  void SetParent(const std::string& parentGOName) { detail::ParentTo(*this, parentGOName, kLogParent); }
  static inline tw::Ref<T> _instance;
};

template <typename T>
class GenericSingleton : public SceneSingleton<T, true> {};

template <typename T>
class Singleton : public SceneSingleton<T, false> {};

// A dictionary from T1 to dictionaries from T2 to T3; reading a missing key adds it.
template <typename T1, typename T2, typename T3>
class MultiKeyDictionary : public std::unordered_map<T1, std::unordered_map<T2, T3>> {
 public:
  std::unordered_map<T2, T3>& operator[](const T1& key) {
    return std::unordered_map<T1, std::unordered_map<T2, T3>>::operator[](key);
  }
  bool ContainsKey(const T1& key1, const T2& key2) const {
    auto it = this->find(key1);
    return it != this->end() && it->second.count(key2) > 0;
  }
};
