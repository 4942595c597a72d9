// Leaving a page: once the player has left it for good (another page loaded
// in its place, its tab or window closed) the program gets no further turn,
// so its end has to run then, while the page can still send and store.
#pragma once

namespace zbx::platform {

// Run end once when the page is left: the program's end (quit hook, the
// players' leaves, the files written back).
//   web: on the page's pagehide. While end runs, no wait hands the page to
//        the browser (it is going away): a wait runs the wait task and
//        returns, wait_key answers 0, a socket wait polls once.
//   win32, posix: never (a program there has no page).
void on_page_left(void (*end)());

}  // namespace zbx::platform
