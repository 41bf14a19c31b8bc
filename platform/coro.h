// Timed sequences: C++20 coroutines that the scene advances once per frame.
//
//   Sequence Blink(SceneObject* o) {
//       co_await WaitSeconds{0.3f};      // engine time
//       o->SetActive(true);
//       co_await WaitEndOfFrame{};       // after this frame is drawn
//       co_await WaitFrame{};            // next frame
//   }
//   object->StartSequence(Blink(object));   // first step runs at once
//
// A sequence belongs to the object that started it and is dropped when that
// object is hidden or removed. g++ 12 has <coroutine>; the web build's libc++
// only <experimental/coroutine>, so the names are aliased into `coro`.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace coro
#else
#include <experimental/coroutine>
namespace coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace coro
#endif

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

class Sequence {
public:
    enum class Wait : uint8_t { None, Seconds, EndOfFrame, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;    // engine time for Wait::Seconds
        uint64_t frame = 0;  // frame number at suspension for Wait::Frame

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        // Coroutine frames come from a pool of reused blocks, so a sequence
        // started in play allocates nothing once one of its size has ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return bool(h_); }
    bool Done() const { return !h_ || h_.done(); }
    promise_type& Promise() { return h_.promise(); }
    void Resume() {
        if (h_ && !h_.done()) {
            h_.promise().wait = Wait::None;
            h_.resume();
        }
    }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

// Engine-clock access for the awaitables; defined by the scene.
namespace sequence_clock {
double Now();
uint64_t Frame();
}  // namespace sequence_clock

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::Wait::Seconds;
        h.promise().until = sequence_clock::Now() + double(seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::Wait::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::Wait::Frame;
        h.promise().frame = sequence_clock::Frame();
    }
    void await_resume() const noexcept {}
};
