// Deterministic noise for the generated terrain and textures: integer hashing
// and smooth value noise that can wrap around a period, so textures tile. No
// state and no seeds from the clock: the same inputs give the same values on
// every run. Called on the generator's one thread.
#pragma once

#include <cstdint>

// A value in [0, 1) hashed from two integer coordinates and a seed.
float hash01(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smoothly interpolated value noise in [0, 1) with lattice cells of size 1.
// With a period above 0 the lattice wraps every `period` cells in x and y.
float value_noise(float x, float y, std::uint32_t seed, std::int32_t period = 0);

// Sum of `octaves` layers of value noise, each at twice the frequency and half
// the weight of the one before, normalised to [0, 1).
float fractal_noise(float x, float y, std::uint32_t seed, int octaves, std::int32_t period = 0);
