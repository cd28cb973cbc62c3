// Shared by the benchmark programs. Include it from exactly one source file of a program:
// it replaces the global allocator with one that counts.
#pragma once

// The counting operator new pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Every allocation of the program, for "allocations per frame / per message" figures.
std::atomic<std::size_t> gAllocations{0};

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zob::bench {

// On a shared machine the load changes between benchmarks; timing two variants frame by frame,
// interleaved, and taking the median of the per-frame ratios (B over A) cancels most of that out.
template <class A, class B>
double PairedRatio(int frames) {
    A a;
    B b;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        a.Frame();
        const auto t1 = Clock::now();
        b.Frame();
        const auto t2 = Clock::now();
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                         std::chrono::duration<double>(t1 - t0).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + frames / 2, ratios.end());
    return ratios[static_cast<std::size_t>(frames / 2)];
}

// A recorded frame from bench/frames/, without its trailing newline ("" when missing).
inline std::string LoadFrame(const char* name) {
    std::ifstream in(std::string(ZOB_SOURCE_DIR) + "/bench/frames/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace zob::bench
