#pragma once
// Counts heap allocations by replacing the global operator new. Include it in exactly one
// file of a program: each bench_*.cpp, and the frame allocation test.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<std::uint64_t> allocations{0};
// Allocations made since the program started.
inline std::uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace bench

// Out of line, so the compiler does not pair malloc and free across an inlined new/delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    return operator new(n);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
