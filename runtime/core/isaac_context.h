// The ISAAC random generator's state (all zero before the first seeding).
#pragma once

#include <cstdint>

namespace zbx {

// The generator's state: its output round, its memory and the three accumulators.
struct IsaacContext {
  std::uint32_t count = 0;         // results left in result[] before the next round
  std::uint32_t result[256] = {};  // the current round's output
  std::uint32_t memory[256] = {};  // the internal state
  // The generator's accumulators a, b and c.
  std::uint32_t aa = 0, bb = 0, cc = 0;
};

}  // namespace zbx
