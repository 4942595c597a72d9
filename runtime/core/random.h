// The runtime's random generator (ISAAC, 256-word state) and the C library's
// 15-bit pseudo-random number.
//
// The ISAAC context lives in RuntimeState (all zero before the first seeding);
// start-up seeds it with 0, so a program that never seeds it gets the same
// sequence on every run. Plain main-thread state without locks.
#pragma once

#include <cstdint>

namespace zbx {

// --- the runtime's generator -----------------------------------------------

// Re-initialise the generator from one seed word: the whole context is
// cleared, the seed is added into the first initialisation pass, then the
// published ISAAC initialisation and one generation follow.
//   seed_random(0); random_next()  ->  0x52f1b2da
void seed_random(std::uint32_t seed);

// Run one full 256-word generation and return its first result.
std::uint32_t random_next();

// A number from 0 to limit inclusive: random_next() modulo (limit + 1).
// limit 0 or negative answers 0 without touching the generator.
int random_int(int limit);

// --- the C library's generator ---------------------------------------------

// The classic 15-bit generator (state * 214013 + 2531011, result bits 16-30),
// starting from state 1 and never seeded by the runtime, so both platforms
// give the same numbers: 41, 18467, 6334, ...
int c_library_rand();

}  // namespace zbx
