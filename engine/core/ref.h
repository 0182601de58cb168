#pragma once
// A weak reference to an object or a component, for anything held across frames: it shares
// the target's life flag, so once the World has destroyed the target (at the end of the
// frame that asked for it) the reference reads null instead of pointing at freed memory.
// Copies share the flag and allocate nothing.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/callback.h"

namespace engine {

template <class T>
class Ref {
  public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        static_assert(std::is_base_of_v<Life_Holder, T>, "a Ref names an object or a component");
        if (target) life_ = target->Life_Token();
    }
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
        : target_(other.target_), life_(other.life_) {}
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(Ref<U>&& other)
        : target_(other.target_), life_(std::move(other.life_)) {
        other.target_ = nullptr;
    }

    // The target, or null when there is none or it has been destroyed.
    T* Get() const { return life_ && life_->Alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset() { *this = Ref(); }

    // By what the references read now: two references to destroyed targets are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    // Compares addresses only: a raw pointer is never dereferenced here.
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    template <class>
    friend class Ref;

    T* target_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace engine
