/*
 * Passes malloc and realloc sizes through Note, which keeps the largest between Start and Stop, on
 * glibc builds without AddressSanitizer.
 */
#include "largest_alloc.h"

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define SLIME_NO_MALLOC_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIME_NO_MALLOC_WATCH 1
#endif
#endif

namespace {
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};
void Note(size_t n) {
    if (!gWatching.load(std::memory_order_relaxed)) return;
    size_t seen = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so a thread holding 300 stops once another has stored 500.
    while (n > seen && !gLargest.compare_exchange_weak(seen, n)) {
    }
}
}  // namespace

#if !defined(SLIME_NO_MALLOC_WATCH) && defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t n);
void* __libc_realloc(void* p, size_t n);
void* malloc(size_t n) noexcept {
    // Noted before the call, so a request that fails still counts.
    Note(n);
    return __libc_malloc(n);
}
void* realloc(void* p, size_t n) noexcept {
    Note(n);
    return __libc_realloc(p, n);
}
}
namespace largest_alloc {
bool available() {
    return true;
}
}  // namespace largest_alloc
#else
namespace largest_alloc {
// Nothing calls Note in this build, so Stop returns 0.
bool available() {
    return false;
}
}  // namespace largest_alloc
#endif

namespace largest_alloc {
void Start() {
    // Reset before watching begins, or a fresh request could be wiped.
    gLargest = 0;
    gWatching = true;
}
size_t Stop() {
    gWatching = false;
    return gLargest;
}
}  // namespace largest_alloc
