// The one random generator of the game; the host seeds it for reproducible runs.
#include "platform/Random.h"

namespace qv {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(Generator()() % span));
}

float Random::Range(float a, float b) {
    // 53 random bits mapped onto [0, 1] with both ends reachable.
    double u = static_cast<double>(Generator()() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(a + (b - a) * u);
}

}  // namespace qv
