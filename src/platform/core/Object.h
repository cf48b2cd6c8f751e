// Base of everything the scene owns (objects, components, assets), and Ref<T>, the handle that
// reads as empty once its target has been destroyed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace tw {

class Object {
 public:
  Object()
      : token_(std::make_shared<Object*>(this)),
        serial_(Births().fetch_add(1, std::memory_order_relaxed) + 1) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *token_ = nullptr; }

  // Objects of any kind (scene objects, components, materials, meshes) made in this process so
  // far: tests tell a step that made something from a steady one by it.
  static unsigned long madeCount() { return Births().load(std::memory_order_relaxed); }
  // Where the object comes in that count (from 1): a run that makes the same things in the same
  // order gives them the same numbers, so an order kept by them repeats from run to run.
  unsigned long serial() const { return serial_; }

  // True once the object has been destroyed (its Refs then read as empty).
  bool IsDestroyed() const { return *token_ == nullptr; }
  const std::shared_ptr<Object*>& Token() const { return token_; }

 protected:
  void MarkDestroyed() { *token_ = nullptr; }

 private:
  static std::atomic<unsigned long>& Births() {
    static std::atomic<unsigned long> n{0};
    return n;
  }
  std::shared_ptr<Object*> token_;
  unsigned long serial_;
};

// A non-owning handle. get() returns nullptr once the target is destroyed or freed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit like a pointer
    if (p) token_ = p->Token();
  }
  template <typename U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    auto s = token_.lock();
    return s && *s ? static_cast<T*>(*s) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { token_.reset(); }

 private:
  std::weak_ptr<Object*> token_;
};

}  // namespace tw
