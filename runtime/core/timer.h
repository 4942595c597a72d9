// The runtime's clock and its pause.
//
// The clock counts milliseconds from its own first reading, taken from the
// high-resolution counter when timer_init() found one and from the
// millisecond tick count otherwise, both read through platform::clock_calls()
// (system_calls.h), where tests put a clock of their own. Its fields live in
// RuntimeState; they are plain main-thread state without locks.
#pragma once

#include <cstdint>

namespace zbx {

// --- the clock -------------------------------------------------------------

// Choose the clock: the high-resolution counter when the system reports a
// frequency above 0, else the tick count. Returns the frequency query's result
// (non-zero on success).
int timer_init();

// Milliseconds since the first reading; the first call itself returns 0 (it
// fixes timer_base). Later calls never change timer_base.
double elapsed_raw();

// elapsed_raw() minus start_time: milliseconds since the end of start-up once
// start-up has stored the start time.
double elapsed_ms();

// last_stamp minus previous_stamp when that is above 0, else 1. Nothing here
// moves the stamps after start-up, so this answers 1.
double stamp_difference();

// Store the raw elapsed time as start_time, last_stamp and previous_stamp.
// Start-up calls it twice, at the places where the stamps are taken.
void store_start_stamps();

// --- the pause -------------------------------------------------------------

// Suspend the calling thread for ms milliseconds. 0 only gives up the rest of
// the time slice; a negative count counts as 0 (the system would read -1 as
// "forever").
void sleep_ms(int ms);

}  // namespace zbx
