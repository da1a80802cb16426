#pragma once

#include <cstdint>

// Small deterministic generator (xorshift), so a random play can be replayed from its seed.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    int upTo(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }   // 0..n-1

private:
    std::uint64_t state_;
};
