#pragma once
// Timed routines as C++20 coroutines. A routine is started by a component, runs its
// first step inside Start_Routine, and is resumed by the World on the main thread after
// what it awaits: scaled seconds, real seconds, one frame, the next physics step, or the
// end of an engine operation. It stops when its owner's object is deactivated or destroyed.
#include <cstdint>
#include <memory>

#include "engine/core/coroutine.h"

namespace engine {

class World;

// Shared state of something the engine finishes later (a scene load or unload).
struct Operation_State {
    bool Done = false;
    bool Succeeded = false;
};
using Operation = std::shared_ptr<Operation_State>;

enum class Wait_Kind : std::uint8_t { None, Scaled, Real, Frame, Physics, Operation };

class Routine {
  public:
    struct promise_type {
        World* world = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // The World takes the coroutine over when the routine is started.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// Identifies a started routine; stays safe to use after the routine ended.
struct Routine_Handle {
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;
    explicit operator bool() const { return Generation != 0; }
    friend bool operator==(Routine_Handle, Routine_Handle) = default;
};

namespace detail {
void Register_Wait(Routine::Handle h, Wait_Kind kind, double amount, Operation op);
}

template <Wait_Kind K>
struct Wait_Base {
    double amount = 0.0;
    Operation op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::Register_Wait(h, K, amount, op); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time (stops with time scale 0, slows with slow motion).
struct Wait_Seconds : Wait_Base<Wait_Kind::Scaled> {
    explicit Wait_Seconds(double seconds) { amount = seconds; }
};
// Seconds of real time, whatever the time scale.
struct Wait_Real_Seconds : Wait_Base<Wait_Kind::Real> {
    explicit Wait_Real_Seconds(double seconds) { amount = seconds; }
};
// Until the routine pass of the next frame.
struct Wait_Frame : Wait_Base<Wait_Kind::Frame> {};
// Until the end of the next physics step.
struct Wait_Physics_Step : Wait_Base<Wait_Kind::Physics> {};
// Until an engine operation has finished.
struct Wait_Operation : Wait_Base<Wait_Kind::Operation> {
    explicit Wait_Operation(Operation o) { op = std::move(o); }
};

}  // namespace engine
