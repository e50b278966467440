#pragma once
// The game's one random generator. Seeded from the clock at start, or from --seed, so that a
// run with a fixed seed is reproducible.

#include <cstdint>

// Draws uniformly from 0 to n - 1; 0 when n is 0 or less.
int RandInt(int n);
// Restarts the generator from `seed`.
void SeedRandom(uint32_t seed);
