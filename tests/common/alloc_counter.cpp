// Replaces every form of operator new and delete for the test program. All
// of them go to malloc and free, so memory may cross between the forms (as
// libraries the program loads expect) without the sanitizer objecting.
#include "alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Both are atomic because more than one thread may allocate while a test counts. Relaxed order is
// enough in Allocate, since the count guards no other data.
std::atomic<bool> g_on{false};
std::atomic<long> g_count{0};

// Shared path of every operator new above malloc. The request is counted before memory is asked
// for, so a failed attempt counts too. With nothrow set, failure comes back as null, otherwise as
// std::bad_alloc.
void* Allocate(std::size_t n, std::size_t align, bool nothrow) {
    if (g_on.load(std::memory_order_relaxed)) g_count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure below, while operator new must give
    // a real pointer for size 0.
    if (n == 0) n = 1;
    void* p = nullptr;
    // The forms without an alignment pass 0 and land here, as malloc already suits max_align_t.
    if (align <= alignof(std::max_align_t)) {
        p = std::malloc(n);
    } else {
        // Rounds up: 100 bytes at alignment 64 become 163 / 64 * 64 = 128.
        n = (n + align - 1) / align * align;  // aligned_alloc wants a multiple
        p = std::aligned_alloc(align, n);
    }
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace alloc_counter {
void Start() {
    // Zeroed before switching on, since the other order could wipe out an allocation already
    // counted by another thread.
    g_count = 0;
    g_on = true;
}
long Stop() {
    g_on = false;
    // The total stays readable through Count until the next Start.
    return g_count;
}
long Count() {
    return g_count;
}
}  // namespace alloc_counter

void* operator new(std::size_t n) {
    return Allocate(n, 0, false);
}
void* operator new[](std::size_t n) {
    return Allocate(n, 0, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n, 0, true);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return Allocate(n, std::size_t(a), false);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, std::size_t(a), true);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
