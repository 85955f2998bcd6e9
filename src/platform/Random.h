// Seedable random numbers: integers from [a, b), floats from [a, b].
#pragma once
#include <cstdint>
#include <random>

namespace qv {

class Random {
public:
    /// An integer from [a, b); a when b <= a.
    static int Range(int a, int b);
    /// A float from [a, b], both ends included.
    static float Range(float a, float b);
    /// A float from [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(std::uint64_t seed);
    static std::mt19937_64& Generator();
};

}  // namespace qv
