// pyrolan's exit statuses, which scripts and IDEs check: 0 only when the
// page was built and distributed.
#pragma once

#include <cstdint>

namespace zbx::app {

constexpr int failure_status = 1;  // anything pyrolan refused or could not do
constexpr int bare_status = 2;     // called without arguments: only the usage text

// The status for a driver (its script) that failed with code: code itself,
// or failure_status where its low byte is 0, since on posix only that byte
// reaches the caller and 0 would read as success.
//   1 -> 1    127 -> 127    256 -> 1    0xC0000005 -> (int)0xC0000005
int failed_compile_status(std::uint32_t code);

}  // namespace zbx::app
