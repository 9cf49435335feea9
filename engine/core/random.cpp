/*
 * Produces a repeatable pseudo-random stream: reseed expands one seed into the state words and
 * next advances them. The integer, float and vector draws all consume next, so adding or
 * reordering calls changes what later ones return for the same seed.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

static std::uint64_t rotl(std::uint64_t x, int k) {
    // k must stay within 1..63, since shifting by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed through its reference, so the words differ even for seed 0. An
    // all-zero state would make next return 0 forever.
    for (auto& s : mState)
        s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(mState[1] * 5, 7) * 9;
    const std::uint64_t t = mState[1] << 17;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = rotl(mState[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because INT_MAX - INT_MIN overflows an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do
        r = next();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24], so both ends can occur.
    const std::uint64_t r = next() % ((1ull << 24) + 1);
    return static_cast<float>(static_cast<double>(r) / static_cast<double>(1ull << 24));
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // Rejecting the cube's corners keeps the spread even; about 52% of points pass, so the
        // number of draws varies.
        const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p = insideUnitSphere();
        const float len = glm::length(p);
        // Points very near the centre are redrawn, as their direction is poorly defined and zero
        // length cannot be divided by.
        if (len > 1e-4f) return p / len;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
