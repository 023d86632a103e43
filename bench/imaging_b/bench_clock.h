#pragma once
// The best of several timed runs, in seconds.

#include <chrono>

namespace quarvel::bench {

template <typename Work>
double BestSeconds(int runs, Work&& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = took.count() < best ? took.count() : best;
    }
    return best;
}

} // namespace quarvel::bench
