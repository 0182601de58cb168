#pragma once
// Callbacks: small values that name a receiver and a member function. Two callbacks
// made separately from the same receiver and member compare equal, so a listener can
// be removed by building it again. A callback whose receiver has been destroyed is
// skipped instead of calling freed memory.
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// Shared flag that outlives its owner; callbacks hold it to know the receiver is gone.
struct Life {
    bool Alive = true;
};

// Base of anything whose death callbacks must notice (every component is one).
class Life_Holder {
  public:
    Life_Holder() : life_(std::make_shared<Life>()) {}
    Life_Holder(const Life_Holder&) = delete;
    Life_Holder& operator=(const Life_Holder&) = delete;
    virtual ~Life_Holder() { life_->Alive = false; }
    const std::shared_ptr<Life>& Life_Token() const { return life_; }

  protected:
    void Mark_Dead() { life_->Alive = false; }

  private:
    std::shared_ptr<Life> life_;
};

template <class... Args>
class Callback {
  public:
    Callback() = default;

    explicit operator bool() const { return thunk_ != nullptr; }
    bool Receiver_Alive() const { return !life_ || life_->Alive; }

    // Calls the target unless it is empty or its receiver was destroyed.
    void operator()(Args... args) const {
        if (thunk_ && Receiver_Alive()) thunk_(receiver_, storage_, std::forward<Args>(args)...);
    }

    // The same call, made from copies of the target so that the call may destroy this
    // callback (a listener removing itself from a list it is being called from).
    void Call_Detached(Args... args) const {
        if (!thunk_ || !Receiver_Alive()) return;
        const Thunk thunk = thunk_;
        void* const receiver = receiver_;
        const Storage storage = storage_;
        thunk(receiver, storage, std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        return a.receiver_ == b.receiver_ && a.identity_ == b.identity_;
    }

    // A member function of a receiver.
    template <auto Member, class T>
    static Callback Make(T* receiver) {
        Callback c;
        c.receiver_ = receiver;
        c.identity_ = &Tag<Member>::id;
        c.thunk_ = [](void* r, const Storage&, Args... args) {
            (static_cast<T*>(r)->*Member)(std::forward<Args>(args)...);
        };
        if constexpr (std::is_base_of_v<Life_Holder, T>) {
            if (receiver) c.life_ = receiver->Life_Token();
        }
        return c;
    }

    // A small trivially copyable function object; when owner is given, it is skipped once
    // the owner is destroyed. Such callbacks compare equal only to their own copies.
    template <class F>
    static Callback From(F f, const Life_Holder* owner = nullptr) {
        static_assert(sizeof(F) <= sizeof(Storage), "capture too large for a callback");
        static_assert(std::is_trivially_copyable_v<F>, "callback captures must be trivially copyable");
        Callback c;
        std::memcpy(&c.storage_, &f, sizeof(F));
        static std::uintptr_t next_identity = 0;
        c.receiver_ = reinterpret_cast<void*>(++next_identity);  // unique per construction; copies keep it
        c.identity_ = &Lambda_Tag<F>::id;
        c.thunk_ = [](void*, const Storage& s, Args... args) {
            const F* fn = std::launder(reinterpret_cast<const F*>(&s));
            (*fn)(std::forward<Args>(args)...);
        };
        if (owner) c.life_ = owner->Life_Token();
        return c;
    }

  private:
    struct alignas(void*) Storage {
        unsigned char bytes[3 * sizeof(void*)];
    };
    template <auto>
    struct Tag {
        static constexpr char id = 0;
    };
    template <class>
    struct Lambda_Tag {
        static constexpr char id = 0;
    };
    using Thunk = void (*)(void*, const Storage&, Args...);

    void* receiver_ = nullptr;
    const void* identity_ = nullptr;
    Thunk thunk_ = nullptr;
    Storage storage_{};
    std::shared_ptr<Life> life_;
};

using Action = Callback<>;

template <class M>
struct Member_Traits;
template <class T, class R, class... A>
struct Member_Traits<R (T::*)(A...)> {
    using Callback_Type = Callback<std::decay_t<A>...>;
};
template <class T, class R, class... A>
struct Member_Traits<R (T::*)(A...) noexcept> {
    using Callback_Type = Callback<std::decay_t<A>...>;
};

// engine::Bind<&T::Method>(this) builds the callback of a member function; its argument
// types are the member's, without references.
template <auto Member, class T>
auto Bind(T* receiver) {
    return Member_Traits<decltype(Member)>::Callback_Type::template Make<Member>(receiver);
}

}  // namespace engine
