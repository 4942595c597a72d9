// Waiting in a page. The program runs on the browser's main thread, so while
// it computes or waits the page neither repaints nor runs its timers nor
// delivers keys or network data.
//
// Linked with Asyncify (em++ -sASYNCIFY, as scripts/build_html5.sh links), a
// wait returns control to the browser for its time and the program resumes
// after it. Linked without, a wait holds the page as it always did (the
// clock is watched until the time has passed) and the browser's console says
// once that the page will not stay responsive.
#pragma once

#include <cstdint>

namespace zbx::platform {

// True when the program was linked with Asyncify, so that a wait can yield.
bool browser_can_yield();

// Wait ms milliseconds, handing the page to the browser meanwhile when it can;
// 0 yields once (the browser's queued events run) and comes back.
void browser_wait(std::uint32_t ms);

// Yield once when the browser has had no turn for a frame's time (about
// 16 ms): a loop that polls without ever waiting still lets the page deliver
// its events. Does nothing without Asyncify.
void browser_turn_if_due();

// The wait task (threads.h: set_wait_task): whether one is set, and one run
// of it. browser_wait runs it when it starts and then at least every 10 ms
// of its time, as a worker thread's idle cycle would run.
bool has_wait_task() noexcept;
void run_wait_task();

// The page is being left (page_leave.h): from now on no wait yields (the
// browser will not come back to the program); browser_can_yield is false, and
// a wait runs its task and returns at once.
void set_page_leaving();

// Say once on the browser's console that this program holds the page while
// it waits (linked without Asyncify).
void warn_page_held();

}  // namespace zbx::platform
