#pragma once
// The timing loop of the benchmarks: runs a body in batches of 1000 until
// the time is up and reports runs per second.

#include <chrono>

namespace quarvel::bench {

template <typename Body>
double RunsPerSecond(Body body, double seconds = 1.0) {
    using Clock = std::chrono::steady_clock;
    long long runs = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        for (int i = 0; i < 1000; ++i) {
            body();
        }
        runs += 1000;
        elapsed = Clock::now() - start;
    } while (elapsed.count() < seconds);
    return static_cast<double>(runs) / elapsed.count();
}

} // namespace quarvel::bench
